#pragma once

#include <cstdint>
#include <functional>

namespace cueplay::storage {

// Uniform random integers for the main thread (shuffling answer pictures and steps).
class Random {
  public:
    // Draws an integer in [minInclusive, maxExclusive) for a non-empty range.
    using Source = std::function<int(int minInclusive, int maxExclusive)>;

    // An integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Makes the sequence repeatable (tests); the default seed comes from the system.
    static void Seed(uint64_t seed);
    // Replaces where draws come from, so a run can be replayed draw by draw; an empty source
    // restores the seeded generator. A drawn value outside the range is clamped into it.
    static void SetSource(Source source);
};

}  // namespace cueplay::storage
