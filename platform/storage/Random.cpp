/*
 * Draws bounded integers from an injected source if one is set, otherwise from a process-wide
 * 64-bit Mersenne Twister that is seeded by the system on first use.
 */
#include "platform/storage/Random.h"

#include <algorithm>
#include <random>

namespace cueplay::storage {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

Random::Source& CurrentSource() {
    static Random::Source source;
    return source;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    if (const Source& source = CurrentSource())
        return std::clamp(source(minInclusive, maxExclusive), minInclusive, maxExclusive - 1);
    // uniform_int_distribution includes both ends, so the exclusive bound is lowered by one:
    // Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(Engine());
}

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
}

void Random::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

}  // namespace cueplay::storage
