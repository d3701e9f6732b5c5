// How libxml2 and libxslt get their memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace worker::engine {

/// Makes libxml2 and libxslt allocate through the worker's own functions;
/// called before anything else of theirs. Blocks of up to 128 bytes (tree
/// nodes, names, short texts) come from the small blocks (small_blocks.h),
/// without the per-block header of the system allocator, which for a large
/// document is several percent of its memory; the rest, and every block once
/// the small blocks' address space is taken, come from the system allocator.
void install_allocator();

/// Whether an allocation failed at some point: one of libxml2's or
/// libxslt's, which report some failures only by stopping or not at all, or
/// one of the worker's own noted below.
bool memory_ran_out();

/// Notes that an allocation of the worker's own failed (a std::bad_alloc)
/// where the exception cannot go on: in a callback of libxml2's or
/// libxslt's, or at the end of the run.
void note_memory_ran_out() noexcept;

/// The address space to reserve for the small blocks, given the process's
/// limit on its address space (none: unlimited). Under a limit a quarter of
/// it, so that the address space that the small blocks never use stays
/// within reach of the libraries and the stack; the system allocator gets it
/// back when it runs short.
std::size_t small_block_reservation(std::optional<std::uint64_t> address_space_limit);

/// The allocator's own functions, for its tests.
void* allocate(std::size_t size);
void* reallocate(void* block, std::size_t size);
void release(void* block);

}  // namespace worker::engine
