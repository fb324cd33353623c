// File name patterns: compiled once, matched against a name; both fuzzed. The
// answer must agree with a plain matcher written here from the documented
// rules alone: '*' any run, '?' one character, ASCII case ignored, ';'
// separating alternatives with the blanks around each ignored, a ".*" ending
// also matching a name without a dot, and an empty pattern matching all.
//
// Input: pattern, NUL, name. Without a NUL the input is matched against itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"
#include "platform/pattern.h"

using k32::Pattern;
using k32::fuzz::shown;

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whole-string wildcard match by dynamic programming: row[j] tells whether
// the pattern so far matches the first j characters of the name.
bool wildcard(std::string_view pat, std::string_view name) {
    std::vector<char> row(name.size() + 1, 0), next(name.size() + 1, 0);
    row[0] = 1;
    for (char p : pat) {
        next.assign(name.size() + 1, 0);
        if (p == '*') {
            char any = 0;
            for (size_t j = 0; j <= name.size(); ++j) {
                any = any || row[j];
                next[j] = any;
            }
        } else {
            for (size_t j = 1; j <= name.size(); ++j)
                next[j] = row[j - 1] && (p == '?' || fold(p) == fold(name[j - 1]));
        }
        row.swap(next);
    }
    return row[name.size()];
}

bool reference(std::string_view pattern, std::string_view name) {
    std::vector<std::string_view> alternatives;
    size_t start = 0;
    for (;;) {
        const size_t end = pattern.find(';', start);
        std::string_view alt = pattern.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!alt.empty() && isBlank(alt.front())) alt.remove_prefix(1);
        while (!alt.empty() && isBlank(alt.back())) alt.remove_suffix(1);
        if (!alt.empty()) alternatives.push_back(alt);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (alternatives.empty()) return true;
    const bool dotless = name.find('.') == std::string_view::npos;
    for (std::string_view alt : alternatives) {
        if (wildcard(alt, name)) return true;
        if (dotless && alt.size() >= 2 && alt.substr(alt.size() - 2) == ".*" &&
            wildcard(alt.substr(0, alt.size() - 2), name))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reference costs pattern length times name length.
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul);
    const std::string_view name = nul == std::string_view::npos ? input : input.substr(nul + 1);

    const Pattern pattern(text);
    const bool got = pattern.matches(name);
    const bool want = reference(text, name);
    FUZZ_REQUIRE(got == want, "pattern " + shown(text) + "\nname " + shown(name) + "\nmatches " +
                                  (got ? "true" : "false") + ", reference " + (want ? "true" : "false"));
    FUZZ_REQUIRE(!pattern.matchesAll() || want, "matchesAll() but the reference refuses " + shown(name) +
                                                     " for " + shown(text));
    FUZZ_REQUIRE(pattern.text() == text, "text() " + shown(pattern.text()) + " for " + shown(text));
    return 0;
}
