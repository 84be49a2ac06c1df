// One value of the host's settings key, read from the real registry.
//
// Time limit: 30 s (slowest of 20 runs on wine64: 1 s)
#include <gtest/gtest.h>

#include "host/host_value.h"
#include "tools/host_model/host_settings_key.h"
#include "tools/host_model/message_boxes.h"

namespace {

constexpr DWORD kUntouched = 0xAABBCCDD;  // what the destination holds before a read

struct ValueCase {
  const char* name;
  HostRegistryValue stored;
  bool read;
  DWORD after;
};

const ValueCase kValueCases[] = {
    {"DWORD", DwordValue("v", 0x12345678), true, 0x12345678},
    {"4-byte binary", BinaryValue("v", {0x78, 0x56, 0x34, 0x12}), true, 0x12345678},
    {"2-byte binary fills the low bytes only", BinaryValue("v", {0x34, 0x12}), true, 0xAABB1234},
    {"1-byte binary fills the lowest byte only", BinaryValue("v", {0x01}), true, 0xAABBCC01},
    {"empty binary changes nothing", BinaryValue("v", {}), true, kUntouched},
    {"string: the type is not looked at", {"v", REG_SZ, {'7', 0}}, true, 0xAABB0037},
    // Wine leaves the destination untouched when the value does not fit.
    {"5-byte binary does not fit", BinaryValue("v", {1, 2, 3, 4, 5}), false, kUntouched},
    {"QWORD does not fit", {"v", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}}, false, kUntouched},
    {"string too long", {"v", REG_SZ, {'1', '2', '3', '4', 0}}, false, kUntouched},
    {"missing value", BinaryValue("other", {1}), false, kUntouched},
};

TEST(ReadHostValue, ReadsAtMostFourBytesIntoTheLowEndWhateverTheType) {
  HostSettingsKey key(kGeneration5);
  ASSERT_TRUE(key.Valid());
  for (const ValueCase& test : kValueCases) {
    SCOPED_TRACE(test.name);
    ASSERT_TRUE(key.Write({test.stored}));
    MessageBoxRecorder recorder;
    DWORD destination = kUntouched;
    EXPECT_EQ(ReadHostValue(key.KeyPath(), "v", &destination),
              test.read ? HostValueRead::kRead : HostValueRead::kNotRead);
    EXPECT_EQ(destination, test.after);
    EXPECT_TRUE(recorder.Boxes().empty());
    ASSERT_TRUE(key.Remove(test.stored.name.c_str()));
  }
}

// A key that cannot be opened is told apart from a value that is not there;
// the reader shows nothing either way (its caller tells the user).
TEST(ReadHostValue, AMissingKeyIsReportedNotShown) {
  HostSettingsKey key(kGeneration4, false);
  ASSERT_TRUE(key.Valid());
  MessageBoxRecorder recorder;
  DWORD destination = kUntouched;
  EXPECT_EQ(ReadHostValue(key.KeyPath(), "ViewMode", &destination), HostValueRead::kKeyNotOpened);
  EXPECT_EQ(destination, kUntouched);
  EXPECT_TRUE(recorder.Boxes().empty());
}

}  // namespace
