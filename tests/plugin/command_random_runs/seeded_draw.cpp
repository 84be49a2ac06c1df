/*
 * Adds a fixed odd constant to the state, then mixes it with xor-shifts and multiplies. Below
 * takes those bits modulo n.
 */
#include "tests/plugin/command_random_runs/seeded_draw.h"

std::uint64_t SeededDraw::Bits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int SeededDraw::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Bits() % static_cast<std::uint64_t>(n));
}
