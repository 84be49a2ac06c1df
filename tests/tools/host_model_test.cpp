// The host model as the tests rely on it: a fixture whose settings did not
// reach the registry must not pass for a valid one, or a case could run
// without the settings it names.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 3 s)
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"
#include "tools/host_model/host_settings_key.h"

namespace {

// The registry refuses a value name longer than 16383 characters.
const std::string kUnwritableName(16384, 'x');

TEST(HostSettingsKey, WriteFailsWhenAnyValueIsRefused) {
  HostSettingsKey key(kGeneration5);
  ASSERT_TRUE(key.Valid());
  EXPECT_TRUE(key.Write({DwordValue("SortType", 2)}));
  EXPECT_FALSE(key.Write({DwordValue("SortType", 2), DwordValue(kUnwritableName.c_str(), 1)}));
}

TEST(CommandRun, IsNotValidWhenASettingWasNotWritten) {
  {
    CommandRun run(kGeneration5, {DwordValue("SortType", 2)});
    EXPECT_TRUE(run.Valid());
  }
  {
    CommandRun run(kGeneration5, {DwordValue(kUnwritableName.c_str(), 1)});
    EXPECT_FALSE(run.Valid());
  }
  // A window of no host has no key: nothing to write, and valid.
  CommandRun run(kNoHostGeneration);
  EXPECT_TRUE(run.Valid());
}

}  // namespace
