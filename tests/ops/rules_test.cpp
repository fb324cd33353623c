// The small pure rules of the commands: the association match and the
// typed-name check.

#include <gtest/gtest.h>

#include <cerrno>

#include "ops/filecommands.h"

namespace k32 {
namespace {

TEST(AssociationMatch, LastThreeCharactersInTheLineOrTheWholeLineInThePath) {
    struct Case {
        const char* extensions;
        const char* file;
        bool matches;
    };
    const Case cases[] = {
        {"TXT", "C:\\WORK\\A.TXT", true},
        {"DOC TXT", "C:\\WORK\\A.TXT", true},
        {"DOC TXT", "C:\\WORK\\B.DOC", true},
        {"doc", "C:\\WORK\\B.DOC", true},           // line in lower case
        {"DOC", "C:\\work\\b.doc", true},           // file in lower case
        {"TXT", "C:\\TXTFILES\\A.XYZ", true},       // the path holds the line
        {"txt", "C:\\TxtFiles\\A.XYZ", true},
        {"", "C:\\ANY\\THING.BIN", true},           // an empty line matches every file
        {"*.txt, *.doc; *.rtf", "C:\\A.RTF", true},  // separators are just characters
        {"TXT", "C:\\WORK\\A.DOC", false},
        {"TXT DOC", "C:\\WORK\\A.TX", false},      // ".TX" is not inside the line
        {"TXTX", "C:\\WORK\\A.TXT", true},         // "TXT" is inside "TXTX"
        {".GZ", "C:\\A.GZ", true},
        {"GZ", "C:\\A.GZ", true},                  // not by ".GZ", but the path holds "GZ"
        {"GZ BZ2", "C:\\A.XZ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ops::associationMatches(c.extensions, c.file), c.matches)
            << "line \"" << c.extensions << "\", file " << c.file;
    }
}

TEST(TypedName, RefusesWhatTheHostCannotHoldOrWhatNamesNoEntry) {
    struct Case {
        std::string typed;
        bool accepted;
    };
    const Case cases[] = {
        {"Notes.bak", true},
        {"SUB\\moved.txt", true},
        {"..\\up.txt", true},
        {" blank ", true},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {"SUB\\", false},
        {"\\", false},
        {"..", false},
        {"SUB\\.", false},
    };
    for (const Case& c : cases) {
        const Status s = ops::checkTypedName(c.typed);
        EXPECT_EQ(s.ok(), c.accepted) << "[" << c.typed << "]";
        if (!s.ok()) {
            EXPECT_EQ(s.error().code, EINVAL);
        }
    }
}

}  // namespace
}  // namespace k32
