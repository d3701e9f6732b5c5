/*
 * Hands out small blocks from one reserved stretch of address space, cut into slabs of one size
 * class each. A block needs no header: its address gives the slab, and slab_class_ the class.
 * allocate reuses a released block if it can, else carves the next from the class's current slab,
 * and returns null when neither works, on which the caller turns to the system allocator. release
 * puts the block on a free list, after a quarantine when poisoning is enabled. Nothing here locks,
 * so calls must not overlap.
 */
#include "libxslt/small_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "libxslt/block_poisoning.h"

namespace worker::engine {

namespace {

constexpr std::size_t access_step = std::size_t{1} << 20;
// Under AddressSanitizer each block is followed by bytes that no one may
// touch, so that running past its end is caught as with malloc's blocks.
constexpr std::size_t redzone = poisoning::enabled ? 16 : 0;
constexpr std::size_t quarantine_size = poisoning::enabled ? std::size_t{1} << 16 : 0;

// Nodes of 120 bytes leave 8 before the next multiple of 16, and that gap serves as a block of its
// own: 120 + 8 makes a stride of 128, or 160 with both redzones.
constexpr std::size_t node_size = 120;
// Where a node's spare block starts, from the node's start, and how far
// apart the nodes are; both keep the nodes 16-aligned.
constexpr std::size_t spare_offset = node_size + redzone;
constexpr std::size_t node_stride = spare_offset + 8 + redzone;
static_assert(node_stride % 16 == 0 && spare_offset % 8 == 0);

}  // namespace

std::size_t SmallBlocks::class_of_size(std::size_t size) {
  if (size <= 8) return 0;
  // Rounds up to 16-byte steps: 9 to 16 bytes give class 1, 97 to 112 give class 7.
  if (size <= node_size - 8) return (size + 15) / 16;
  return size <= node_size ? node_class : node_class + 1;
}

std::size_t SmallBlocks::size_of_class(std::size_t size_class) {
  if (size_class == 0) return 8;
  if (size_class < node_class) return size_class * 16;
  return size_class == node_class ? node_size : largest;
}

SmallBlocks::SmallBlocks(std::size_t reservation) : quarantine_(quarantine_size) {
  // Only whole slabs are reserved. With less than one, or when mmap fails, the range stays empty
  // and allocate returns null.
  std::size_t size = reservation / slab_size * slab_size;
  if (size == 0) return;
  void* reserved = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return;
  begin_ = next_slab_ = accessible_end_ = static_cast<char*>(reserved);
  end_ = begin_ + size;
  slab_class_.resize(size / slab_size);
  // The blocks hold pointers to blocks of the system allocator.
  poisoning::scan_for_pointers(begin_, size);
}

bool SmallBlocks::watched() { return poisoning::enabled; }

SmallBlocks::~SmallBlocks() {
  if (begin_ == nullptr) return;
  poisoning::stop_scanning(begin_, static_cast<std::size_t>(end_ - begin_));
  // Whatever is mapped here next starts accessible.
  poisoning::allow(begin_, static_cast<std::size_t>(accessible_end_ - begin_));
  munmap(begin_, static_cast<std::size_t>(end_ - begin_));
}

// Unmaps the tail not yet made accessible, so blocks handed out are untouched. A second call finds
// nothing left and returns false, which keeps a retry after true from repeating.
bool SmallBlocks::give_back_unused() {
  if (accessible_end_ == end_) return false;
  poisoning::stop_scanning(begin_, static_cast<std::size_t>(end_ - begin_));
  munmap(accessible_end_, static_cast<std::size_t>(end_ - accessible_end_));
  end_ = accessible_end_;
  if (begin_ == end_) {
    begin_ = end_ = next_slab_ = accessible_end_ = nullptr;
    return true;
  }
  poisoning::scan_for_pointers(begin_, static_cast<std::size_t>(end_ - begin_));
  return true;
}

bool SmallBlocks::new_slab(std::size_t size_class) {
  if (static_cast<std::size_t>(end_ - next_slab_) < slab_size) return false;
  // Opens up to 1 MiB at once to spare an mprotect per slab; on failure no pointer has moved, so a
  // later call can try again.
  if (next_slab_ == accessible_end_) {
    std::size_t step = std::min(access_step, static_cast<std::size_t>(end_ - accessible_end_));
    if (mprotect(accessible_end_, step, PROT_READ | PROT_WRITE) != 0) return false;
    poisoning::forbid(accessible_end_, step);
    accessible_end_ += step;
    if (poisoning::enabled) in_use_.resize(granule(accessible_end_));
  }
  slab_class_[static_cast<std::size_t>(next_slab_ - begin_) / slab_size] = static_cast<unsigned char>(size_class);
  bump_[size_class] = next_slab_;
  bump_end_[size_class] = next_slab_ + slab_size;
  next_slab_ += slab_size;
  return true;
}

void* SmallBlocks::take_free(std::size_t list) {
  FreeBlock* freed = free_blocks_[list];
  if (freed == nullptr) return nullptr;
  poisoning::allow(freed, sizeof(FreeBlock));
  free_blocks_[list] = freed->next;
  poisoning::forbid(freed, sizeof(FreeBlock));
  return freed;
}

void* SmallBlocks::allocate(std::size_t size) {
  std::size_t size_class = class_of_size(size);
  void* block = size_class == 0 ? take_free(spare_list) : nullptr;
  if (block == nullptr) block = take_free(size_class);
  if (block == nullptr) {
    std::size_t stride = size_class == node_class ? node_stride : size_of_class(size_class) + redzone;
    if (static_cast<std::size_t>(bump_end_[size_class] - bump_[size_class]) < stride && !new_slab(size_class))
      return nullptr;
    block = bump_[size_class];
    bump_[size_class] += stride;
    // Only a newly carved node frees its gap: a reused node's gap was handed over back then and
    // may be in use.
    if (size_class == node_class) to_free_list(static_cast<char*>(block) + spare_offset);
  }
  poisoning::allow(block, size);
  if (poisoning::enabled) in_use_[granule(block)] = true;
  return block;
}

std::size_t SmallBlocks::list_of(const void* block) const {
  auto offset = static_cast<std::size_t>(static_cast<const char*>(block) - begin_);
  std::size_t size_class = slab_class_[offset / slab_size];
  // Without redzones, offset 248 in a node slab leaves 120 after % 128, which is the gap behind
  // the second node.
  if (size_class == node_class && offset % slab_size % node_stride == spare_offset) return spare_list;
  return size_class;
}

std::size_t SmallBlocks::capacity(const void* block) const {
  std::size_t list = list_of(block);
  return list == spare_list ? 8 : size_of_class(list);
}

void SmallBlocks::resize(void* block, std::size_t size) {
  poisoning::forbid(block, capacity(block));
  poisoning::allow(block, size);
}

std::size_t SmallBlocks::granule(const void* block) const {
  return static_cast<std::size_t>(static_cast<const char*>(block) - begin_) / 8;
}

void SmallBlocks::release(void* block) {
  if (poisoning::enabled) {
    if (reinterpret_cast<std::uintptr_t>(block) % 8 != 0 || !in_use_[granule(block)])
      poisoning::report_bad_release(block);
    in_use_[granule(block)] = false;
    // No stale pointer in a released block may keep a leaked one alive for
    // the leak check.
    std::size_t size = capacity(block);
    poisoning::allow(block, size);
    std::memset(block, 0, size);
    poisoning::forbid(block, size);
    // The block takes the slot of the oldest one, which alone becomes reusable, so a stale pointer
    // keeps hitting forbidden bytes meanwhile. A slot not yet filled holds null, and then nothing
    // is reused.
    if (!quarantine_.empty()) {
      std::swap(block, quarantine_[quarantine_next_]);
      quarantine_next_ = (quarantine_next_ + 1) % quarantine_.size();
      if (block == nullptr) return;
    }
  }
  to_free_list(block);
}

// The link lives in the freed block itself, so even the smallest, of 8 bytes, must have room for
// it.
void SmallBlocks::to_free_list(void* block) {
  std::size_t list = list_of(block);
  auto* freed = static_cast<FreeBlock*>(block);
  poisoning::allow(freed, sizeof(FreeBlock));
  freed->next = free_blocks_[list];
  poisoning::forbid(freed, sizeof(FreeBlock));
  free_blocks_[list] = freed;
}

}  // namespace worker::engine
