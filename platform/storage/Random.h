#pragma once

#include <cstdint>

namespace cueplay::storage {

// Uniform random integers for the main thread (shuffling answer pictures and steps).
class Random {
  public:
    // An integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Makes the sequence repeatable (tests); the default seed comes from the system.
    static void Seed(uint64_t seed);
};

}  // namespace cueplay::storage
