#include "scratch_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace platform {

namespace {

// Only async-signal-safe calls in the handler, and so only what it reads here.
int scratch_directory = -1;
char scratch_to_remove[64];

void remove_scratch_and_end(int signal_number) {
  if (scratch_to_remove[0] != '\0') unlinkat(scratch_directory, scratch_to_remove, 0);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

// A signal that the process ignores stays ignored: a caller that started
// the run under nohup, or with a hangup or interrupt trapped to nothing,
// wants it to go on, and the scratch file then goes the normal ways. Only
// an ignored or default action can come through exec, so any other is the
// handler set here before.
void remove_scratch_on_signals(int directory, const std::string& scratch) {
  if (scratch.size() >= sizeof scratch_to_remove) return;
  scratch_to_remove[0] = '\0';
  scratch_directory = directory;
  std::memcpy(scratch_to_remove, scratch.c_str(), scratch.size() + 1);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
      std::signal(signal_number, remove_scratch_and_end);
  }
}

void forget_scratch() { scratch_to_remove[0] = '\0'; }

}  // namespace platform
