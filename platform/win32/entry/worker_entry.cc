// The worker's process entry on Windows: zemblat is a GUI-subsystem program,
// so it gets no console and, creating no window, shows nothing. It reads its
// command line through GetCommandLineW, not from the arguments given here.
#include <windows.h>

#include "worker/worker_main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return worker_main(); }
