// The worker's side of a run's report channel (see channel_hand_off.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/native_handle.h"
#include "platform/system_error.h"

namespace protocol {

/// The writing end that the worker inherited from its front end.
class ReportChannelEnd {
 public:
  /// Takes over the descriptor or handle `number`. Refuses, with the system's
  /// error, a number that is no pipe this process may write.
  bool adopt(std::uint64_t number, platform::SystemError* error);
  /// Writes all of `bytes`.
  bool write(const char* bytes, std::size_t size, platform::SystemError* error) {
    return file_.write(bytes, size, error);
  }
  bool close(platform::SystemError* error) { return file_.close(error); }
  bool is_open() const { return file_.is_open(); }
  /// What is written to; no_handle before adopt.
  platform::NativeHandle handle() const { return file_.handle(); }

  /// Whether nothing reads the channel any more: the front end has ended.
  bool reader_gone() const;

 private:
  platform::OutputFile file_;
};

}  // namespace protocol
