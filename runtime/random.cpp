/*
 * Seeding and drawing share one Mersenne Twister engine, built on first use.
 */
#include "runtime/random.h"

#include <chrono>
#include <random>

namespace kuromine {

namespace {

std::mt19937 &generator()
{
    // Default-seeded, so draws made without Randomize() repeat from run to run.
    static std::mt19937 engine;
    return engine;
}

} // namespace

void Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generator().seed(static_cast<std::mt19937::result_type>(ticks));
}

int Random(int range)
{
    // Both bounds are inclusive: range 10 gives 0 to 9.
    return std::uniform_int_distribution<int>(0, range - 1)(generator());
}

} // namespace kuromine
