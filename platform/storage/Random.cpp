#include "platform/storage/Random.h"

#include <random>

namespace cueplay::storage {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(Engine());
}

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
}

}  // namespace cueplay::storage
