// Blocks of up to 128 bytes without a header: the bulk of libxml2's and
// libxslt's memory (tree nodes, names, short texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace worker::engine {

/// Small blocks in one reserved stretch of address space, cut into slabs
/// that each hold blocks of one size; a block's size is its slab's, so a
/// block needs no header. The stretch is made accessible a step at a time as
/// slabs are taken. One thread only: the worker runs libxml2 and libxslt on
/// one.
///
/// Every block of 16 bytes or more is 16-aligned, as malloc's are: such a
/// block may hold a long double or a 16-byte vector. A block of fewer bytes
/// is aligned to 8, and that is enough: an object's alignment divides its
/// size, so nothing that fits in 8 bytes needs more.
///
/// libxml2's tree node takes 120 bytes, and alignment puts the next block
/// 128 bytes on: those 8 bytes make a block of 8 of their own, handed out
/// before any other of that size. Most of a large document's memory is its
/// nodes, and the tiny texts of a result copied from it then cost nothing.
class SmallBlocks {
 public:
  static constexpr std::size_t largest = 128;
  static constexpr std::size_t slab_size = 64 * 1024;

  /// Reserves `reservation` bytes of address space, rounded down to whole
  /// slabs; when that fails or rounds to nothing, every allocate() fails.
  explicit SmallBlocks(std::size_t reservation);
  ~SmallBlocks();
  SmallBlocks(const SmallBlocks&) = delete;
  SmallBlocks& operator=(const SmallBlocks&) = delete;

  /// Whether AddressSanitizer is told which bytes of the blocks are in use,
  /// and so reports any other access to them.
  static bool watched();

  /// A block of at least `size` bytes, `size` at most `largest`; null when
  /// the reservation is full or there is none.
  void* allocate(std::size_t size);
  /// Whether `block` is one of this allocator's.
  bool holds(const void* block) const {
    auto address = reinterpret_cast<std::uintptr_t>(block);
    return address >= reinterpret_cast<std::uintptr_t>(begin_) && address < reinterpret_cast<std::uintptr_t>(end_);
  }
  /// How many bytes a block of this allocator holds.
  std::size_t capacity(const void* block) const;
  /// Lets a block hold `size` bytes, at most its capacity, in place.
  void resize(void* block, std::size_t size);
  void release(void* block);
  /// Returns the address space not yet made accessible to the system, for
  /// when it runs short: from then on, the blocks end where the accessible
  /// stretch does. Whether there was any.
  bool give_back_unused();

 private:
  // Class 0 holds blocks of 8 bytes, class k from 1 to 7 blocks of 16 k,
  // class 8 nodes of 120 bytes, each followed by a spare block of 8, and
  // class 9 blocks of 128.
  static constexpr std::size_t node_class = 8;
  static constexpr std::size_t classes = 10;
  // The spare blocks that follow the nodes, when not in use.
  static constexpr std::size_t spare_list = classes;

  struct FreeBlock {
    FreeBlock* next;
  };

  static std::size_t class_of_size(std::size_t size);
  static std::size_t size_of_class(std::size_t size_class);
  bool new_slab(std::size_t size_class);
  void* take_free(std::size_t list);
  // The free list that a block goes back to: its slab's class, or the
  // spare blocks'.
  std::size_t list_of(const void* block) const;
  std::size_t granule(const void* block) const;
  void to_free_list(void* block);

  char* begin_ = nullptr;  // null when nothing is reserved
  char* end_ = nullptr;
  char* next_slab_ = nullptr;
  char* accessible_end_ = nullptr;
  std::vector<unsigned char> slab_class_;
  FreeBlock* free_blocks_[classes + 1] = {};
  char* bump_[classes] = {};
  char* bump_end_[classes] = {};
  // Under AddressSanitizer, which blocks are in use, a bit for each 8 bytes
  // of the accessible stretch, so that releasing any other is reported;
  // empty otherwise.
  std::vector<bool> in_use_;
  // Under AddressSanitizer, released blocks wait here before they are
  // reused, so that a use after release is caught rather than read from the
  // next owner; empty otherwise.
  std::vector<void*> quarantine_;
  std::size_t quarantine_next_ = 0;
};

}  // namespace worker::engine
