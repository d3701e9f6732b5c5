// How libxml2 and libxslt get their memory.
#pragma once

#include <cstddef>

namespace engine {

/// Makes libxml2 and libxslt allocate through the worker's own functions;
/// called before anything else of theirs. Blocks of up to 64 bytes (names,
/// short texts, most of a result tree's small strings) come from pages of
/// their own size, without the per-block header and rounding of the system
/// allocator, which for a large document is several percent of its memory;
/// the rest come from the system allocator.
void install_allocator();

/// Whether an allocation of libxml2 or libxslt failed at some point: they
/// report some failures only by stopping.
bool memory_ran_out();

/// The allocator's own functions, for its tests.
void* allocate(std::size_t size);
void* reallocate(void* block, std::size_t size);
void release(void* block);

}  // namespace engine
