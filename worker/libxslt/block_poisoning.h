// Tells AddressSanitizer and LeakSanitizer about memory that the worker
// manages itself, in the builds that have them (PLENDROW_ADDRESS_SANITIZER,
// set by CMake when their interface is there); nothing in the others.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if PLENDROW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace worker::engine::poisoning {

#if PLENDROW_ADDRESS_SANITIZER
constexpr bool enabled = true;
/// Any access to these bytes is reported from now on.
inline void forbid(const void* bytes, std::size_t size) { __asan_poison_memory_region(bytes, size); }
inline void allow(const void* bytes, std::size_t size) { __asan_unpoison_memory_region(bytes, size); }
/// The leak check looks for pointers in this stretch, where it is accessible.
inline void scan_for_pointers(const void* bytes, std::size_t size) { __lsan_register_root_region(bytes, size); }
inline void stop_scanning(const void* bytes, std::size_t size) { __lsan_unregister_root_region(bytes, size); }
/// Ends the process, as AddressSanitizer does for a bad free.
[[noreturn]] inline void report_bad_release(const void* block) {
  std::fprintf(stderr, "ERROR: released a small block that is not in use: %p\n", block);
  __sanitizer_print_stack_trace();
  std::abort();
}
#else
constexpr bool enabled = false;
inline void forbid(const void*, std::size_t) {}
inline void allow(const void*, std::size_t) {}
inline void scan_for_pointers(const void*, std::size_t) {}
inline void stop_scanning(const void*, std::size_t) {}
[[noreturn]] inline void report_bad_release(const void*) { std::abort(); }
#endif

}  // namespace worker::engine::poisoning
