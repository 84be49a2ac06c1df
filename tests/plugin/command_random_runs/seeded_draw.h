// The random choices of one run, all from one seed: the same seed gives the
// same choices on every build and platform (no standard distribution, whose
// results the library decides, is used).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class SeededDraw {
 public:
  explicit SeededDraw(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits (SplitMix64).
  std::uint64_t Bits();
  // A number from 0 to n - 1; 0 when n is 0 or less.
  int Below(int n);
  // A number from low to high, both included.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // True in percent of the draws out of 100.
  bool Percent(int percent) { return Below(100) < percent; }
  // One of the values, each as likely.
  template <typename T>
  const T& Pick(const std::vector<T>& values) {
    return values[static_cast<size_t>(Below(static_cast<int>(values.size())))];
  }
  // Puts the values in an order drawn.
  template <typename T>
  void Shuffle(std::vector<T>& values) {
    for (int i = static_cast<int>(values.size()) - 1; i > 0; --i) {
      std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(Below(i + 1))]);
    }
  }

 private:
  std::uint64_t state_;
};
