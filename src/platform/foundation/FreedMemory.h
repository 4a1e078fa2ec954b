#pragma once

namespace platform {

// Hands the memory that the allocator keeps after large frees (a parsed document's trees) back to the
// system, so that the process's footprint is what it holds.
void returnFreedMemoryToSystem();

} // namespace platform
