#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "console_process_win32.h"
#include "frontend/command_line_quoting.h"
#include "platform/owned_handle.h"
#include "temp_dir.h"
#include "test_process.h"
#include "wide_text.h"

namespace test_support {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

// An inheritable handle on `path`, which the child gets as a standard handle.
HANDLE open_inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail("opening " + from_wide(path));
  return file;
}

// Variable names are compared without regard to case, as Windows does.
struct NameLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  }
};
using Environment = std::map<std::wstring, std::wstring, NameLess>;

// The name of an entry NAME=VALUE. The current directories of drives are kept
// in entries such as "=C:=C:\dir", whose name begins with the '='.
std::wstring name_of(const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); }

Environment child_environment(const std::vector<std::string>& changes) {
  Environment variables;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) fail("GetEnvironmentStringsW");
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    variables[name_of(entry)] = entry;
  }
  FreeEnvironmentStringsW(block);
  for (const std::string& change : changes) {
    std::wstring entry = to_wide(change);
    variables[name_of(entry)] = entry;
  }
  return variables;
}

std::wstring environment_block(const Environment& variables) {
  std::wstring block;
  for (const auto& [name, entry] : variables) block += entry + L'\0';
  return block + L'\0';
}

// As a shell in `directory` finds it: a relative path from there, a bare name
// on the PATH that the child gets.
std::wstring program_path(const std::wstring& program, const std::wstring& directory,
                          const Environment& variables) {
  if (program.find_first_of(L"\\/:") != std::wstring::npos) {
    return (std::filesystem::path(directory) / program).wstring();
  }
  auto path = variables.find(L"PATH");
  std::wstring directories = path == variables.end() ? L"" : path->second.substr(5);
  wchar_t found[32768];
  DWORD length = SearchPathW(directories.c_str(), program.c_str(), L".exe", 32768, found, nullptr);
  if (length == 0 || length >= 32768) fail("looking for " + from_wide(program) + " on PATH");
  return found;
}

// The program's name as given, quoted when it holds a blank; the arguments
// quoted so that the child's C runtime reads them back unchanged.
std::wstring command_line(const std::vector<std::string>& argv) {
  std::string line;
  const std::string& name = argv.at(0);
  line += name.find_first_of(" \t") == std::string::npos ? name : '"' + name + '"';
  for (std::size_t i = 1; i < argv.size(); ++i) {
    line += ' ';
    frontend::append_quoted_argument(line, argv[i]);
  }
  return to_wide(line);
}

}  // namespace

namespace {

struct Win32Process : StartedProcess {
  explicit Win32Process(HANDLE handle) : process(handle) {}
  platform::OwnedHandle process;
  std::string name;
  std::unique_ptr<TempDir> capture;  // its standard output and error
};

}  // namespace

namespace {

std::unique_ptr<StartedProcess> start(const std::vector<std::string>& argv, const std::string& directory,
                                      const std::vector<std::string>& environment, DWORD creation_flags) {
  auto capture = std::make_unique<TempDir>();
  std::wstring out_path = to_wide(capture->file("out")), err_path = to_wide(capture->file("err"));

  Environment variables = child_environment(environment);
  std::wstring current_directory = to_wide(directory);
  std::wstring program = program_path(to_wide(argv.at(0)), current_directory, variables);
  std::wstring line = command_line(argv);
  std::wstring block = environment_block(variables);

  platform::OwnedHandle in(open_inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
  platform::OwnedHandle out(open_inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS));
  platform::OwnedHandle err(open_inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS));

  // The child inherits these three handles and no others, also when other
  // processes are being started at the same time.
  HANDLE inherited[] = {in.get(), out.get(), err.get()};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attribute_storage(size);
  auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) fail("InitializeProcThreadAttributeList");
  bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                          sizeof inherited, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in.get();
  startup.StartupInfo.hStdOutput = out.get();
  startup.StartupInfo.hStdError = err.get();
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION info{};
  bool started = false;
  // Wine, with many processes starting at once, now and then fails a start
  // with ERROR_INTERNAL_ERROR, which is its own and no outcome of the
  // program started: that start is tried again, a few times at most.
  for (int attempt = 0; listed && !started && attempt < 5; ++attempt) {
    if (attempt > 0) {
      if (GetLastError() != ERROR_INTERNAL_ERROR) break;
      Sleep(50);
    }
    started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | creation_flags, block.data(),
                             current_directory.c_str(), &startup.StartupInfo, &info) != FALSE;
  }
  DeleteProcThreadAttributeList(attributes);
  if (!started) fail("starting " + argv[0]);
  CloseHandle(info.hThread);

  auto process = std::make_unique<Win32Process>(info.hProcess);
  process->name = argv[0];
  process->capture = std::move(capture);
  return process;
}

}  // namespace

std::unique_ptr<StartedProcess> start_process(const std::vector<std::string>& argv,
                                              const std::string& directory,
                                              const std::vector<std::string>& environment) {
  return start(argv, directory, environment, 0);
}

// CREATE_NO_WINDOW: a console of its own, which, having no window, even a
// system without a display gives it.
std::unique_ptr<StartedProcess> start_process_with_console(const std::vector<std::string>& argv,
                                                           const std::string& directory,
                                                           const std::vector<std::string>& environment) {
  return start(argv, directory, environment, CREATE_NO_WINDOW);
}

ProcessResult finish_process(std::unique_ptr<StartedProcess> started) {
  auto* process = static_cast<Win32Process*>(started.get());
  if (WaitForSingleObject(process->process.get(), INFINITE) != WAIT_OBJECT_0) {
    fail("waiting for " + process->name);
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(process->process.get(), &code)) fail("GetExitCodeProcess");
  ProcessResult result;
  result.exit_code = static_cast<int>(code);
  result.out = read_file(process->capture->file("out"));
  result.err = read_file(process->capture->file("err"));
  return result;
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory,
                          const std::vector<std::string>& environment) {
  return finish_process(start_process(argv, directory, environment));
}

}  // namespace test_support
