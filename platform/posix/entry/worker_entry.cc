// The worker's process entry on POSIX: a plain main, as the program has no
// window and reads its command line through GetCommandLineW.
#include "worker/worker_main.h"

int main() { return worker_main(); }
