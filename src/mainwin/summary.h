#pragma once
// The rules behind the summary lines under the panes.

#include <cstdint>
#include <string>

namespace k32 {

// The integer part of bytes / 1024, plus one when the last decimal digit of the
// integer part of bytes / 100 is greater than 5.
uint64_t kbFromBytes(uint64_t bytes);

// " 12 subdirectories, 345 Kb in 20 files"
std::string directorySummary(int64_t subdirectories, uint64_t kb, int64_t files);
// " 12 kb selected in 3 files"
std::string selectionSummary(uint64_t kb, int64_t files);

// A count's digits in groups of three from the right, separated by commas
// whatever the locale (1024 -> "1,024").
std::string groupedDigits(uint64_t n);

}  // namespace k32
