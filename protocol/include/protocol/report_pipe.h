// The front end's side of a run's report channel (see channel_hand_off.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/native_handle.h"
#include "platform/owned_handle.h"
#include "platform/system_error.h"

namespace protocol {

/// A pipe of one run: its writing end for the worker to inherit, its reading
/// end for the front end. Neither end is inherited by any program started
/// while the pipe is open unless it is handed over on purpose, so that the
/// reading end sees the report's end exactly when the worker has ended.
class ReportPipe {
 public:
  ReportPipe() = default;
  ~ReportPipe() {
    if (reading_ != nullptr) std::fclose(reading_);
  }
  ReportPipe(const ReportPipe&) = delete;
  ReportPipe& operator=(const ReportPipe&) = delete;

  bool open(platform::SystemError* error);

  /// The writing end, which the worker inherits; no_handle once closed.
  platform::NativeHandle writing_end() const { return writing_.get(); }
  /// Closes the front end's own copy of the writing end, once the worker
  /// holds its copy (or could not be started).
  void close_writing_end() { writing_.reset(); }

  /// The reading end as a binary stream, owned by the pipe.
  std::FILE* reading_end() const { return reading_; }

 private:
  platform::OwnedHandle writing_;
  std::FILE* reading_ = nullptr;
};

}  // namespace protocol
