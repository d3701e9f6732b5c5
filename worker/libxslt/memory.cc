#include "memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <libxml/xmlmemory.h>

namespace engine {

namespace {

bool allocation_failed = false;

#ifdef PLENDROW_SMALL_BLOCKS

// Small blocks live in one reserved stretch of address space, cut into
// slabs that each hold blocks of one size; a block's size is its slab's,
// so a block needs no header. Freed blocks go on their size's free list.
constexpr std::size_t granule = 8;
constexpr std::size_t largest_small = 128;
constexpr std::size_t classes = largest_small / granule + 1;
constexpr std::size_t slab_size = 64 * 1024;
constexpr std::size_t region_size = std::size_t{16} << 30;
constexpr std::size_t commit_step = std::size_t{1} << 20;

struct FreeBlock {
  FreeBlock* next;
};

char* region = nullptr;  // null when no region could be reserved
char* next_slab = nullptr;
char* committed_end = nullptr;
unsigned char slab_class[region_size / slab_size];
FreeBlock* free_blocks[classes];
char* bump[classes];
char* bump_end[classes];

bool reserve_region() {
  void* reserved = mmap(nullptr, region_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return false;
  region = next_slab = committed_end = static_cast<char*>(reserved);
  return true;
}

bool in_region(const void* block) {
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto begin = reinterpret_cast<std::uintptr_t>(region);
  return region != nullptr && address >= begin && address < begin + region_size;
}

std::size_t class_of_size(std::size_t size) { return size == 0 ? 1 : (size + granule - 1) / granule; }

std::size_t class_of_block(const void* block) {
  return slab_class[static_cast<std::size_t>(static_cast<const char*>(block) - region) / slab_size];
}

bool new_slab(std::size_t size_class) {
  if (next_slab + slab_size > region + region_size) return false;
  if (next_slab + slab_size > committed_end) {
    if (mprotect(committed_end, commit_step, PROT_READ | PROT_WRITE) != 0) return false;
    committed_end += commit_step;
  }
  slab_class[static_cast<std::size_t>(next_slab - region) / slab_size] = static_cast<unsigned char>(size_class);
  bump[size_class] = next_slab;
  bump_end[size_class] = next_slab + slab_size;
  next_slab += slab_size;
  return true;
}

void* small_block(std::size_t size_class) {
  if (FreeBlock* block = free_blocks[size_class]) {
    free_blocks[size_class] = block->next;
    return block;
  }
  std::size_t size = size_class * granule;
  if (bump[size_class] == nullptr || bump[size_class] + size > bump_end[size_class]) {
    if (!new_slab(size_class)) return nullptr;
  }
  void* block = bump[size_class];
  bump[size_class] += size;
  return block;
}

#endif

}  // namespace

void* allocate(std::size_t size) {
  void* block = nullptr;
#ifdef PLENDROW_SMALL_BLOCKS
  if (size <= largest_small && region != nullptr) block = small_block(class_of_size(size));
#endif
  if (block == nullptr) block = std::malloc(size);
  if (block == nullptr && size != 0) allocation_failed = true;
  return block;
}

void release(void* block) {
#ifdef PLENDROW_SMALL_BLOCKS
  if (in_region(block)) {
    std::size_t size_class = class_of_block(block);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_blocks[size_class];
    free_blocks[size_class] = freed;
    return;
  }
#endif
  std::free(block);
}

void* reallocate(void* block, std::size_t size) {
  if (block == nullptr) return allocate(size);
#ifdef PLENDROW_SMALL_BLOCKS
  if (in_region(block)) {
    std::size_t capacity = class_of_block(block) * granule;
    if (size <= capacity && size != 0) return block;
    void* moved = allocate(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, size < capacity ? size : capacity);
    release(block);
    return moved;
  }
#endif
  void* grown = std::realloc(block, size);
  if (grown == nullptr && size != 0) allocation_failed = true;
  return grown;
}

namespace {

char* duplicate(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(allocate(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void install_allocator() {
#ifdef PLENDROW_SMALL_BLOCKS
  // Without the address space, every block comes from the system allocator.
  reserve_region();
#endif
  xmlMemSetup(release, allocate, reallocate, duplicate);
}

bool memory_ran_out() { return allocation_failed; }

}  // namespace engine
