// The worker's side of a run's report channel (see channel_hand_off.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system_error.h"

namespace protocol {

/// The writing end that the worker inherited from its front end.
class ReportChannelEnd {
 public:
  ReportChannelEnd() = default;
  ~ReportChannelEnd();
  ReportChannelEnd(const ReportChannelEnd&) = delete;
  ReportChannelEnd& operator=(const ReportChannelEnd&) = delete;

  /// Takes over the descriptor or handle `number`. Refuses, with the system's
  /// error, a number that is no pipe this process may write.
  bool adopt(std::uint64_t number, platform::SystemError* error);
  /// Writes all of `bytes`.
  bool write(const char* bytes, std::size_t size, platform::SystemError* error);
  bool close(platform::SystemError* error);
  bool is_open() const { return handle_ != -1; }

  /// Whether nothing reads the channel any more: the front end has ended.
  bool reader_gone() const;

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace protocol
