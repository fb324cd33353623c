/*
 * Pins the rule that turns bytes into whole kilobytes and the exact wording of the directory and
 * selection captions, comparing fixed inputs with fixed results.
 */
#include "mainwin/summary.h"

#include <gtest/gtest.h>

namespace k32 {
namespace {

TEST(KbRule, RoundsUpOnlyWhenTheHundredsDigitIsAboveFive) {
    struct Case {
        uint64_t bytes;
        uint64_t kb;
    };
    // The digit is the decimal hundreds digit of the byte count itself: 1023 has 0 there and stays
    // 0, while 10700 gives 10 whole kilobytes and a 7, so 11.
    const Case cases[] = {
        {0, 0},      {550, 0},     {600, 1},         {900, 1},    {1023, 0},
        {1500, 1},   {1599, 1},    {1600, 2},        {10240, 10}, {10700, 11},
        {1048576, 1024}, {5000000000ull, 4882812},  // beyond 2^32: no wrap
    };
    for (const Case& c : cases) EXPECT_EQ(kbFromBytes(c.bytes), c.kb) << c.bytes << " bytes";
}

TEST(SummaryTexts, BeginWithOneSpaceAndUseNoGrouping) {
    EXPECT_EQ(directorySummary(0, 0, 0), " 0 subdirectories, 0 Kb in 0 files");
    EXPECT_EQ(directorySummary(12, 345, 20), " 12 subdirectories, 345 Kb in 20 files");
    EXPECT_EQ(directorySummary(1, 1234567, 40000), " 1 subdirectories, 1234567 Kb in 40000 files");
    EXPECT_EQ(selectionSummary(0, 0), " 0 kb selected in 0 files");
    EXPECT_EQ(selectionSummary(12, 3), " 12 kb selected in 3 files");
}

}  // namespace
}  // namespace k32
