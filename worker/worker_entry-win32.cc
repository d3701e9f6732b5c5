// The worker's process entry on Windows: zemblat is a GUI-subsystem program,
// so it gets no console and, creating no window, shows nothing. Its paths
// and parameters come as one command-line text, which it splits itself.
#include <windows.h>

#include <string>
#include <vector>

#include "worker/split_arguments.h"
#include "worker/worker_main.h"

using worker::all_tokens;
using worker::split_arguments;
using worker::text_after_program_name;
using worker::worker_main;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Every token: the paths, and any number of stylesheet parameters after
  // them, kept wide, as the component takes them.
  std::vector<std::wstring> arguments = split_arguments(text_after_program_name(GetCommandLineW()), all_tokens);
  arguments[0] = L"zemblat";
  return worker_main(arguments);
}
