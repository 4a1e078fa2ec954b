#pragma once

namespace platform {

// The forms of a CPU loop written several ways: one element at a time (the reference the others match bit
// for bit), 128-bit vectors, 256-bit ones (built on x86-64, run where the processor has them), or the
// fastest of those the processor runs.
enum class VectorLoops { plain, sse2, avx2, fastest };

// Whether this build on this processor runs the form; the plain one and the fastest always.
bool supportsVectorLoops(VectorLoops loops);
// The form that runs when `loops` is asked for: the fastest is the widest supported, an unsupported one plain.
VectorLoops chosenVectorLoops(VectorLoops loops);

} // namespace platform
