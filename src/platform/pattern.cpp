#include "platform/pattern.h"

#include "platform/dospath.h"

namespace k32 {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool allStars(std::string_view s) { return !s.empty() && s.find_first_not_of('*') == std::string_view::npos; }

// Greedy matcher that remembers only the last '*': on a mismatch it lets that
// star swallow one more character and retries. Each step advances the name or
// the star, so a name of n characters costs at most n * pattern length steps,
// whatever the pattern ("*a*a*a*a*b" included). `pat` is upper-cased already.
bool globMatch(std::string_view pat, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size()) {
            const char pc = pat[p];
            if (pc == '*') {
                starP = p++;
                starN = n;
                continue;
            }
            if (pc == '?' || pc == dospath::upperChar(name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP + 1;
        n = ++starN;
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

}  // namespace

Pattern::Pattern() = default;

Pattern::Pattern(std::string_view text) : text_(text) {
    bool all = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view alt = trimBlanks(text.substr(start, end - start));
        if (!alt.empty()) {
            std::string up = dospath::upper(alt);
            std::string_view stem = up;
            if (stem.size() >= 2 && stem.substr(stem.size() - 2) == ".*") stem.remove_suffix(2);
            if (allStars(up) || allStars(stem)) all = true;
            alternatives_.push_back(std::move(up));
        }
        start = end + 1;
    }
    matchesAll_ = all || alternatives_.empty();
}

bool Pattern::matches(std::string_view name) const {
    if (matchesAll_) return true;
    for (const std::string& alt : alternatives_) {
        if (globMatch(alt, name)) return true;
        // A name without any dot has an empty extension, which a trailing ".*"
        // accepts: "README.*" finds "README".
        if (alt.size() >= 2 && alt.compare(alt.size() - 2, 2, ".*") == 0 &&
            name.find('.') == std::string_view::npos &&
            globMatch(std::string_view(alt).substr(0, alt.size() - 2), name))
            return true;
    }
    return false;
}

}  // namespace k32
