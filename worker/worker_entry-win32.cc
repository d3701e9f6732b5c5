// The worker's process entry on Windows: zemblat is a GUI-subsystem program,
// so it gets no console and, creating no window, shows nothing. Its paths
// and parameters come as one command-line text, which it splits itself.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "split_arguments.h"
#include "worker_main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Every token: the paths, and any number of stylesheet parameters after them.
  std::vector<std::wstring> tokens = split_arguments(text_after_program_name(GetCommandLineW()), all_tokens);
  std::vector<std::string> arguments;
  for (const std::wstring& token : tokens) arguments.push_back(platform::narrow(token));
  arguments[0] = "zemblat";
  return worker_main(arguments);
}
