/*
 * Reads VARDEL_TEST_TIME_SCALE on every call and accepts only whole decimal text from 1 to 100, so
 * "3x" or "0" give 1.
 */
#include "tests/support/time_scale.h"

#include <cstdlib>

int TestTimeScale() {
  const char* text = std::getenv("VARDEL_TEST_TIME_SCALE");
  if (!text) return 1;
  char* end = nullptr;
  const long scale = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && scale >= 1 && scale <= 100 ? static_cast<int>(scale) : 1;
}

DWORD ScaledMs(DWORD ms) { return ms * static_cast<DWORD>(TestTimeScale()); }
