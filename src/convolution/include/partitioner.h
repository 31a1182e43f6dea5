#pragma once

#include <cstdint>
#include <memory>

#include "fft.h"
#include "ir_set.h"
#include "parallel.h"

namespace tarnel {

// Cuts a whole stereo response of `len` samples into a new set (direct taps, short
// partitions, every tail tier's partitions) on up to `threads` threads; the spectra do
// not depend on the number of threads.
std::shared_ptr<IRSet> partitionResponse(const float* left, const float* right, int32_t len, int threads = 1,
                                         TaskPool* pool = nullptr);
// The same from a response packed as left + i*right per sample.
std::shared_ptr<IRSet> partitionResponse(const cfloat* packed, int32_t len, int threads = 1, TaskPool* pool = nullptr);

}  // namespace tarnel
