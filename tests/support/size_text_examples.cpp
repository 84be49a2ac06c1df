/*
 * Defines the six size settings, each with a label for test output, then a table giving each
 * example size's expected text under every setting in column order. Last come single sizes checked
 * under one setting, where the scaled double rounds by its stored digits or sits on an exact half.
 */
#include "tests/support/size_text_examples.h"

// This order is the column order of every texts array below; changing one without the other
// mismatches them.
const SizeTextColumn kSizeTextColumns[kSizeTextColumnCount] = {
    // scaled, base, KB only, two decimals
    {{false, 1024, false, false}, "no units"},
    {{true, 1024, false, true}, "1024, two decimals"},
    {{true, 1024, false, false}, "1024, no decimals"},
    {{true, 1000, false, true}, "1000, two decimals"},
    {{true, 1000, false, false}, "1000, no decimals"},
    {{true, 1024, true, true}, "1024, KB only, two decimals"},
};

// clang-format off
const std::vector<SizeTextExample> kSizeTextExamples = {
    {0, {L"0", L"0", L"0", L"0", L"0", L"0"}},
    {999, {L"999", L"999", L"999", L"999", L"999", L"999"}},
    {1000, {L"1,000", L"1000", L"1000", L"1000", L"1000", L"1000"}},
    {1001, {L"1,001", L"1001", L"1001", L"1.00KB", L"1KB", L"1001"}},
    {1024, {L"1,024", L"1024", L"1024", L"1.02KB", L"1KB", L"1024"}},
    {1025, {L"1,025", L"1.00KB", L"1KB", L"1.02KB", L"1KB", L"1.00KB"}},
    {1152, {L"1,152", L"1.13KB", L"1KB", L"1.15KB", L"1KB", L"1.13KB"}},
    {1536, {L"1,536", L"1.50KB", L"2KB", L"1.54KB", L"2KB", L"1.50KB"}},
    {2560, {L"2,560", L"2.50KB", L"3KB", L"2.56KB", L"3KB", L"2.50KB"}},
    {1000000, {L"1,000,000", L"976.56KB", L"977KB", L"1000.00KB", L"1000KB", L"976.56KB"}},
    {1048576, {L"1,048,576", L"1024.00KB", L"1024KB", L"1.05MB", L"1MB", L"1024.00KB"}},
    {1049088, {L"1,049,088", L"1024.50KB", L"1025KB", L"1.05MB", L"1MB", L"1024.50KB"}},
    {1073741824, {L"1,073,741,824", L"1024.00MB", L"1024MB", L"1.07GB", L"1GB", L"1048576.00KB"}},
    {1234567890, {L"1,234,567,890", L"1.15GB", L"1GB", L"1.23GB", L"1GB", L"1205632.71KB"}},
    {5368709120, {L"5,368,709,120", L"5.00GB", L"5GB", L"5.37GB", L"5GB", L"5242880.00KB"}},
    {18446744073709551614u,
     {L"18,446,744,073,709,551,614", L"16.00EB", L"16EB", L"18.45EB", L"18EB",
      L"18014398509481984.00KB"}},
};

// Each entry copies a column from kSizeTextColumns, which is defined earlier in this file and so
// is initialised first. Example: 1152 / 1024 = 1.125 sits on a half at two decimals and is
// expected as 1.13KB; 2560 / 1024 = 2.5 gives 3KB with no decimals.
const std::vector<SizeTextRounding> kSizeTextRoundings = {
    {1152, kSizeTextColumns[1], L"1.13KB"},       // 1.125 exactly
    {2560, kSizeTextColumns[2], L"3KB"},          // 2.5 exactly
    {1049088, kSizeTextColumns[2], L"1025KB"},    // 1024.5 exactly
    {1025, kSizeTextColumns[3], L"1.02KB"},       // 1.0249999999999999111...
    {1075, kSizeTextColumns[3], L"1.08KB"},       // 1.07499999999999995559..., 17 digits: 1.075
    {999995, kSizeTextColumns[3], L"1000.00KB"},  // 999.995000000000004547...
    {1536, kSizeTextColumns[4], L"2KB"},          // 1.536
};
// clang-format on
