#include "mainwin/summary.h"

namespace k32 {

uint64_t kbFromBytes(uint64_t bytes) {
    uint64_t kb = bytes / 1024;
    if ((bytes / 100) % 10 > 5) ++kb;
    return kb;
}

std::string directorySummary(int64_t subdirectories, uint64_t kb, int64_t files) {
    return " " + std::to_string(subdirectories) + " subdirectories, " + std::to_string(kb) + " Kb in " +
           std::to_string(files) + " files";
}

std::string selectionSummary(uint64_t kb, int64_t files) {
    return " " + std::to_string(kb) + " kb selected in " + std::to_string(files) + " files";
}

std::string groupedDigits(uint64_t n) {
    // Built on the number's text, three digits at a time from the right.
    std::string text = std::to_string(n);
    std::string acc;
    while (text.size() >= 3) {
        acc = text.substr(text.size() - 3) + "," + acc;
        text.resize(text.size() - 3);
    }
    if (!text.empty()) acc = text + "," + acc;
    acc.pop_back();  // the comma behind the last group
    return acc;
}

}  // namespace k32
