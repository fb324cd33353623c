// The progress window of long copy, move and delete walks: when it opens and
// what it shows, Cancel between files and inside one file's copy, and boxes
// during the walk. The walks run on the test's clock (OpsTest::clockNow).

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mainwin/summary.h"
#include "opsfixture.h"
#include "ops/walkprogress.h"
#include "platform/ui.h"

namespace k32::test {
namespace {

using std::chrono::milliseconds;
using Names = std::vector<std::string>;

// One command of the three that show progress, pressed in the left pane
// (C:\WORK) towards the right pane (D:\BAK, another drive, so a move copies).
struct Command {
    const char* name;
    void (FileCommands::*press)(int);
    const char* title;
    bool copies;        // the target receives the files
    bool keepsSources;  // the sources stay
};

const Command kCommands[] = {
    {"copy", &FileCommands::cmdCopy_Click, "Copying", true, true},
    {"move", &FileCommands::cmdMove_Click, "Moving", true, false},
    {"delete", &FileCommands::cmdDelete_Click, "Deleting", false, false},
};

// What the test saw at one yield.
struct AtYield {
    Progress progress;
    bool shown = false;
    size_t done = 0;  // files the command has finished with, on disk
};

class ProgressTest : public OpsTest {
protected:
    // f00.txt ... of 100, 200, ... bytes, each of its own letter.
    void makeFiles(int n) {
        for (int i = 0; i < n; ++i) {
            names.push_back(name(i));
            tree.writeFile("C:\\WORK\\" + name(i), content(i));
        }
        tree.mkdir("D:\\BAK");
    }
    static std::string name(int i) { return "f0" + std::to_string(i) + ".txt"; }
    // The sources back in C:\WORK and D:\BAK empty, for the next command.
    void restore() {
        for (int i = 0; i < int(names.size()); ++i) tree.writeFile("C:\\WORK\\" + name(i), content(i));
        emptyDir("D:\\BAK");
    }
    void emptyDir(const std::string& dosDir) {
        std::filesystem::remove_all(tree.hostPath(dosDir));
        tree.mkdir(dosDir);
    }
    static std::string content(int i) { return std::string(size_t(100 * (i + 1)), char('a' + i)); }

    void startAndSelectAll() {
        startIn("C:\\WORK", "D:\\BAK");
        win->TagAll(0, true);
        ASSERT_EQ(win->List1Selected.listCount(), int(names.size()));
    }

    // Each look at the clock finds it `step` later.
    void clockSteps(WalkPace::Clock::duration step, WalkPace::Clock::duration threshold,
                    uint64_t chunk = CopyProgress::kChunk) {
        WalkPace p;
        p.now = [this, step] { return clockNow += step; };
        p.threshold = threshold;
        p.yieldEvery = WalkPace::Clock::duration::zero();
        p.showEvery = WalkPace::Clock::duration::zero();
        p.chunkBytes = chunk;
        ops->setPace(p);
    }
    // The window opens at the walk's first point and the walk yields at every point.
    void yieldEverywhere(uint64_t chunk = CopyProgress::kChunk) {
        clockSteps(WalkPace::Clock::duration::zero(), WalkPace::Clock::duration::zero(), chunk);
    }

    // Files the command has finished with: copied (or moved) into D:\BAK, or deleted.
    size_t done(const Command& c) const {
        if (c.copies) return namesIn("D:\\BAK").size();
        return names.size() - namesIn("C:\\WORK").size();
    }
    // Records what the window shows at each of the next `n` yields, for the
    // command now under test.
    void watchYields(const Command& c, int n) {
        watched = &c;
        for (int k = 0; k < n; ++k)
            ui.atNextYield([this] { seen.push_back({ui.progress(), ui.progressShown(), done(*watched)}); });
    }

    Names names;
    std::vector<AtYield> seen;
    const Command* watched = nullptr;
};

TEST_F(ProgressTest, AWalkThatEndsWithinTheThresholdShowsNothingAndNeverYields) {
    makeFiles(3);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        startAndSelectAll();
        // Ten milliseconds go by at every look: far fewer looks than half a second's worth.
        clockSteps(milliseconds(10), milliseconds(500));
        ((*ops).*c.press)(0);
        EXPECT_EQ(ui.progressOpenings(), 0);
        EXPECT_EQ(ui.yields(), 0);
        EXPECT_EQ(done(c), 3u);
        restore();
    }
}

TEST_F(ProgressTest, ALongWalkShowsItsTitleTheFileAndTheCountsAtEveryYield) {
    makeFiles(10);
    const uint64_t total = 100 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        startAndSelectAll();
        seen.clear();
        // A tenth of a second a look: the walk passes the threshold on its way.
        clockSteps(milliseconds(100), milliseconds(500));
        watchYields(c, 20);
        ((*ops).*c.press)(0);

        ASSERT_FALSE(seen.empty()) << "the window opened before the walk ended";
        EXPECT_GT(seen.front().done, 0u) << "not before the threshold";
        for (const AtYield& y : seen) {
            const size_t k = y.done;  // files before this one
            SCOPED_TRACE(k);
            EXPECT_TRUE(y.shown);
            EXPECT_EQ(y.progress.title, c.title);
            EXPECT_EQ(y.progress.file, "C:\\WORK\\F0" + std::to_string(k) + ".TXT");
            EXPECT_EQ(y.progress.files, std::to_string(k + 1) + " of 10 files");
            const uint64_t before = 100 * k * (k + 1) / 2;
            if (c.copies) {
                EXPECT_EQ(y.progress.bytes, groupedDigits(before) + " of " + groupedDigits(total) + " bytes");
                EXPECT_EQ(y.progress.permille, int(before * 1000 / total));
            } else {
                EXPECT_EQ(y.progress.bytes, "");
                EXPECT_EQ(y.progress.permille, int(k * 100));
            }
        }
        EXPECT_EQ(seen.back().done, 9u) << "a yield before the last file";
        EXPECT_FALSE(ui.progressOpen()) << "closed when the walk ended";
        EXPECT_EQ(done(c), 10u);
        EXPECT_EQ(win->mousePointer(), MousePointer::Default);
        restore();
    }
    EXPECT_EQ(ui.progressOpenings(), 3);
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "progress:Copying"), 1);
    EXPECT_EQ(std::count(ui.log().begin(), ui.log().end(), "progress closed:Deleting"), 1);
}

// Cancel at the fifth yield, the one before the fifth file: the four before it
// are done, whole, and nothing else happened; the frame then finishes as
// after any walk, and no box says anything.
TEST_F(ProgressTest, CancelAtAYieldStopsTheWalkThereAndTheFrameFinishesAsAfterAnyWalk) {
    makeFiles(10);
    const Names firstFour(names.begin(), names.begin() + 4);
    const Names lastSix(names.begin() + 4, names.end());
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        startAndSelectAll();
        const int yieldsBefore = ui.yields();
        yieldEverywhere();
        for (int k = 0; k < 4; ++k) ui.atNextYield([] {});
        ui.atNextYield([this] {
            EXPECT_EQ(ui.progress().files, "5 of 10 files");
            ui.pressProgressCancel();
        });
        ((*ops).*c.press)(0);

        EXPECT_EQ(ui.yields() - yieldsBefore, 5) << "no yield after Cancel";
        EXPECT_FALSE(ui.progressOpen());
        EXPECT_EQ(win->mousePointer(), MousePointer::Default);
        EXPECT_EQ(namesIn("D:\\BAK"), c.copies ? firstFour : Names{});
        EXPECT_EQ(namesIn("C:\\WORK"), c.keepsSources ? names : lastSix);
        for (int i = 0; i < 4 && c.copies; ++i) EXPECT_EQ(tree.readFile("D:\\BAK\\" + name(i)), content(i));
        // The pane that changed was read again, and its selection list and summary rebuilt.
        Pane& changed = win->pane(c.copies ? 1 : 0);
        EXPECT_EQ(changed.File.listCount(), int(c.copies ? 4 : (c.keepsSources ? 10 : 6)));
        EXPECT_EQ(changed.ListSelected.listCount(), 0);
        // A fresh re-read changes nothing more.
        const std::string summary = changed.LblDirInfo.caption();
        win->Refresh(changed.index);
        EXPECT_EQ(changed.LblDirInfo.caption(), summary);
        restore();
    }
}

// One large file, copied in chunks of 64 KiB with a yield after each, and
// Cancel in the middle of it: a new target never appears, a target being
// replaced stays exactly the file it was, and the source is untouched.
TEST_F(ProgressTest, CancelInsideOneFilesCopyAbandonsItCleanly) {
    std::string big(size_t(1 << 20) + 3, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 5);
    const std::string old = "the old BIG.BIN, shorter\n";
    struct Case {
        const char* name;
        bool copy;
        bool replacing;
    };
    const Case cases[] = {
        {"copy to a new target", true, false},
        {"copy over an existing target", true, true},
        {"move to another drive, new target", false, false},
        {"move over an existing target", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.writeFile("C:\\WORK\\BIG.BIN", big);
        emptyDir("D:\\BAK");
        if (c.replacing) tree.writeFile("D:\\BAK\\BIG.BIN", old);
        const ino_t oldInode = c.replacing ? inode("D:\\BAK\\BIG.BIN") : 0;
        startIn("C:\\WORK", "D:\\BAK");
        selectFiles(*win, 0, {"BIG.BIN"});
        yieldEverywhere(64 << 10);
        if (c.replacing)
            ui.expectMsgBox("BIG.BIN already exists in D:\\BAK\r\rReplace it?", 33, c.copy ? "Copy" : "Move", IdOk);
        // The walk's first yield comes before the file; each one after, after a chunk.
        for (int k = 0; k < 3; ++k) ui.atNextYield([] {});
        std::string shownAtCancel;
        ui.atNextYield([&] {
            shownAtCancel = ui.progress().bytes;
            ui.pressProgressCancel();
        });
        (c.copy ? ops->cmdCopy_Click(0) : ops->cmdMove_Click(0));
        ui.verifyAllShown();

        EXPECT_EQ(shownAtCancel, "196,608 of 1,048,579 bytes") << "three chunks in";
        EXPECT_TRUE(tree.readFile("C:\\WORK\\BIG.BIN") == big) << "the source untouched";
        if (c.replacing) {
            EXPECT_EQ(namesIn("D:\\BAK"), Names{"BIG.BIN"});
            EXPECT_EQ(tree.readFile("D:\\BAK\\BIG.BIN"), old);
            EXPECT_EQ(inode("D:\\BAK\\BIG.BIN"), oldInode) << "the very file it was";
        } else {
            EXPECT_EQ(namesIn("D:\\BAK"), Names{}) << "nothing of the copy, named or not";
        }
        EXPECT_EQ(win->File2.listCount(), c.replacing ? 1 : 0);
        EXPECT_FALSE(ui.progressOpen());
    }
}

TEST_F(ProgressTest, AFailureBoxDuringTheWalkPutsTheWindowAsideAndTheWalkGoesOn) {
    makeFiles(5);
    startAndSelectAll();
    // Gone since it was listed: the third file cannot be copied.
    std::filesystem::remove(tree.hostPath("C:\\WORK\\" + name(2)));
    yieldEverywhere();
    watchYields(kCommands[0], 5);
    ui.expectMsgBox("Cannot copy F02.TXT\r" + reason(ENOENT), 48, "Copy", IdOk, [this] {
        EXPECT_TRUE(ui.progressOpen());
        EXPECT_FALSE(ui.progressShown()) << "aside while the box is up";
        EXPECT_EQ(ui.progress().files, "3 of 5 files");
    });
    ops->cmdCopy_Click(0);
    ui.verifyAllShown();

    ASSERT_EQ(seen.size(), 5u);
    // Back after the box, at the yields before the fourth and fifth files.
    EXPECT_TRUE(seen[3].shown);
    EXPECT_EQ(seen[3].progress.files, "4 of 5 files");
    EXPECT_EQ(seen[4].progress.files, "5 of 5 files");
    EXPECT_EQ(ui.progressOpenings(), 1) << "the same window throughout";
    EXPECT_EQ(namesIn("D:\\BAK"), (Names{name(0), name(1), name(3), name(4)}));
    EXPECT_FALSE(ui.progressOpen());
}

// A walk that asks about every file spends its time in the boxes: that is the
// user's time, not the walk's, and the window never opens between them.
TEST_F(ProgressTest, TimeInABoxDoesNotCountTowardsTheThreshold) {
    makeFiles(3);
    startAndSelectAll();
    setQuery(1);
    prefs.PrefQueryCopy = 1;
    clockSteps(milliseconds(1), milliseconds(500));
    for (int i = 0; i < 3; ++i)
        ui.expectMsgBox("Copy: F0" + std::to_string(i) + ".TXT\rTo: D:\\BAK\r\rAre you sure?", 33, "Copy", IdOk,
                        [this] { clockNow += std::chrono::seconds(2); });
    ops->cmdCopy_Click(0);
    ui.verifyAllShown();
    EXPECT_EQ(ui.progressOpenings(), 0);
    EXPECT_EQ(ui.yields(), 0);
    EXPECT_EQ(namesIn("D:\\BAK"), names);
}

// What the window says, driven directly: the bytes done of the listed total,
// never past it, and the bar by bytes where there are any, else by files.
TEST(WalkProgressView, CountsBytesOfTheListedSizesAndFilesForTheBar) {
    ScriptedUi ui;
    WalkPace pace;
    pace.now = [] { return WalkPace::Clock::time_point{}; };
    pace.threshold = WalkPace::Clock::duration::zero();
    pace.yieldEvery = WalkPace::Clock::duration::zero();
    pace.showEvery = WalkPace::Clock::duration::zero();
    const std::vector<uint64_t> sizes = {uint64_t(3) << 30, 0, uint64_t(1) << 30};
    auto fileOf = [](int i) { return "C:\\F" + std::to_string(i); };
    {
        WalkProgress walk(ui, pace, "Copying", 3, fileOf, sizes);
        ASSERT_TRUE(walk.next(0));
        EXPECT_EQ(ui.progress().bytes, "0 of 4,294,967,296 bytes");
        // A file grown since it was listed counts its listed size only.
        ASSERT_TRUE(walk.copyProgress()->copied(uint64_t(5) << 30));
        EXPECT_EQ(ui.progress().bytes, "3,221,225,472 of 4,294,967,296 bytes");
        EXPECT_EQ(ui.progress().permille, 750);
        ASSERT_TRUE(walk.next(2));
        EXPECT_EQ(ui.progress().file, "C:\\F2");
        EXPECT_EQ(ui.progress().files, "3 of 3 files");
        EXPECT_EQ(ui.progress().bytes, "3,221,225,472 of 4,294,967,296 bytes");
    }
    EXPECT_FALSE(ui.progressOpen());
    {
        // Empty files only: the bar counts files.
        WalkProgress walk(ui, pace, "Copying", 4, fileOf, {0, 0, 0, 0});
        ASSERT_TRUE(walk.next(0));
        ASSERT_TRUE(walk.next(1));
        EXPECT_EQ(ui.progress().permille, 250);
        EXPECT_EQ(ui.progress().bytes, "0 of 0 bytes");
        ui.pressProgressCancel();
        EXPECT_FALSE(walk.copyProgress()->copied(0)) << "taken at the copy's next point";
        EXPECT_TRUE(walk.cancelled());
        EXPECT_FALSE(walk.next(2));
    }
}

// The window gets new texts once a WalkPace::showEvery at most, while the walk
// yields as often as its own pace says.
TEST(WalkProgressView, NewTextsComeAtTheirOwnPaceAndTheYieldsAtTheirs) {
    ScriptedUi ui;
    WalkPace::Clock::time_point t{};
    WalkPace pace;
    pace.now = [&t] { return t; };
    pace.threshold = milliseconds(500);
    pace.yieldEvery = milliseconds(20);
    pace.showEvery = milliseconds(100);
    WalkProgress walk(ui, pace, "Deleting", 100, [](int i) { return "C:\\F" + std::to_string(i); });
    struct Step {
        int ms;       // the clock at pass i
        int yields;   // yields so far
        int updates;  // states the window was given so far
    };
    const Step steps[] = {
        {0, 0, 0}, {499, 0, 0},                // within the threshold: nothing
        {500, 1, 1},                           // opens, and yields
        {510, 1, 1},                           // too soon to yield
        {520, 2, 1}, {560, 3, 1},              // yields, the texts as they were
        {600, 4, 2},                           // a tenth of a second on: new texts
        {605, 4, 2}, {700, 5, 3},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        t = WalkPace::Clock::time_point{} + milliseconds(s.ms);
        ASSERT_TRUE(walk.next(i++));
        EXPECT_EQ(ui.yields(), s.yields);
        EXPECT_EQ(int(ui.progressHistory().size()), s.updates);
    }
    EXPECT_EQ(ui.progress().files, "9 of 100 files");
}

}  // namespace
}  // namespace k32::test
