#include "tests/plugin/command_random_runs/run_aim.h"

#include "tests/plugin/command_random_runs/seeded_draw.h"

namespace {

const char* const kAimNames[kAimCount] = {
    "large",
    "huge sums",
    "network drive",
    "nested command",
    "refused",
    "stale selection",
    "cancel at a target's own folder",
    "failure, then cancel",
    "sort",
    "other alphabets",
    "dangling links",
    "every fault",
    "every event",
    "host's thread lists",
    "nothing stored",
    "128-bit file IDs",
    "no file IDs",
    "errors by cause",
    "the host's own window",
};

// Per aim, in runs out of 1000 of a seed that draws its aims.
const int kDrawnPerMille[kAimCount] = {30, 40, 30, 50, 20, 40, 60, 60, 80, 60,
                                       60, 50, 50, 40, 40, 50, 50, 80, 60};

}  // namespace

bool Aims(std::uint32_t aims, std::uint32_t mask) { return (aims & mask) != 0; }

std::uint32_t AimsOf(std::uint64_t seed) {
  const auto named = static_cast<std::uint32_t>(seed >> 32);
  if (named != 0) return named;
  // Another stream than the run's own draws: the seed's run stays as it was.
  SeededDraw draw(seed ^ 0xA1A1A1A1A1A1A1A1ull);
  std::uint32_t aims = 0;
  for (int aim = 0; aim < kAimCount; ++aim) {
    if (draw.Below(1000) < kDrawnPerMille[aim]) aims |= 1u << aim;
  }
  // One folder, one place: a network drive holds no files of exabytes.
  if (Aims(aims, kAimHugeSums)) aims &= ~static_cast<std::uint32_t>(kAimNetwork);
  // One volume, one kind of file ID.
  if (Aims(aims, kAimWideIds)) aims &= ~static_cast<std::uint32_t>(kAimNoIds);
  return aims;
}

std::string DescribeAims(std::uint32_t aims) {
  std::string text;
  for (int aim = 0; aim < kAimCount; ++aim) {
    if ((aims & (1u << aim)) == 0) continue;
    text += (text.empty() ? "" : ", ") + std::string(kAimNames[aim]);
  }
  return text.empty() ? "none" : text;
}
