#include "libxslt/memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <libxml/xmlmemory.h>

#include "libxslt/small_blocks.h"

namespace worker::engine {

namespace {

bool allocation_failed = false;

// Made once and never destroyed: libxml2 may release blocks until the
// process ends. Null until install_allocator, and in builds without it.
SmallBlocks* small_blocks = nullptr;

// All the small blocks that a run could want: the address space is only
// reserved, and becomes memory as it is used.
constexpr std::size_t largest_reservation = std::size_t{16} << 30;

std::optional<std::uint64_t> address_space_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

char* duplicate(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(allocate(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

std::size_t small_block_reservation(std::optional<std::uint64_t> limit) {
  if (!limit) return largest_reservation;
  return static_cast<std::size_t>(std::min<std::uint64_t>(largest_reservation, *limit / 4));
}

void* allocate(std::size_t size) {
  void* block = nullptr;
  if (small_blocks != nullptr && size <= SmallBlocks::largest) block = small_blocks->allocate(size);
  if (block == nullptr) block = std::malloc(size);
  if (block == nullptr && size != 0 && small_blocks != nullptr && small_blocks->give_back_unused())
    block = std::malloc(size);
  if (block == nullptr && size != 0) allocation_failed = true;
  return block;
}

void release(void* block) {
  if (small_blocks != nullptr && small_blocks->holds(block)) {
    small_blocks->release(block);
    return;
  }
  std::free(block);
}

void* reallocate(void* block, std::size_t size) {
  if (block == nullptr) return allocate(size);
  if (small_blocks != nullptr && small_blocks->holds(block)) {
    std::size_t capacity = small_blocks->capacity(block);
    if (size <= capacity && size != 0) {
      small_blocks->resize(block, size);
      return block;
    }
    void* moved = allocate(size);
    if (moved == nullptr) return nullptr;
    // What the block held beyond its last size is copied too: its size is
    // not kept.
    small_blocks->resize(block, capacity);
    std::memcpy(moved, block, std::min(size, capacity));
    small_blocks->release(block);
    return moved;
  }
  void* grown = std::realloc(block, size);
  if (grown != nullptr || size == 0) return grown;
  // The block is still there.
  if (small_blocks != nullptr && small_blocks->give_back_unused()) {
    grown = std::realloc(block, size);
    if (grown != nullptr) return grown;
  }
  allocation_failed = true;
  return nullptr;
}

void install_allocator() {
  if (PLENDROW_SMALL_BLOCKS && small_blocks == nullptr) {
    // Without the address space, every block comes from the system allocator.
    small_blocks = new SmallBlocks(small_block_reservation(address_space_limit()));
  }
  xmlMemSetup(release, allocate, reallocate, duplicate);
}

bool memory_ran_out() { return allocation_failed; }

void note_memory_ran_out() noexcept { allocation_failed = true; }

}  // namespace worker::engine
