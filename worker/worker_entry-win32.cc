// The worker's process entry on Windows: zemblat is a GUI-subsystem program,
// so it gets no console and, creating no window, shows nothing. Its paths
// and parameters come as one command-line text, which it splits itself.
#include <windows.h>

#include <string>
#include <vector>

#include "split_arguments.h"
#include "worker_main.h"

namespace {

// Into the system code page, in which the front end passed the paths.
std::string narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  }
  return bytes;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Every token: the paths, and any number of stylesheet parameters after them.
  std::vector<std::wstring> tokens = split_arguments(text_after_program_name(GetCommandLineW()), all_tokens);
  std::vector<std::string> arguments;
  for (const std::wstring& token : tokens) arguments.push_back(narrow(token));
  arguments[0] = "zemblat";
  return worker_main(arguments);
}
