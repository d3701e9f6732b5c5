// The allocator that libxml2 and libxslt use, driven by any sequence of
// allocations, reallocations and releases of small and large blocks: every
// block is aligned as malloc's would be, keeps its bytes across
// reallocation, and is disturbed by no other; AddressSanitizer reports any
// touch outside a block in use, and the leak check any block not released.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "libxslt/memory.h"

namespace engine = worker::engine;

namespace {

struct Block {
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  unsigned char seed = 0;
};

unsigned char byte_at(const Block& block, std::size_t i) { return static_cast<unsigned char>(block.seed + i * 31); }

void fill(Block& block) {
  for (std::size_t i = 0; i < block.size; ++i) block.bytes[i] = byte_at(block, i);
}

// The first `size` bytes are still those that fill() wrote.
void check(const Block& block, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (block.bytes[i] != byte_at(block, i)) std::abort();
}

void check_alignment(const void* bytes, std::size_t size) {
  std::size_t alignment = 1;
  while (alignment < 16 && alignment * 2 <= size) alignment *= 2;
  if (reinterpret_cast<std::uintptr_t>(bytes) % alignment != 0) std::abort();
}

std::size_t block_size(FuzzedDataProvider& input) {
  // Mostly small blocks, around the largest small size, and now and then a
  // large one.
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return input.ConsumeIntegralInRange<std::size_t>(0, 16);
    case 1: return input.ConsumeIntegralInRange<std::size_t>(0, 160);
    case 2: return input.ConsumeIntegralInRange<std::size_t>(100, 140);
    default: return input.ConsumeIntegralInRange<std::size_t>(0, 4000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = (engine::install_allocator(), true);
  (void)installed;
  FuzzedDataProvider input(data, size);
  Block blocks[64];
  while (input.remaining_bytes() > 0) {
    Block& block = blocks[input.ConsumeIntegralInRange<std::size_t>(0, 63)];
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0:  // allocate, in place of what the slot held
        check(block, block.size);
        engine::release(block.bytes);
        block.size = block_size(input);
        block.bytes = static_cast<unsigned char*>(engine::allocate(block.size));
        if (block.bytes == nullptr) std::abort();
        break;
      case 1: {  // grow or shrink
        std::size_t new_size = block_size(input);
        check(block, block.size);
        auto* moved = static_cast<unsigned char*>(engine::reallocate(block.bytes, new_size));
        // A release through reallocation to nothing may give null.
        if (moved == nullptr && new_size != 0) std::abort();
        block.bytes = moved;
        check(block, block.bytes == nullptr ? 0 : std::min(block.size, new_size));
        block.size = block.bytes == nullptr ? 0 : new_size;
        break;
      }
      default:  // release
        check(block, block.size);
        engine::release(block.bytes);
        block = Block{};
        continue;
    }
    check_alignment(block.bytes, block.size);
    block.seed = input.ConsumeIntegral<unsigned char>();
    fill(block);
  }
  for (Block& block : blocks) {
    check(block, block.size);
    engine::release(block.bytes);
  }
  return 0;
}
