#include "frontend/run_worker.h"

#include <windows.h>

#include "frontend/command_line_quoting.h"
#include "platform/owned_handle.h"
#include "platform/wide_text.h"
#include "protocol/channel_hand_off.h"

namespace frontend {

namespace {

// CreateProcess takes a command line of at most 32,767 UTF-16 units, its
// terminating NUL included; CreateProcessA converts from the code page first,
// where a character of one to four bytes becomes one or two units.
bool fits_a_command_line(const std::string& command_line) {
  const int limit = 32767;
  if (command_line.size() < static_cast<std::size_t>(limit)) return true;
  if (command_line.size() >= 4 * static_cast<std::size_t>(limit)) return false;
  std::size_t units = platform::widen(command_line).size();
  return units > 0 && units < static_cast<std::size_t>(limit);
}

// A job that ends every process in it when its last handle closes: the
// front end holds that handle, so a worker never outlives a killed front
// end. Null when the system will not make one.
HANDLE new_job_ending_with_its_handle() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The attributes of the worker's creation: the one handle it inherits and,
// unless `job` is null, the job it is created in.
class StartAttributes {
 public:
  StartAttributes(HANDLE* inherited, HANDLE* job) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 2, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 2, 0, &size)) return;
    list_ = list;
    handles_listed_ = UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                sizeof *inherited, nullptr, nullptr) != FALSE;
    // A system that takes no job list refuses it here or in CreateProcess.
    if (job != nullptr)
      UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, job, sizeof *job, nullptr, nullptr);
  }
  ~StartAttributes() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  StartAttributes(const StartAttributes&) = delete;
  StartAttributes& operator=(const StartAttributes&) = delete;

  // Without the handle list the worker would inherit every inheritable
  // handle of the front end.
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return handles_listed_ ? list_ : nullptr; }

 private:
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool handles_listed_ = false;
};

// Creates the worker suspended, so that it never runs outside the job.
bool create_suspended(const std::string& path, std::string command_line, HANDLE channel, HANDLE job,
                      PROCESS_INFORMATION* process) {
  StartAttributes attributes(&channel, job != nullptr ? &job : nullptr);
  if (attributes.get() == nullptr) return false;
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.lpTitle = const_cast<char*>(path.c_str());
  // No standard handles: the worker inherits the channel alone.
  startup.StartupInfo.dwFlags = STARTF_FORCEONFEEDBACK | STARTF_USESTDHANDLES;
  startup.lpAttributeList = attributes.get();
  // CreateProcessA may write into the command line, so it gets a copy.
  return CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                        nullptr, &startup.StartupInfo, process) != FALSE;
}

// Whether the suspended `process` is in `job`, put there now if the job list
// did not: a worker that runs outside the job could outlive its front end.
bool in_job(HANDLE process, HANDLE job) {
  BOOL member = FALSE;
  if (IsProcessInJob(process, job, &member) && member) return true;
  return AssignProcessToJobObject(job, process) != FALSE;
}

}  // namespace

WorkerRun run_worker(const std::string& path, const std::vector<std::string>& arguments,
                     protocol::ReportPipe& report, const std::function<void(std::FILE*)>& relay) {
  std::string command_line = join_command_line(arguments);
  if (!fits_a_command_line(command_line)) {
    report.close_writing_end();
    return WorkerRun{WorkerRun::Start::arguments_too_long};
  }
  HANDLE channel = report.writing_end();
  std::string number = protocol::format_channel_number(reinterpret_cast<std::uintptr_t>(channel));
  platform::OwnedHandle job(new_job_ending_with_its_handle());
  // The front end starts no other program, so its own environment is the
  // worker's.
  PROCESS_INFORMATION process{};
  bool started = job.get() != nullptr && SetEnvironmentVariableA(protocol::report_channel_variable, number.c_str()) &&
                 // Created in the job where the system takes a job list
                 // (Windows 10 and later), put into it while suspended
                 // where not.
                 (create_suspended(path, command_line, channel, job.get(), &process) ||
                  create_suspended(path, command_line, channel, nullptr, &process));
  report.close_writing_end();
  if (!started) return WorkerRun{};
  platform::OwnedHandle worker(process.hProcess), thread(process.hThread);
  // A worker that is not in the job, or cannot be resumed, is ended while
  // still suspended: none is ever left behind.
  if (!in_job(worker.get(), job.get()) || ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    TerminateProcess(worker.get(), 1);
    WaitForSingleObject(worker.get(), INFINITE);
    return WorkerRun{};
  }

  relay(report.reading_end());
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(worker.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(worker.get(), &code))
    code = STILL_ACTIVE;
  return WorkerRun{WorkerRun::Start::started, code};
}

}  // namespace frontend
