/*
 * Checks Pattern, which matches file names against wildcard lists, mostly through tables of
 * pattern, name and expected answer. One parameterised test body serves three tables: plain
 * wildcards, patterns ending in ".*", and lists separated by semicolons. Two direct tests then ask
 * matchesAll() without any name and time a pattern that is costly to match naively. Each case
 * builds its own Pattern, so no state is shared and the order of the tests does not matter.
 */
#include "platform/pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace k32 {
namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class PatternMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, Case) {
    const MatchCase& c = GetParam();
    // The tables have no name generator, so GoogleTest numbers the rows; the streamed pattern and
    // name tell which row failed.
    EXPECT_EQ(Pattern(c.pattern).matches(c.name), c.matches) << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// The whole name has to be used up, in either case of letters. A star may stand for nothing, while
// a question mark needs exactly one character: for "?.TXT" the name "AB.TXT" fails because "?"
// takes A and the dot then meets B.
INSTANTIATE_TEST_SUITE_P(Wildcards, PatternMatch,
                         testing::Values(MatchCase{"*.TXT", "notes.txt", true},
                                         MatchCase{"*.txt", "NOTES.TXT", true},
                                         MatchCase{"*.TXT", "notes.txt.bak", false},
                                         MatchCase{"*.TXT", ".txt", true},
                                         MatchCase{"?.TXT", "A.TXT", true},
                                         MatchCase{"?.TXT", ".TXT", false},
                                         MatchCase{"?.TXT", "AB.TXT", false},
                                         MatchCase{"A*B", "AB", true},
                                         MatchCase{"A*B", "AXXB", true},
                                         MatchCase{"A*B", "AXXBC", false},
                                         MatchCase{"A**B", "AXB", true},
                                         MatchCase{"*", "", true},
                                         MatchCase{"?", "", false},
                                         MatchCase{"REPORT", "report", true},
                                         MatchCase{"REPORT", "report1", false},
                                         MatchCase{"[a]", "[A]", true},  // brackets are plain characters
                                         MatchCase{"[a]", "a", false}));

// A final ".*" also accepts a name without a dot, so "README.*" takes "README". It does not accept
// other extra characters: "README2" fails on the 2.
INSTANTIATE_TEST_SUITE_P(TrailingDotStar, PatternMatch,
                         testing::Values(MatchCase{"*.*", "README", true},
                                         MatchCase{"*.*", "a.b.c", true},
                                         MatchCase{"*.*", ".profile", true},
                                         MatchCase{"README.*", "README", true},
                                         MatchCase{"README.*", "readme.md", true},
                                         MatchCase{"README.*", "README2", false},
                                         MatchCase{"A*.*", "ABC", true},
                                         MatchCase{"A*.*", "BC", false}));

// One matching element is enough, and blanks around elements are ignored. Empty elements are
// dropped as long as a real one remains, so "*.TXT;;" still refuses "a.doc"; a list with nothing
// left, such as " ; ;", takes every name.
INSTANTIATE_TEST_SUITE_P(Lists, PatternMatch,
                         testing::Values(MatchCase{"*.TXT;*.DOC", "a.doc", true},
                                         MatchCase{"*.TXT;*.DOC", "a.txt", true},
                                         MatchCase{"*.TXT;*.DOC", "a.xls", false},
                                         MatchCase{" *.TXT ;  *.DOC ", "a.doc", true},
                                         MatchCase{"*.TXT;;", "a.txt", true},
                                         MatchCase{"*.TXT;;", "a.doc", false},
                                         MatchCase{"", "anything", true},
                                         MatchCase{" ; ;", "anything", true},
                                         MatchCase{"*.BAT; *", "x.y", true}));

TEST(Pattern, MatchesAllIsKnownWithoutMatching) {
    EXPECT_TRUE(Pattern().matchesAll());
    EXPECT_TRUE(Pattern("").matchesAll());
    EXPECT_TRUE(Pattern("*.*").matchesAll());
    // A single catch-all element makes the whole list match everything, whatever stands beside it.
    EXPECT_TRUE(Pattern("*.TXT; *").matchesAll());
    EXPECT_FALSE(Pattern("*.TXT").matchesAll());
    // The text comes back exactly as given, blanks included, although matching ignores them.
    EXPECT_EQ(Pattern(" *.TXT ").text(), " *.TXT ");
}

TEST(Pattern, PathologicalPatternStaysFast) {
    const std::string name(20000, 'a');
    // The name holds no b, so a matcher that tries every way of sharing 20000 letters among the
    // stars fails only after exhausting them all.
    const Pattern p("*a*a*a*a*a*a*a*a*b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.matches(name));
    EXPECT_TRUE(p.matches(name + "b"));
    const auto took = std::chrono::steady_clock::now() - start;
    // A backtracking matcher needs years here; ours needs well under a millisecond.
    EXPECT_LT(took, std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace k32
