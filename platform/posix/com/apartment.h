// Whether the calling thread has initialised COM.
#pragma once

namespace posix_com {

bool thread_initialised();

}  // namespace posix_com
