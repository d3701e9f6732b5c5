// Shows what a console shows, for the front end's tests:
//   console_screen SCREEN_FILE PROGRAM [ARGUMENT...]
// Started with a console of its own (see console_process_win32.h), it runs
// PROGRAM in the current directory with that console as its standard input,
// output and error, waits for its end, writes the rows of the console's
// screen down to the cursor's, as UTF-8 and each followed by a line feed,
// with their trailing blanks cut, into SCREEN_FILE, and ends with PROGRAM's
// exit code.
//   console_screen SCREEN_FILE --write TEXT
// writes TEXT to that console as characters instead, and the screen as above:
// what this console shows of those characters, whatever its font and cells
// make of them.
#include <windows.h>

#include <string>
#include <vector>

#include "frontend/command_line_quoting.h"
#include "platform/owned_handle.h"
#include "temp_dir.h"
#include "wide_text.h"

namespace {

// The console's input or output, held by none when it cannot be opened:
// OwnedHandle keeps no INVALID_HANDLE_VALUE.
platform::OwnedHandle open_console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE console = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  return platform::OwnedHandle(console == INVALID_HANDLE_VALUE ? platform::no_handle : console);
}

std::string screen(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return "(no screen)\n";
  std::string rows;
  SHORT last = info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y : static_cast<SHORT>(info.dwCursorPosition.Y - 1);
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= last; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    std::wstring text = row.substr(0, read);
    text.erase(text.find_last_not_of(L' ') + 1);
    rows += test_support::from_wide(text) + "\n";
  }
  return rows;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  platform::OwnedHandle input = open_console(L"CONIN$");
  platform::OwnedHandle output = open_console(L"CONOUT$");
  if (!input.valid() || !output.valid()) return 3;

  if (std::wstring(argv[2]) == L"--write") {
    if (argc != 4) return 2;
    std::wstring text = argv[3];
    DWORD written = 0;
    if (!WriteConsoleW(output.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
      return 4;
    test_support::write_file(argv[1], screen(output.get()));
    return 0;
  }

  std::string line;
  for (int i = 2; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    frontend::append_quoted_argument(line, test_support::from_wide(argv[i]));
  }
  std::wstring command_line = test_support::to_wide(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[2], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return 4;
  CloseHandle(process.hThread);
  platform::OwnedHandle running(process.hProcess);
  DWORD code = 5;
  if (WaitForSingleObject(running.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(running.get(), &code))
    code = 5;
  test_support::write_file(argv[1], screen(output.get()));
  return static_cast<int>(code);
}
