// What a run is made to reach: each aim forces the draws of its seed toward
// an edge that chance reaches seldom, while everything else is drawn as
// usual. A seed names its aims in its high 32 bits (seed = aims << 32 |
// number), so that the fixed set's seeds aim exactly where they must and
// any seed, printed, draws the same run again; a seed below 2^32 draws its
// aims too, a few now and then, so that a soak reaches the edges as well.
#pragma once

#include <cstdint>
#include <string>

enum RunAim : std::uint32_t {
  kAimLarge = 1u << 0,               // hundreds to thousands of targets and rows, a folder of
                                     // several listing batches
  kAimHugeSums = 1u << 1,            // files of exabytes: sums near and past 2^64, every unit
  kAimNetwork = 1u << 2,             // the host's folder on a network drive: its worker count
  kAimNested = 1u << 3,              // the host calls the command again from a firing
  kAimRefused = 1u << 4,             // the host's list in another view, or its folder unreadable
  kAimStaleSelection = 1u << 5,      // selected paths of items gone or in another letter case
  kAimCancelAtOwnOpening = 1u << 6,  // a cancel while a target is held at its own folder
  kAimFailureThenCancel = 1u << 7,   // a target that fails, then a cancel
  kAimSort = 1u << 8,                // sorted by size, with ties and files among folders
  kAimOtherAlphabets = 1u << 9,      // names of Greek, Cyrillic and full-width letters
  kAimDanglingLinks = 1u << 10,      // links that lead nowhere
  kAimEveryFault = 1u << 11,         // a fault of every kind on the disk
  kAimEveryEvent = 1u << 12,         // an event of every kind while the dialog stays up
  kAimHostThread = 1u << 13,         // no worker: the host's thread lists
  kAimStoredNothing = 1u << 14,      // the host has stored none of its optional values
  kAimWideIds = 1u << 15,            // 128-bit file IDs alike in their low 64 bits ("ReFS")
  kAimNoIds = 1u << 16,              // a volume without file IDs
  kAimErrorsByCause = 1u << 17,      // openings and reads that fail, by every cause
  kAimHostWindow = 1u << 18,         // the host enables and disables its own window
};
inline constexpr int kAimCount = 19;

// The aims of a seed: its high half, or, when that is 0, a few drawn from it.
std::uint32_t AimsOf(std::uint64_t seed);

// The seed that draws run number `number` with exactly these aims.
inline std::uint64_t AimedSeed(std::uint32_t aims, std::uint32_t number) {
  return (std::uint64_t{aims} << 32) | number;
}

// True when the aims hold any of those in the mask.
bool Aims(std::uint32_t aims, std::uint32_t mask);

// The aims in words, for reports.
std::string DescribeAims(std::uint32_t aims);
