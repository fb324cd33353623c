/*
 * Checks how a settings record of 22 items goes to a text of comma-separated fields and back, what
 * becomes of files that are absent, damaged or unreadable, and how a write behaves when the file
 * system refuses it. The table kItems ties the name of each persisted item to its member, and the
 * helpers built on it fill and compare records without listing the fields again. Where defaults
 * are expected, the record starts out different from all of them, which exposes an item left
 * unset, and settings::format then shows all items in one string.
 */
#include "prefs/settingsfile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wholefile.h"
#include "support/unprivileged.h"
#include "support/unwritable.h"
#include "tempdir.h"

namespace k32 {
namespace {

using settings::LoadOutcome;
using testing::TempDir;

// The fallback for both directories when the file gives none. It differs from the directories of
// distinctRecord and kTypical, so a fallback can be told from a value that was read or left over.
const std::string kCurDir = "C:\\CUR";

// The persisted items in file order, for item-by-item comparison.
struct Item {
    const char* name;
    // Exactly one of the two member pointers is set; code that walks kItems tests number and takes
    // null to mean a text item.
    int16_t Prefs::*number;
    std::string Prefs::*text;
};
const Item kItems[] = {
    {"PrefReadOnly", &Prefs::PrefReadOnly, nullptr},
    {"PrefHidden", &Prefs::PrefHidden, nullptr},
    {"PrefSystem", &Prefs::PrefSystem, nullptr},
    {"PrefSelectingFiles", &Prefs::PrefSelectingFiles, nullptr},
    {"PrefChangingDir", &Prefs::PrefChangingDir, nullptr},
    {"PrefStartupDir", &Prefs::PrefStartupDir, nullptr},
    {"PrefQuery", &Prefs::PrefQuery, nullptr},
    {"PrefQueryAll", &Prefs::PrefQueryAll, nullptr},
    {"PrefQueryCopy", &Prefs::PrefQueryCopy, nullptr},
    {"PrefQueryMove", &Prefs::PrefQueryMove, nullptr},
    {"PrefQueryDelete", &Prefs::PrefQueryDelete, nullptr},
    {"PrefQueryRename", &Prefs::PrefQueryRename, nullptr},
    {"PrefQueryPack", &Prefs::PrefQueryPack, nullptr},
    {"PrefQueryUnpack", &Prefs::PrefQueryUnpack, nullptr},
    {"PrefQueryRun", &Prefs::PrefQueryRun, nullptr},
    {"PrefQueryCreate", &Prefs::PrefQueryCreate, nullptr},
    {"PrefDblClickActions", &Prefs::PrefDblClickActions, nullptr},
    {"PrefBackgroundMusic", &Prefs::PrefBackgroundMusic, nullptr},
    {"PrefMusicFile", nullptr, &Prefs::PrefMusicFile},
    {"PrefFetch", &Prefs::PrefFetch, nullptr},
    {"LastDir1", nullptr, &Prefs::LastDir1},
    {"LastDir2", nullptr, &Prefs::LastDir2},
};
// Compares the count alone: a new persisted field breaks the build until the table has a row for
// it, but a wrong order or a repeated row passes.
static_assert(std::size(kItems) == settings::kFieldCount);

void expectSameItems(const Prefs& got, const Prefs& want) {
    // Differences are reported with EXPECT, so one run names each item that is wrong. Members
    // outside the table, such as AppDir, are not looked at.
    for (const Item& item : kItems) {
        if (item.number) {
            EXPECT_EQ(got.*item.number, want.*item.number) << item.name;
        } else {
            EXPECT_EQ(got.*item.text, want.*item.text) << item.name;
        }
    }
}

// A record whose every item differs from its default and from its neighbours,
// so a field read into the wrong item shows.
Prefs distinctRecord() {
    Prefs p;
    // The defaults of the numeric items are 0, 1 or 2, so counting from 3 avoids them all:
    // PrefReadOnly gets 3, PrefBackgroundMusic 20 and, past the music file, PrefFetch 21.
    int16_t v = 3;
    for (const Item& item : kItems) {
        if (item.number) p.*item.number = v++;
    }
    p.PrefMusicFile = "C:\\MUSIC\\CANYON.MID";
    p.LastDir1 = "C:\\WORK";
    p.LastDir2 = "D:\\GAMES";
    return p;
}

// The expected records are raw strings, in which \r\n would be four plain characters, so the line
// end is added here.
std::string line(std::string_view fields) { return std::string(fields) + "\r\n"; }

// --- first start --------------------------------------------------------

TEST(SettingsFile, MissingFileGivesFirstStartValuesAndLeavesTheRestAlone) {
    TempDir dir;
    Prefs p = distinctRecord();
    p.AppDir = "C:\\KORVO32\\";
    p.SourceFile = "C:\\KORVO32\\A.TXT";
    p.FetchDone = -1;
    p.SplashPending = -1;

    // An absent file is an outcome of its own, and the record is filled all the same: every
    // persisted item of the distinct record gives way to its first-start value, both directories
    // to kCurDir.
    EXPECT_EQ(settings::read(dir.file("Korvo32.ini"), p, kCurDir).outcome, LoadOutcome::Missing);

    EXPECT_EQ(settings::format(p), line(R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\CUR","C:\CUR")"));
    // Only the persisted items belong to the file.
    EXPECT_EQ(p.AppDir, "C:\\KORVO32\\");
    EXPECT_EQ(p.SourceFile, "C:\\KORVO32\\A.TXT");
    EXPECT_EQ(p.FetchDone, -1);
    EXPECT_EQ(p.SplashPending, -1);
}

// --- writing ------------------------------------------------------------

struct FormatCase {
    const char* name;
    // Applied to a record of first-start values, so a case states just what differs from them.
    std::function<void(Prefs&)> change;
    std::string expected;
};

class SettingsFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SettingsFormat, WritesExactlyTheseBytes) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    // A longer old file must leave no tail behind.
    testing::writeBytes(file, std::string(500, 'x') + "\r\n");

    Prefs p;
    settings::applyDefaults(p, kCurDir);
    GetParam().change(p);
    ASSERT_TRUE(settings::write(file, p).ok());
    EXPECT_EQ(testing::readBytes(file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SettingsFormat,
    ::testing::Values(
        FormatCase{"FirstStartValues", [](Prefs&) {},
                   line(R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\CUR","C:\CUR")")},
        FormatCase{"NegativeAndWideIntegers",
                   [](Prefs& p) {
                       p.PrefReadOnly = -1;
                       p.PrefHidden = -32768;
                       p.PrefQueryCreate = 32767;
                       p.PrefFetch = 21;
                   },
                   line(R"(-1,-32768,0,1,1,1,1,0,0,0,1,0,0,0,0,32767,1,0,"",21,"C:\CUR","C:\CUR")")},
        FormatCase{"TextsWithCommasAndBlanks",
                   [](Prefs& p) {
                       p.PrefMusicFile = "C:\\MY MUSIC\\A, B.MID";
                       p.LastDir1 = "C:\\1,2";
                       p.LastDir2 = "D:\\";
                   },
                   line(R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"C:\MY MUSIC\A, B.MID",2,"C:\1,2","D:\")")},
        FormatCase{"QuotesInTextsAreNeverWritten",
                   [](Prefs& p) {
                       // The file has no escape for a quote, and a reader ends a quoted text at
                       // the next one: C:\"LOUD" SONG.MID written as it is would come back as C:\.
                       // In the music file the quotes are dropped; a directory is cut back to a
                       // parent instead, since without its quotes it would name another directory.
                       p.PrefMusicFile = "C:\\\"LOUD\" SONG.MID";
                       p.LastDir1 = "C:\\A\\B\"C\\D";  // nearest parent free of quotes: C:\A
                       p.LastDir2 = "D:\\\"X\\Y";      // only the root is free of them
                   },
                   line(R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"C:\LOUD SONG.MID",2,"C:\A","D:\")")},
        // The file stays one line: a directory with a line end in its name is
        // stored as its nearest parent without one.
        FormatCase{"LineEndsInDirectoriesAreNeverWritten",
                   [](Prefs& p) {
                       // The cut falls before the first path component that holds CR or LF, even
                       // if later ones have none: SUB goes with its parent, and the second
                       // directory shrinks to its root because its first component already has a
                       // CR.
                       p.LastDir1 = "C:\\A\\TWO\r\nLINES\\SUB";
                       p.LastDir2 = "D:\\CR\rONLY\\LF\nTOO";
                   },
                   line(R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\A","D:\")")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- round trip ---------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::function<void(Prefs&)> change;
};

class SettingsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTrip, ReadsBackItemForItem) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    Prefs written = distinctRecord();
    GetParam().change(written);
    ASSERT_TRUE(settings::write(file, written).ok());

    Prefs read;
    EXPECT_EQ(settings::read(file, read, kCurDir).outcome, LoadOutcome::Read);
    expectSameItems(read, written);
}

// Unlike a directory, the music file keeps a line break: inside quotes it does not end the field,
// so CR LF in that text comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Records, SettingsRoundTrip,
    ::testing::Values(
        RoundTripCase{"EveryItemDistinct", [](Prefs&) {}},
        RoundTripCase{"ZerosAndEmptyTexts",
                      [](Prefs& p) {
                          // Zero and the empty text are values, not gaps: an empty LastDir1 has to
                          // come back empty and must not turn into kCurDir.
                          for (const Item& item : kItems) {
                              if (item.number) p.*item.number = 0;
                              else p.*item.text = "";
                          }
                      }},
        RoundTripCase{"SixteenBitExtremes",
                      [](Prefs& p) {
                          p.PrefReadOnly = -32768;
                          p.PrefFetch = 32767;
                      }},
        RoundTripCase{"CommasAndBlanksInPaths",
                      [](Prefs& p) {
                          // Blanks survive because they stand inside the quotes; after an unquoted
                          // text they are trimmed. D:\, puts a comma directly before the closing
                          // quote, where a split on commas alone would cut the field.
                          p.PrefMusicFile = " C:\\A B\\C,D.MID ";
                          p.LastDir1 = "C:\\DIR, WITH COMMA";
                          p.LastDir2 = "D:\\,";
                      }},
        RoundTripCase{"Utf8KeptByteForByte",
                      [](Prefs& p) {
                          p.PrefMusicFile = "C:\\MÜSIK\\Ärger.mid";
                          p.LastDir1 = "C:\\日本語";
                          p.LastDir2 = "D:\\Ελληνικά";
                      }},
        RoundTripCase{"LineBreakInsideTheMusicFile", [](Prefs& p) { p.PrefMusicFile = "C:\\TWO\r\nLINES.MID"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, QuotedTextsDoNotShiftTheFieldsBehindThem) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    Prefs written = distinctRecord();
    written.PrefMusicFile = "C:\\\"Q\".MID";
    written.LastDir1 = "C:\\WORK\\\"QUOTED\"\\SUB";
    ASSERT_TRUE(settings::write(file, written).ok());

    Prefs read;
    EXPECT_EQ(settings::read(file, read, kCurDir).outcome, LoadOutcome::Read);
    EXPECT_EQ(read.PrefMusicFile, "C:\\Q.MID");
    EXPECT_EQ(read.LastDir1, "C:\\WORK");
    EXPECT_EQ(read.PrefFetch, written.PrefFetch);
    EXPECT_EQ(read.LastDir2, written.LastDir2);
}

// Only the quote goes from a text that holds one: every other byte, a NUL
// among them, is kept.
TEST(SettingsFile, AQuoteDropsOnlyItself) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    Prefs written = distinctRecord();
    // The length has to be given: built from the literal alone, the string would end at the NUL
    // after 5 bytes. The 12 bytes lose their two quotes and come back as 10.
    written.PrefMusicFile = std::string("C:\\\"Q\0R\".MID", 12);
    ASSERT_TRUE(settings::write(file, written).ok());

    Prefs read;
    EXPECT_EQ(settings::read(file, read, kCurDir).outcome, LoadOutcome::Read);
    EXPECT_EQ(read.PrefMusicFile, std::string("C:\\Q\0R.MID", 10));
}

// --- setting an item by name --------------------------------------------

TEST(SettingsByName, EveryNameReachesItsOwnItemAndNoOther) {
    for (size_t k = 0; k < std::size(kItems); ++k) {
        const Item& item = kItems[k];
        SCOPED_TRACE(item.name);
        Prefs p;
        // k makes the value unique: PrefReadOnly gets 100, the music file C:\ITEM18, PrefFetch
        // 119. A name bound to its neighbour therefore shows twice, as a missing change in one
        // item and an unwanted one in the other.
        const std::string value = item.number ? std::to_string(100 + k) : "C:\\ITEM" + std::to_string(k);
        ASSERT_TRUE(settings::setByName(p, item.name, value).ok());
        Prefs want;
        if (item.number) want.*item.number = int16_t(100 + k);
        else want.*item.text = value;
        expectSameItems(p, want);
    }
}

// Stricter than reading a file, where an empty integer field counts as zero and blanks around a
// number are skipped: here "" and "1 " are refused. Names are matched with their case, AppDir and
// SourceFile are members but not persisted items, and 40000 is above 32767.
TEST(SettingsByName, RefusesUnknownNamesAndSwitchValuesThatAreNoNumber) {
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"PrefNothing", "1"}, {"prefquery", "1"}, {"AppDir", "C:\\"}, {"SourceFile", "C:\\A"},
        {"PrefQuery", ""},    {"PrefQuery", "x"}, {"PrefQuery", "1 "}, {"PrefQuery", "40000"},
    };
    for (const Case& c : cases) {
        Prefs p = distinctRecord();
        const Status s = settings::setByName(p, c.name, c.value);
        EXPECT_FALSE(s.ok()) << c.name << "=" << c.value;
        if (!s.ok()) {
            EXPECT_FALSE(s.error().reason.empty());
        }
        // A refused value must leave no trace, neither in the named item nor elsewhere.
        expectSameItems(p, distinctRecord());
    }
    Prefs p;
    ASSERT_TRUE(settings::setByName(p, "PrefFetch", "-1").ok());
    EXPECT_EQ(p.PrefFetch, -1);
    ASSERT_TRUE(settings::setByName(p, "LastDir1", "").ok());
    EXPECT_EQ(p.LastDir1, "");
}

// --- reading text -------------------------------------------------------

struct ParseCase {
    const char* name;
    std::string text;
    // Read when all 22 fields have a meaning, Damaged as soon as one is missing or unusable; the
    // record is complete in both cases.
    LoadOutcome outcome;
    std::string expected;  // the record afterwards, in the written form (without CR LF)
};

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

// Runs over three tables, for well-formed, unusual and damaged text. In the unusual one, what
// follows a closing quote is skipped up to the next field end, further quotes included: "C:\M.MID"
// junk"more,1 gives C:\M.MID and then 1.
TEST_P(SettingsParse, TakesWhatParsesAndDefaultsTheRest) {
    // Old values must not survive: a field that fails to parse gets its default, not what the
    // record held before.
    Prefs p = distinctRecord();
    EXPECT_EQ(settings::parse(GetParam().text, p, kCurDir), GetParam().outcome);
    EXPECT_EQ(settings::format(p), line(GetParam().expected));
}

// Differs from kDefaults in all fields but 7, 9, 13 and 15, so a default in place of a parsed
// value shows in the others. It has no line end, which lets cases use it with line() or as a file
// that stops after the last quote.
const std::string kTypical = R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\MUSIC\CANYON.MID",1,"C:\WORK","D:\")";
const std::string kDefaults = R"(1,0,0,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\CUR","C:\CUR")";

// Fields end at a comma, CR LF, CR or LF, and whatever follows the 22nd is ignored. Blanks around
// a field are skipped. An integer with nothing in it is 0 without being called damaged, and for a
// text the quotes are optional. A comma after LastDir1 at the very end of the text still opens
// field 22, which is then empty instead of missing.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, SettingsParse,
    ::testing::Values(
        ParseCase{"TypicalLine", line(kTypical), LoadOutcome::Read, kTypical},
        ParseCase{"SpacesAroundFields",
                  R"( 0, 1 ,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,  "C:\M.MID"  ,1, "C:\WORK" ,"D:\")"
                  "\r\n",
                  LoadOutcome::Read, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\")"},
        // What counts as "on" is the caller's business: the file keeps the number.
        ParseCase{"FlagOfTwoAndNegatives",
                  line(R"(2,-1,0,1,1,1,1,0,0,0,1,0,0,0,0,-32768,1,32767,"",20,"C:\A","C:\B")"),
                  LoadOutcome::Read, R"(2,-1,0,1,1,1,1,0,0,0,1,0,0,0,0,-32768,1,32767,"",20,"C:\A","C:\B")"},
        ParseCase{"EmptyIntegerFieldsAreZero", line(R"(,,,,,,,,,,,,,,,,,,"",,"C:\A","C:\B")"), LoadOutcome::Read,
                  R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",0,"C:\A","C:\B")"},
        ParseCase{"LineEndsAlsoEndFields",
                  "0\r\n1\n1\r0,0,0,1,1,0,1,0,1,0,1,0,1,0,1\r\n\"C:\\MUSIC\\CANYON.MID\"\n1\r\"C:\\WORK\"\r\n\"D:\\\"\r\n",
                  LoadOutcome::Read, kTypical},
        ParseCase{"NoLineEndAfterTheLastField", kTypical, LoadOutcome::Read, kTypical},
        ParseCase{"CommaInsideQuotes", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\A,B.MID",1,"C:\1,2","D:\,")"),
                  LoadOutcome::Read, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\A,B.MID",1,"C:\1,2","D:\,")"},
        ParseCase{"UnquotedTexts", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,C:\M.MID  ,1,C:\WORK,D:\)"),
                  LoadOutcome::Read, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\")"},
        ParseCase{"FieldsAfterTheLastAreIgnored", kTypical + ",5,\"x\"\r\nmore text\r\n", LoadOutcome::Read,
                  kTypical},
        ParseCase{"TrailingCommaIsAnEmptyLastField",
                  R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\MUSIC\CANYON.MID",1,"C:\WORK",)", LoadOutcome::Read,
                  R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\MUSIC\CANYON.MID",1,"C:\WORK","")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Other forms of a value that the reading rule gives a meaning to: taken
// as that value, and the file is not called damaged for them.
INSTANTIATE_TEST_SUITE_P(
    OtherForms, SettingsParse,
    ::testing::Values(
        ParseCase{"QuotedIntegers",
                  line(R"("0","1","1","0","0","0","1","1","0","1","0","1","0","1","0","-1","0","32767","C:\M.MID","1","C:\WORK","D:\")"),
                  LoadOutcome::Read, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,-1,0,32767,"C:\M.MID",1,"C:\WORK","D:\")"},
        ParseCase{"EmptyQuotedIntegersAreZero", line(R"("",1,"",0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"",   "" ,"C:\A","C:\B")"),
                  LoadOutcome::Read, R"(0,1,0,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"",0,"C:\A","C:\B")"},
        ParseCase{"TextAfterClosingQuoteIsSkipped",
                  line(R"(0,1,"1"x,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID" junk"more,1,"C:\WORK"junk,"D:\"x)"),
                  LoadOutcome::Read, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\")"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Damaged, SettingsParse,
    ::testing::Values(
        // Field 19 is the music file, 20 the fetch choice; a file with them the
        // other way round is not ours.
        ParseCase{"FetchBeforeMusicFile", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,1,"C:\M.MID","C:\A","C:\B")"),
                  LoadOutcome::Damaged, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"1",2,"C:\A","C:\B")"},
        ParseCase{"ShortFile", line("0,1,1,0,0"), LoadOutcome::Damaged,
                  R"(0,1,1,0,0,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\CUR","C:\CUR")"},
        ParseCase{"LastFieldMissing", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK")"),
                  LoadOutcome::Damaged, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","C:\CUR")"},
        ParseCase{"EmptyFile", "", LoadOutcome::Damaged, kDefaults},
        ParseCase{"Garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\xff binary junk", 22), LoadOutcome::Damaged,
                  kDefaults},
        ParseCase{"IntegersBeyondSixteenBits",
                  line(R"(32768,-32769,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",99999,"C:\WORK","D:\")"),
                  LoadOutcome::Damaged, R"(1,0,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",2,"C:\WORK","D:\")"},
        ParseCase{"IntegersOfAnotherForm",
                  line(R"(+1,1x,0x1,1 2,-,"0",1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\")"),
                  LoadOutcome::Damaged, R"(1,0,0,1,1,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\")"},
        ParseCase{"QuotedFieldThatSpellsNoNumber",
                  line(R"(0,1,"yes",0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID","1 2","C:\WORK","D:\")"),
                  LoadOutcome::Damaged, R"(0,1,0,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",2,"C:\WORK","D:\")"},
        ParseCase{"QuoteNeverCloses", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","D:\)"),
                  LoadOutcome::Damaged, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",1,"C:\WORK","C:\CUR")"},
        ParseCase{"QuoteNeverClosesInAnInteger", line(R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID","1)"),
                  LoadOutcome::Damaged, R"(0,1,1,0,0,0,1,1,0,1,0,1,0,1,0,1,0,1,"C:\M.MID",2,"C:\CUR","C:\CUR")"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- reading files ------------------------------------------------------

struct ReadCase {
    const char* name;
    // Gets the path by reference so that a case can point the read elsewhere, as the one below a
    // plain file does. A failing ASSERT in one of these lambdas leaves the lambda, not the test.
    std::function<void(const TempDir&, std::string& file)> setUp;
    LoadOutcome outcome;
    std::string expected;
    int errorCode = 0;  // why the file could not be read
};

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, GivesOutcomeAndRecord) {
    TempDir dir;
    std::string file = dir.file("Korvo32.ini");
    GetParam().setUp(dir, file);
    Prefs p = distinctRecord();
    const settings::Loaded loaded = settings::read(file, p, kCurDir);
    EXPECT_EQ(loaded.outcome, GetParam().outcome);
    // In this table an errno comes with Unreadable alone; Missing and Damaged carry code 0.
    EXPECT_EQ(loaded.error.code, GetParam().errorCode) << loaded.error.reason;
    if (GetParam().errorCode) {
        EXPECT_FALSE(loaded.error.reason.empty());
    }
    EXPECT_EQ(settings::format(p), line(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(
        ReadCase{"WellFormedFile", [](const TempDir&, std::string& f) { testing::writeBytes(f, line(kTypical)); },
                 LoadOutcome::Read, kTypical},
        ReadCase{"ShortFileKeepsWhatParsed", [](const TempDir&, std::string& f) { testing::writeBytes(f, "0,1,1"); },
                 LoadOutcome::Damaged, R"(0,1,1,1,1,1,1,0,0,0,1,0,0,0,0,0,1,0,"",2,"C:\CUR","C:\CUR")"},
        ReadCase{"NoFile", [](const TempDir&, std::string&) {}, LoadOutcome::Missing, kDefaults},
        ReadCase{"DirectoryOnTheWayIsAFile",
                 [](const TempDir& d, std::string& f) {
                     testing::writeBytes(d.file("plain"), "x");
                     // Opening a path below a plain file fails with ENOTDIR rather than ENOENT,
                     // and it has to count as no file too.
                     f = d.file("plain/Korvo32.ini");
                 },
                 LoadOutcome::Missing, kDefaults},
        ReadCase{"DirectoryInPlaceOfTheFile",
                 [](const TempDir&, std::string& f) { ASSERT_EQ(::mkdir(f.c_str(), 0755), 0); },
                 LoadOutcome::Unreadable, kDefaults, EISDIR},
        // Opening a pipe for reading must not wait for a writer that never comes.
        ReadCase{"PipeInPlaceOfTheFile",
                 [](const TempDir&, std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                 LoadOutcome::Unreadable, kDefaults, EINVAL},
        ReadCase{"FarLargerThanAnySettingsFile",
                 [](const TempDir&, std::string& f) {
                     // 2 << 20 is 2 MiB of blanks behind a whole record. Text after the last field
                     // would be ignored, so it is the size that makes the outcome Damaged; the
                     // items are still taken from the start of the file.
                     testing::writeBytes(f, line(kTypical) + std::string(2 << 20, ' '));
                 },
                 LoadOutcome::Damaged, kTypical}),
    [](const auto& info) { return std::string(info.param.name); });

// Root reads every file, so this runs as nobody.
TEST(SettingsRead, AFileThatCannotBeOpenedIsUnreadableWithTheReason) {
    if (test::rerunUnprivileged()) return;
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    // Write permission alone: the file exists and its directory can be searched, so it is the open
    // for reading that fails, with EACCES instead of ENOENT.
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    Prefs p = distinctRecord();
    const settings::Loaded loaded = settings::read(file, p, kCurDir);
    EXPECT_EQ(loaded.outcome, LoadOutcome::Unreadable);
    EXPECT_EQ(loaded.error.code, EACCES);
    EXPECT_EQ(loaded.error.reason, Error::fromErrno(EACCES).reason);
    EXPECT_EQ(settings::format(p), line(kDefaults));
}

// --- the copy of a damaged file ---------------------------------------------

TEST(SettingsDamagedCopy, ReplacesAnOlderCopyAndOutlivesTheNextWrite) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    const std::string copy = dir.file("Korvo32.ini.damaged");
    testing::writeBytes(copy, "older copy");
    testing::writeBytes(file, "0,1,\"x");
    ASSERT_TRUE(settings::keepDamaged(file, copy).ok());
    EXPECT_EQ(testing::readBytes(copy), "0,1,\"x");
    ASSERT_TRUE(settings::write(file, distinctRecord()).ok());
    // The copy may share its inode with the settings file through a hard link. It keeps the
    // damaged bytes because write replaces the file instead of writing into it; an overwrite in
    // place would change the copy too.
    EXPECT_EQ(testing::readBytes(copy), "0,1,\"x");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"Korvo32.ini", "Korvo32.ini.damaged"}));
}

// Where no link can be made (here: another file system), a copy of the bytes.
TEST(SettingsDamagedCopy, IsACopyWhereNoLinkCanBeMade) {
    TempDir dir;
    const std::string mount = dir.file("disk");
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    // A hard link cannot cross file systems, so keepDamaged has to fall back to copying the bytes.
    // disk is declared after dir and thus destroyed first, before the directory it is mounted in.
    testing::TinyFileSystem disk(mount);
    if (!disk.ok()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.whyNot();
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, "0,1,\"x");
    ASSERT_TRUE(settings::keepDamaged(file, mount + "/Korvo32.ini.damaged").ok());
    EXPECT_EQ(testing::readBytes(mount + "/Korvo32.ini.damaged"), "0,1,\"x");
}

// --- failed writes ------------------------------------------------------

TEST(SettingsWrite, IntoAMissingDirectoryFailsWithTheReason) {
    TempDir dir;
    const std::string file = dir.file("gone/Korvo32.ini");
    auto s = settings::write(file, distinctRecord());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ENOENT);
    EXPECT_FALSE(s.error().reason.empty());
    EXPECT_EQ(dir.names(), std::set<std::string>{});
}

TEST(SettingsWrite, RefusedByTheDirectoryLeavesTheOldFile) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    test::Unwritable guard(dir.path());
    if (!guard.error()) GTEST_SKIP() << "cannot make a directory unwritable here";

    auto s = settings::write(file, distinctRecord());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, guard.error());
    // An errno such as EACCES does not say whether the file or its directory refused; the obstacle
    // does.
    EXPECT_EQ(s.obstacle, wholefile::Obstacle::UnwritableDirectory);
    EXPECT_EQ(testing::readBytes(file), line(kTypical));
    EXPECT_EQ(dir.names(), std::set<std::string>{"Korvo32.ini"});
}

// The same for a user whom the directory's permissions keep out.
TEST(SettingsWrite, ADirectoryTheUserCannotWriteLeavesTheOldFile) {
    if (test::rerunUnprivileged()) return;
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    // 0555 lets the directory be read and searched but not changed. The mode is put back right
    // after the write, ahead of the next ASSERT, because a failing ASSERT returns at once and
    // would leave the directory locked.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    auto s = settings::write(file, distinctRecord());
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, EACCES);
    EXPECT_EQ(s.obstacle, wholefile::Obstacle::UnwritableDirectory);
    EXPECT_EQ(testing::readBytes(file), line(kTypical));
    EXPECT_EQ(dir.names(), std::set<std::string>{"Korvo32.ini"});
}

// A file the user froze stays as it is, though the directory would let a
// rename replace it. Root too must leave it.
TEST(SettingsWrite, AReadOnlyFileIsLeftAsItIs) {
    (void)test::rerunUnprivileged();
    // The result of rerunUnprivileged is ignored, so the body below runs in this process as well,
    // whoever its user is.
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    auto s = settings::write(file, distinctRecord());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.obstacle, wholefile::Obstacle::ReadOnlyFile);
    EXPECT_FALSE(s.error().reason.empty());
    EXPECT_EQ(testing::readBytes(file), line(kTypical));
    EXPECT_EQ(dir.names(), std::set<std::string>{"Korvo32.ini"});
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A link is written through: the file it names is replaced in its own
// directory, and the link stays a link.
TEST(SettingsWrite, ThroughASymbolicLink) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("app").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0755), 0);
    struct Case {
        const char* label;
        // A relative target is resolved from the directory of its link, hence ../conf from app,
        // but plain k.ini from a link inside conf.
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        std::string target;
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", {{"app/Korvo32.ini", "../conf/k.ini"}}, "conf/k.ini", true},
        {"absolute link", {{"app/Korvo32.ini", dir.file("conf/k.ini")}}, "conf/k.ini", true},
        {"link to a link", {{"app/Korvo32.ini", "../conf/link.ini"}, {"conf/link.ini", "k.ini"}}, "conf/k.ini", true},
        {"link to a file still to be made", {{"app/Korvo32.ini", "../conf/new.ini"}}, "conf/new.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.targetExists) testing::writeBytes(dir.file(c.target), "old");
        for (const auto& [link, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), dir.file(link).c_str()), 0);
        ASSERT_TRUE(settings::write(dir.file("app/Korvo32.ini"), distinctRecord()).ok());
        for (const auto& [link, to] : c.links) {
            // readlink adds no NUL, so the text is built from the returned length; a failure gives
            // an empty string, which equals none of the targets.
            char buf[4096];
            const ssize_t n = ::readlink(dir.file(link).c_str(), buf, sizeof buf);
            EXPECT_EQ(n > 0 ? std::string(buf, size_t(n)) : std::string(), to) << link;
        }
        EXPECT_EQ(testing::readBytes(dir.file(c.target)), settings::format(distinctRecord()));
        std::set<std::string> conf;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("conf")))
            conf.insert(e.path().filename().string());
        EXPECT_EQ(conf.size(), c.links.size()) << "a temporary file was left";  // the target, and any second link
        // Clears the way for the next case: symlink fails with EEXIST on a name in use. remove
        // takes away the link itself, not what it points to.
        std::filesystem::remove_all(dir.file("conf"));
        std::filesystem::remove(dir.file("app/Korvo32.ini"));
        ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0755), 0);
    }
}

// What an interrupted write left behind goes with the next write; a file of
// a writer still at work stays.
TEST(SettingsWrite, RemovesTheTemporaryFilesOfAnInterruptedWrite) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    // Yields the pid of a process that has ended. _exit skips the exit handlers and stdio buffers
    // inherited from the test, and waitpid is needed because a dead child keeps its pid until it
    // is reaped.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // The name carries the writer's pid. The parent is alive while the test runs, so its file
    // counts as one still being written and has to stay.
    const std::string live = "Korvo32.ini.tmp-" + std::to_string(::getppid()) + "-0";
    // Three of these four are leftovers: one with the pid of the dead child, one whose suffix is
    // no pid, and one with this process's own pid, which is alive but has no other write under
    // way.
    for (const std::string& left : {"Korvo32.ini.tmp-" + std::to_string(gone) + "-3", std::string("Korvo32.ini.tmp-x"),
                                    "Korvo32.ini.tmp-" + std::to_string(::getpid()) + "-99999", live})
        testing::writeBytes(dir.file(left), "half a line");
    // Lacks the dash after .tmp, so it must not be taken for a temporary file of write.
    testing::writeBytes(dir.file("Korvo32.ini.tmpfile"), "not ours");
    ASSERT_TRUE(settings::write(file, distinctRecord()).ok());
    EXPECT_EQ(dir.names(), (std::set<std::string>{"Korvo32.ini", "Korvo32.ini.tmpfile", live}));
    EXPECT_EQ(testing::readBytes(file), settings::format(distinctRecord()));
}

TEST(SettingsWrite, FullDiskLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string mount = dir.file("disk");
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    testing::TinyFileSystem disk(mount);
    if (!disk.ok()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.whyNot();
    const std::string file = mount + "/Korvo32.ini";
    testing::writeBytes(file, line(kTypical));
    disk.fill();

    Prefs p = distinctRecord();
    // With the prefix the directory alone is 8003 bytes, so the record cannot squeeze into space
    // left in a partly used block.
    p.LastDir1 = "C:\\" + std::string(8000, 'L');  // more than any free byte
    auto s = settings::write(file, p);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ENOSPC);
    EXPECT_EQ(testing::readBytes(file), line(kTypical));
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(mount)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Korvo32.ini", "filler"}));
}

TEST(SettingsWrite, FailedRenameLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
    testing::writeBytes(file + "/keep", "k");  // a non-empty directory cannot be renamed over

    auto s = settings::write(file, distinctRecord());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, EISDIR);
    EXPECT_EQ(dir.names(), std::set<std::string>{"Korvo32.ini"});
    // The directory and its content must survive: a write that cleared the way first would lose
    // keep.
    EXPECT_EQ(testing::readBytes(file + "/keep"), "k");
}

TEST(SettingsWrite, KeepsTheFilesPermissions) {
    TempDir dir;
    const std::string file = dir.file("Korvo32.ini");
    testing::writeBytes(file, line(kTypical));
    // A file that replaces another is a new one and would get its mode from the umask: 0644 with
    // 022, 0600 with 077. 0604 matches neither, so it shows that the old mode was carried over.
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);

    ASSERT_TRUE(settings::write(file, distinctRecord()).ok());
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace k32
