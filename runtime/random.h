#pragma once

namespace kuromine {

// Seeds the process's generator from the clock. The program calls it once, at start-up.
void Randomize();

// A pseudo-random integer spread evenly over 0 .. range - 1 (range > 0).
[[nodiscard]] int Random(int range);

} // namespace kuromine
