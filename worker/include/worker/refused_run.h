// A run the worker refuses before it touches anything, for how it was called.
#pragma once

#include <string>

namespace worker {

/// Thrown by the transformation before it writes anything; worker_main says
/// `message` on standard error and ends with protocol::refused_run_status
/// (see protocol/channel_hand_off.h).
struct RefusedRun {
  std::string message;
};

}  // namespace worker
