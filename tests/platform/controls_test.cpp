// The event rules of the control models: which notifications a change runs,
// and which it must not. The windows rely on these without re-checking them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/checkbox.h"
#include "platform/controls/combobox.h"
#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/controlarray.h"
#include "platform/controls/dirlist.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/filelist.h"
#include "platform/controls/form.h"
#include "platform/controls/listbox.h"
#include "platform/controls/menu.h"
#include "platform/controls/optionbutton.h"
#include "platform/filesys.h"
#include "support/drivetree.h"
#include "support/scriptedui.h"

namespace k32 {
namespace {

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Check box

TEST(CheckBox, SetFromCodeClicksOnlyWhenTheStateChanges) {
    // The initial value is given before the handler is attached, so the clicks counted come from
    // the second setValue() alone.
    struct Case {
        const char* what;
        int initial;
        int set;
        int wantValue;
        int wantClicks;
    };
    // Any non-zero number is stored as 1, and the comparison is made on that stored state: 5 on an
    // empty box gives 1 and a click, -1 on a ticked box is still "on" and gives none.
    const Case cases[] = {
        {"tick", 0, 1, 1, 1},
        {"untick", 1, 0, 0, 1},
        {"tick a ticked box", 1, 1, 1, 0},
        {"untick an unticked box", 0, 0, 0, 0},
        // A setting read from the file may hold any non-zero number for "on".
        {"non-zero ticks", 0, 5, 1, 1},
        {"non-zero on a ticked box", 1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form("frmTest", "Test", 3000, 2000);
        CheckBox box(form, "chkTest");
        box.setValue(c.initial);
        int clicks = 0;
        // Starts at -1, which is no state of the box, so a handler that did not run cannot pass
        // for one that read 0.
        int seen = -1;
        box.onClick = [&] {
            ++clicks;
            seen = box.value();
        };
        box.setValue(c.set);
        EXPECT_EQ(box.value(), c.wantValue);
        EXPECT_EQ(clicks, c.wantClicks);
        // The click handling reads the state it is reacting to.
        if (c.wantClicks) {
            // Proves that the new value is stored before the handler runs.
            EXPECT_EQ(seen, c.wantValue);
        }
    }
}

// A user's click always changes the state, so it always runs the handler: from 0 the box goes to
// 1, 0 and 1.
TEST(CheckBox, UserClickTogglesAndRunsClick) {
    Form form("frmTest", "Test", 3000, 2000);
    CheckBox box(form, "chkTest");
    std::vector<int> seen;
    box.onClick = [&] { seen.push_back(box.value()); };
    box.userClick();
    box.userClick();
    box.userClick();
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(box.value(), 1);
}

// ---------------------------------------------------------------------------
// Option buttons

struct OptionGroup {
    // One named array of option buttons with a click counter for each. The handlers hold a pointer
    // to this object, so it must stay where it was built.
    ControlArray<OptionButton> buttons;
    std::vector<int> clicks;
    // The index is captured by value, so each handler keeps its own button's number after the loop
    // has gone on.
    OptionGroup(Form& form, const std::string& name, int count) : buttons(form, name, count), clicks(size_t(count)) {
        for (int i = 0; i < count; ++i) buttons[i].onClick = [this, i] { ++clicks[size_t(i)]; };
    }
    std::vector<bool> values() {
        std::vector<bool> v;
        for (auto& b : buttons) v.push_back(b->value());
        return v;
    }
};

// Follows one group through a whole life: select, switch, select again, clear and select from
// nothing. The counters are never reset, so each expected list also shows that the step before it
// ran no extra click.
TEST(OptionButton, SelectingOneClearsTheOthersAndRunsOnlyItsOwnClick) {
    Form form("frmTest", "Test", 3000, 2000);
    OptionGroup fetch(form, "OptFetch", 3);

    fetch.buttons[1].setValue(true);
    EXPECT_EQ(fetch.values(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(fetch.clicks, (std::vector<int>{0, 1, 0}));

    // The button that loses its selection runs nothing.
    fetch.buttons[2].userClick();
    EXPECT_EQ(fetch.values(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(fetch.clicks, (std::vector<int>{0, 1, 1}));

    // Selecting the selected one, by code or by the user, changes nothing.
    fetch.buttons[2].setValue(true);
    fetch.buttons[2].userClick();
    EXPECT_EQ(fetch.clicks, (std::vector<int>{0, 1, 1}));

    // Clearing from code leaves the group without a selection and runs nothing.
    fetch.buttons[2].setValue(false);
    EXPECT_EQ(fetch.values(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(fetch.clicks, (std::vector<int>{0, 1, 1}));

    // A group with nothing selected takes a new selection like any other; only button 0 counts a
    // click.
    fetch.buttons[0].setValue(true);
    EXPECT_EQ(fetch.values(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(fetch.clicks, (std::vector<int>{1, 1, 1}));
}

// The old button must be cleared before the new one's handler runs, because a handler may read the
// whole group to find out which choice holds.
TEST(OptionButton, ClickHandlingSeesTheGroupAlreadySwitched) {
    Form form("frmTest", "Test", 3000, 2000);
    ControlArray<OptionButton> opt(form, "OptStartupDir", 2);
    opt[0].setValue(true);
    // Empty at first, so the comparison also fails if the handler never ran.
    std::vector<bool> seen;
    opt[1].onClick = [&] { seen = {opt[0].value(), opt[1].value()}; };
    opt[1].userClick();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// The container alone does not make a group. Both arrays end up in the same tab control, and only
// their names keep them apart.
TEST(OptionButton, TwoArraysInOneContainerDoNotInterfere) {
    Form form("frmTest", "Test", 3000, 2000);
    // As in the preferences dialog: both arrays sit on the same tab panel.
    TabPanel tabs(form, "TabPrefs");
    OptionGroup startup(form, "OptStartupDir", 2);
    OptionGroup fetch(form, "OptFetch", 3);
    for (auto& b : startup.buttons) b->setContainer(tabs, 0);
    for (auto& b : fetch.buttons) b->setContainer(tabs, 3);

    startup.buttons[1].setValue(true);
    fetch.buttons[0].setValue(true);
    fetch.buttons[2].setValue(true);
    EXPECT_EQ(startup.values(), (std::vector<bool>{false, true}));
    EXPECT_EQ(fetch.values(), (std::vector<bool>{false, false, true}));

    // Switching in the first array leaves button 2 of the second selected, and the second's
    // counters at 1, 0 and 1 from its own two selections.
    startup.buttons[0].userClick();
    EXPECT_EQ(startup.values(), (std::vector<bool>{true, false}));
    EXPECT_EQ(fetch.values(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(startup.clicks, (std::vector<int>{1, 1}));
    EXPECT_EQ(fetch.clicks, (std::vector<int>{1, 0, 1}));
}

// The other half of the rule: an equal name does not join buttons that sit in different
// containers, so both stay selected.
TEST(OptionButton, SameNameInAnotherContainerIsAnotherGroup) {
    Form form("frmTest", "Test", 3000, 2000);
    Frame left(form, "FrameLeft");
    Frame right(form, "FrameRight");
    OptionButton a(form, "OptSide", 0);
    OptionButton b(form, "OptSide", 1);
    a.setContainer(left);
    b.setContainer(right);
    a.setValue(true);
    b.setValue(true);
    EXPECT_TRUE(a.value());
    EXPECT_TRUE(b.value());
}

// ---------------------------------------------------------------------------
// Combo box

struct ComboFixture {
    // The form is declared before the combo box that is built on it, so it also outlives it.
    Form form{"frmTest", "Test", 3000, 2000};
    ComboBox combo{form, "cmbFile1Pattern"};
    int clicks = 0;
    int changes = 0;
    std::vector<std::string> textAtChange;
    // The entries go in before the handlers are attached, so filling the list counts neither as a
    // click nor as a change.
    ComboFixture() {
        for (const char* p : {"*.*", "*.TXT", "*.EXE;*.COM;*.BAT"}) combo.addItem(p);
        combo.onClick = [this] { ++clicks; };
        combo.onChange = [this] {
            ++changes;
            textAtChange.push_back(combo.text());
        };
    }
};

// Code and user take the same path here: the text is set to the chosen entry first, then the click
// runs, so a handler can use text() directly.
TEST(ComboBox, ChoosingAnEntryOrSettingListIndexClicksWithTheEntryAsText) {
    ComboFixture f;
    std::string textAtClick;
    // Replaces the fixture's handler for this test and therefore has to keep the count itself.
    f.combo.onClick = [&] {
        ++f.clicks;
        textAtClick = f.combo.text();
    };

    f.combo.setListIndex(0);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(textAtClick, "*.*");
    EXPECT_EQ(f.combo.listIndex(), 0);

    f.combo.userChoose(2);
    EXPECT_EQ(f.clicks, 2);
    EXPECT_EQ(textAtClick, "*.EXE;*.COM;*.BAT");
    EXPECT_EQ(f.combo.text(), "*.EXE;*.COM;*.BAT");
    EXPECT_EQ(f.combo.listIndex(), 2);

    // An index past the list is refused.
    f.combo.setListIndex(3);
    EXPECT_EQ(f.clicks, 2);
    EXPECT_EQ(f.combo.listIndex(), 2);
    EXPECT_EQ(f.combo.text(), "*.EXE;*.COM;*.BAT");
}

// A pattern takes effect while it is typed, so each step from "*" to "*.TXT" must be reported with
// the text of that step.
TEST(ComboBox, EveryEditOfTheTextFiresChange) {
    ComboFixture f;
    for (const char* t : {"*", "*.", "*.T", "*.TX", "*.TXT"}) f.combo.userEdit(t);
    EXPECT_EQ(f.textAtChange, (std::vector<std::string>{"*", "*.", "*.T", "*.TX", "*.TXT"}));
    // The last text typed equals an entry of the list, yet typing it is not choosing it: no click.
    EXPECT_EQ(f.clicks, 0);

    // An edit that leaves the text as it is fires nothing.
    f.combo.userEdit("*.TXT");
    f.combo.setText("*.TXT");
    EXPECT_EQ(f.changes, 5);

    // Clearing the text from code is a real change and counts as the sixth one.
    f.combo.setText("");
    EXPECT_EQ(f.changes, 6);
    EXPECT_EQ(f.combo.text(), "");
}

// Once the text differs from the entry, the index must drop to -1. If it stayed at 1, choosing
// entry 1 again could be taken for no change and the text would not come back.
TEST(ComboBox, TypingAwayFromTheChosenEntryLeavesNoEntryChosen) {
    ComboFixture f;
    f.combo.setListIndex(1);
    f.combo.userEdit("*.TX");
    EXPECT_EQ(f.combo.listIndex(), -1);
    // Choosing the same entry again restores it and clicks again.
    f.combo.userChoose(1);
    EXPECT_EQ(f.combo.listIndex(), 1);
    EXPECT_EQ(f.combo.text(), "*.TXT");
    EXPECT_EQ(f.clicks, 2);
}

// ---------------------------------------------------------------------------
// List box

TEST(ListBox, AddInsertAndRemoveKeepTheHighlightOnTheSameRow) {
    // The highlight belongs to the row's content, not to its number. With C at index 2, inserting
    // at 2 pushes C to 3, inserting at 3 leaves it at 2, and removing row 0 brings it to 1.
    struct Case {
        const char* what;
        std::function<void(ListBox&)> edit;
        int wantIndex;
        const char* wantText;  // nullptr: no row highlighted
    };
    // Every case starts from A B C D with C highlighted (index 2).
    const Case cases[] = {
        {"append", [](ListBox& l) { l.addItem("E"); }, 2, "C"},
        {"insert at the top", [](ListBox& l) { l.addItem("X", 0); }, 3, "C"},
        {"insert before the highlighted row", [](ListBox& l) { l.addItem("X", 2); }, 3, "C"},
        {"insert after the highlighted row", [](ListBox& l) { l.addItem("X", 3); }, 2, "C"},
        {"insert at the end", [](ListBox& l) { l.addItem("X", 4); }, 2, "C"},
        {"remove above", [](ListBox& l) { l.removeItem(0); }, 1, "C"},
        {"remove below", [](ListBox& l) { l.removeItem(3); }, 2, "C"},
        {"remove the highlighted row", [](ListBox& l) { l.removeItem(2); }, -1, nullptr},
        {"remove a row that is not there", [](ListBox& l) { l.removeItem(9); }, 2, "C"},
        {"clear", [](ListBox& l) { l.clear(); }, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form("frmTest", "Test", 3000, 2000);
        ListBox list(form, "ListExt");
        for (const char* t : {"A", "B", "C", "D"}) list.addItem(t);
        // Set before the handler is attached, so the count below covers only the edit.
        list.setListIndex(2);
        int clicks = 0;
        list.onClick = [&] { ++clicks; };
        c.edit(list);
        EXPECT_EQ(list.listIndex(), c.wantIndex);
        // With no row highlighted the index is -1, and there is no text to ask for.
        if (c.wantText) {
            EXPECT_EQ(list.list(list.listIndex()), c.wantText);
        }
        // Rows moving under the highlight is not a click.
        EXPECT_EQ(clicks, 0);
    }
}

// Code that repeats a selection must not set off the handler again, but a user who clicks the same
// row expects a reaction.
TEST(ListBox, SetListIndexClicksOnlyOnAChangeAndTheUsersClickAlways) {
    Form form("frmTest", "Test", 3000, 2000);
    ListBox list(form, "ListExt");
    for (const char* t : {"A", "B", "C"}) list.addItem(t);
    std::vector<int> seen;
    list.onClick = [&] { seen.push_back(list.listIndex()); };

    list.setListIndex(1);
    list.setListIndex(1);
    list.userClick(2);
    list.userClick(2);      // the row already highlighted: still a click
    list.setListIndex(2);   // from code, no change: none
    list.setListIndex(3);   // past the end: refused
    list.setListIndex(-2);  // refused
    // -1 is a valid index meaning "no row": it is accepted and runs a click as any other change
    // does, while -2 and 3 are refused without one.
    list.setListIndex(-1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, -1}));
    EXPECT_EQ(list.listIndex(), -1);
}

// The first double click moves the highlight, so a click comes before it; on the second the row is
// already highlighted and only the double click is reported.
TEST(ListBox, DoubleClickHighlightsTheRowAndFires) {
    Form form("frmTest", "Test", 3000, 2000);
    ListBox list(form, "ListExt");
    for (const char* t : {"A", "B", "C"}) list.addItem(t);
    std::vector<std::string> events;
    list.onClick = [&] { events.push_back("click " + std::to_string(list.listIndex())); };
    list.onDblClick = [&] { events.push_back("dbl " + std::to_string(list.listIndex())); };
    list.userDoubleClick(1);
    list.userDoubleClick(1);
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "dbl 1", "dbl 1"}));
}

// ---------------------------------------------------------------------------
// Drive, directory and file lists on a temporary drive tree

class DriveTreeTest : public ::testing::Test {
protected:
    // The order matters: the file system is built from the tree's drive table, so the tree has to
    // come first and go last. The controls are locals of the tests and are gone before any of
    // these.
    test::DriveTree tree{'C', 'D'};
    FileSystem fs{tree.table()};
    Form form{"frmTest", "Test", 9000, 6000};
};

using DriveListTest = DriveTreeTest;

// Only the drive letter decides, in either case and with any label or backslash behind it. Setting
// the drive already shown must stay silent, since a handler may itself set the drive again.
TEST_F(DriveListTest, ChangeFiresOnlyForAnotherDrive) {
    DriveList drive(form, "Drive1", fs);
    ASSERT_TRUE(drive.setDrive("C:").ok());
    std::vector<std::string> seen;
    drive.onChange = [&] { seen.push_back(drive.drive()); };

    // The same drive, however it is written, does nothing.
    for (const char* same : {"C:", "c:", "C:\\", "c: [some other label]", "C"}) {
        EXPECT_TRUE(drive.setDrive(same).ok()) << same;
    }
    EXPECT_TRUE(seen.empty());

    ASSERT_TRUE(drive.setDrive("d: [whatever]").ok());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].substr(0, 2), "d:");
    // The drive's text is exactly the text of the highlighted entry, so either can be used to find
    // the other.
    EXPECT_EQ(drive.list(drive.listIndex()), drive.drive());

    // The user's choice goes by row; C is the first of the two drives.
    ASSERT_TRUE(drive.userChoose(0).ok());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].substr(0, 2), "c:");
}

// A refused drive returns a reason that can be shown, keeps the old drive and runs no handler. An
// empty text is refused too, not taken as "leave it as it is".
TEST_F(DriveListTest, UnknownDriveIsRefusedAndNothingChanges) {
    DriveList drive(form, "Drive1", fs);
    ASSERT_TRUE(drive.setDrive("D:").ok());
    int changes = 0;
    drive.onChange = [&] { ++changes; };
    for (const char* bad : {"Q:", "q: [gone]", ""}) {
        Status s = drive.setDrive(bad);
        EXPECT_FALSE(s.ok()) << bad;
        EXPECT_FALSE(s.error().reason.empty()) << bad;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(drive.drive().substr(0, 2), "d:");
}

// The text read back comes from the list's own entry and not from what was passed in, so two lists
// on one drive can be compared by their text.
TEST_F(DriveListTest, TwoListsOnTheSameDriveReadTheSameText) {
    DriveList left(form, "Drive1", fs);
    DriveList right(form, "Drive2", fs);
    ASSERT_TRUE(left.setDrive("D:").ok());
    ASSERT_TRUE(right.setDrive("d: [typed label]").ok());
    EXPECT_EQ(left.drive(), right.drive());
    EXPECT_EQ(left.drive().substr(0, 2), "d:");
    // A full path is accepted as well; only its drive counts.
    ASSERT_TRUE(right.setDrive("C:\\WORK").ok());
    EXPECT_NE(left.drive(), right.drive());
    EXPECT_EQ(right.drive().substr(0, 2), "c:");
}

class DirListTest : public DriveTreeTest {
protected:
    // The names mix upper and lower case on purpose, to test sorting and on-disk spelling, and
    // NOTES.TXT is a file that must never turn up among the directories.
    void SetUp() override {
        tree.mkdir("C:\\WORK\\SUB1\\DEEP");
        tree.mkdir("C:\\WORK\\Sub2");
        tree.mkdir("C:\\WORK\\alpha");
        tree.writeFile("C:\\WORK\\NOTES.TXT", "not a directory");
        tree.mkdir("C:\\Projects\\Korvo");
        tree.mkdir("D:\\DATA\\IN");
    }
    // Walks all valid indexes: from -depth(), the root, through -1, the open directory, to the
    // subdirectories from 0 on. Each line carries its index, so a shifted list does not compare
    // equal.
    std::vector<std::string> entries(const DirList& d) {
        std::vector<std::string> out;
        for (int i = -d.depth(); i < d.listCount(); ++i) out.push_back(std::to_string(i) + " " + d.list(i));
        return out;
    }
};

// Negative indexes count back from the open directory. For C:\WORK\SUB1 the depth is 3, so -3 is
// the root, -2 is C:\WORK and -1 is the directory itself.
TEST_F(DirListTest, ListRunsFromTheRootThroughTheOpenDirectoryToItsSubdirectories) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK\\SUB1").ok());
    EXPECT_EQ(entries(dir), (Names{"-3 C:\\", "-2 C:\\WORK", "-1 C:\\WORK\\SUB1", "0 C:\\WORK\\SUB1\\DEEP"}));
    EXPECT_EQ(dir.list(-1), dir.path());

    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    // Subdirectories sorted without regard to case; the file is not one.
    EXPECT_EQ(entries(dir), (Names{"-2 C:\\", "-1 C:\\WORK", "0 C:\\WORK\\alpha", "1 C:\\WORK\\SUB1", "2 C:\\WORK\\Sub2"}));
    EXPECT_EQ(dir.listCount(), 3);

    // At the root no second backslash comes between the root and a name.
    ASSERT_TRUE(dir.setPath("C:\\").ok());
    EXPECT_EQ(entries(dir), (Names{"-1 C:\\", "0 C:\\Projects", "1 C:\\WORK"}));

    ASSERT_TRUE(dir.setPath("C:\\WORK\\SUB1\\DEEP").ok());
    // A directory without subdirectories still has its ancestors: four levels deep, the root is at
    // -4.
    EXPECT_EQ(dir.listCount(), 0);
    EXPECT_EQ(dir.list(-4), "C:\\");
}

TEST_F(DirListTest, PathIsTheOnDiskSpellingWithABackslashOnlyAtTheRoot) {
    struct Case {
        const char* typed;
        const char* want;
    };
    // The last cases resolve dots in the text: ".." goes up one level, "." stays, and ".." at the
    // root stays at the root, so C:\..\..\WORK is C:\WORK.
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"c:\\", "C:\\"},
        {"C:\\WORK\\", "C:\\WORK"},
        {"c:\\work", "C:\\WORK"},
        {"C:\\WORK\\SUB2", "C:\\WORK\\Sub2"},
        {"c:\\PROJECTS\\korvo", "C:\\Projects\\Korvo"},
        {"C:\\WORK\\SUB1\\..\\Sub2\\.", "C:\\WORK\\Sub2"},
        {"C:\\..\\..\\WORK", "C:\\WORK"},
        {"D:\\DATA\\IN\\", "D:\\DATA\\IN"},
        {"d:\\", "D:\\"},
    };
    for (const Case& c : cases) {
        // A new list for each case, so no result depends on the path set before.
        DirList dir(form, "Dir1", fs);
        ASSERT_TRUE(dir.setPath(c.typed).ok()) << c.typed;
        EXPECT_EQ(dir.path(), c.want) << c.typed;
    }
}

// Directories are compared after they are resolved, so another spelling of the open one is no
// change.
TEST_F(DirListTest, ChangeFiresWhenTheOpenDirectoryChanges) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    std::vector<std::string> seen;
    dir.onChange = [&] { seen.push_back(dir.path() + " " + std::to_string(dir.listCount())); };

    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    ASSERT_TRUE(dir.setPath("c:\\Work\\").ok());
    EXPECT_TRUE(seen.empty()) << "the same directory is no change";

    // The handler sees the new directory's entries, not the old ones.
    ASSERT_TRUE(dir.setPath("C:\\WORK\\SUB1").ok());
    // With C:\WORK\SUB1 open, -3 is the root. From there row 0 is Projects, which sorts before
    // WORK and holds one directory, hence the "C:\Projects 1" at the end.
    ASSERT_TRUE(dir.userDoubleClick(-3).ok());  // the root
    ASSERT_TRUE(dir.userDoubleClick(0).ok());   // C:\Projects
    EXPECT_EQ(seen, (Names{"C:\\WORK\\SUB1 1", "C:\\ 2", "C:\\Projects 1"}));
}

// A drive without a path means that drive's current directory, not its root. The text of a drive
// list, label included, must work the same way, because it can be passed straight to setPath().
TEST_F(DirListTest, DriveTextOpensThatDrivesCurrentDirectory) {
    fs.drives().setCurrentDir('D', "D:\\DATA");
    DriveList drive(form, "Drive1", fs);
    ASSERT_TRUE(drive.setDrive("D:").ok());
    for (std::string typed : {std::string("D:"), std::string("d:"), drive.drive()}) {
        DirList dir(form, "Dir1", fs);
        // Opened before the handler is attached, so the single change counted is the move to the
        // other drive.
        ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
        int changes = 0;
        dir.onChange = [&] { ++changes; };
        ASSERT_TRUE(dir.setPath(typed).ok()) << typed;
        EXPECT_EQ(dir.path(), "D:\\DATA") << typed;
        EXPECT_EQ(changes, 1) << typed;
    }
    // A drive whose current directory is its root.
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:").ok());
    EXPECT_EQ(dir.path(), "C:\\");
}

// A refused path must leave everything as it was: path, entries and highlight. The cases are a
// missing name, a missing parent, a file, and an unknown drive with and without a root.
TEST_F(DirListTest, MissingDirectoryIsRefusedAndNothingChanges) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    // Moves the highlight off its resting place at -1, so that the check below can tell "kept"
    // from "reset".
    dir.userClick(1);
    int changes = 0;
    dir.onChange = [&] { ++changes; };
    const std::vector<std::string> before = entries(dir);
    for (const char* bad : {"C:\\NOPE", "C:\\WORK\\NOPE\\DEEPER", "C:\\WORK\\NOTES.TXT", "Q:\\", "Q:"}) {
        Status s = dir.setPath(bad);
        EXPECT_FALSE(s.ok()) << bad;
        if (!s.ok()) {
            EXPECT_FALSE(s.error().reason.empty()) << bad;
        }
        EXPECT_EQ(dir.path(), "C:\\WORK") << bad;
        EXPECT_EQ(entries(dir), before) << bad;
        EXPECT_EQ(dir.listIndex(), 1) << bad;
    }
    EXPECT_EQ(changes, 0);
}

// A click may land on an ancestor as well as on a subdirectory. It moves only the highlight;
// opening takes a double click.
TEST_F(DirListTest, ClickHighlightsAndFiresClickWithoutOpening) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK\\SUB1").ok());
    std::vector<int> clicks;
    int changes = 0;
    dir.onClick = [&] { clicks.push_back(dir.listIndex()); };
    dir.onChange = [&] { ++changes; };

    dir.userClick(0);
    dir.userClick(-2);
    dir.userClick(-1);
    EXPECT_EQ(clicks, (std::vector<int>{0, -2, -1}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dir.path(), "C:\\WORK\\SUB1");

    // Opening another directory highlights the open directory again.
    dir.userClick(0);
    ASSERT_TRUE(dir.userDoubleClick(0).ok());
    EXPECT_EQ(dir.path(), "C:\\WORK\\SUB1\\DEEP");
    // The old index 0 would mean another directory in the new list, so the highlight goes back to
    // -1, the open directory.
    EXPECT_EQ(dir.listIndex(), -1);
}

// Reading again is not opening: the entries are replaced, but the path is the same, so no change
// is reported.
TEST_F(DirListTest, RefreshReadsTheSubdirectoriesAgain) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    int changes = 0;
    dir.onChange = [&] { ++changes; };
    tree.mkdir("C:\\WORK\\NEW");
    ASSERT_EQ(::rmdir(tree.hostPath("C:\\WORK\\alpha").c_str()), 0);
    EXPECT_EQ(dir.listCount(), 3) << "the list holds what it read until told to read again";

    ASSERT_TRUE(dir.refresh().ok());
    // One directory has gone and one has come, so the count is 3 before and after; only the names
    // show that the disk was read.
    EXPECT_EQ(entries(dir), (Names{"-2 C:\\", "-1 C:\\WORK", "0 C:\\WORK\\NEW", "1 C:\\WORK\\SUB1", "2 C:\\WORK\\Sub2"}));
    EXPECT_EQ(changes, 0);
}

// The failure takes two ways, the returned status and onError with the full path that could not be
// opened, so a form can report it without looking at the status.
TEST_F(DirListTest, ADoubleClickThatCannotOpenGoesToOnErrorForTheForm) {
    DirList dir(form, "Dir1", fs);
    ASSERT_TRUE(dir.setPath("C:\\WORK").ok());
    std::vector<std::string> errors;
    dir.onError = [&](const std::string& failed, const Error& e) { errors.push_back(failed + ": " + e.reason); };
    // Looks the row up by name, so the test does not depend on where "alpha" sorts.
    int gone = -1;
    for (int i = 0; i < dir.listCount(); ++i)
        if (dir.entryName(i) == "alpha") gone = i;
    ASSERT_GE(gone, 0);
    ASSERT_EQ(::rmdir(tree.hostPath("C:\\WORK\\alpha").c_str()), 0);
    const std::vector<std::string> before = entries(dir);

    // Puts the highlight on the row that is about to fail; without it the check for -1 below would
    // prove nothing.
    dir.userClick(gone);
    EXPECT_FALSE(dir.userDoubleClick(gone).ok());
    EXPECT_EQ(errors, Names{"C:\\WORK\\alpha: " + Error::fromErrno(ENOENT).reason});
    EXPECT_EQ(dir.listIndex(), -1) << "the highlight is back on the open directory";
    EXPECT_EQ(entries(dir), before);
    // What opens, and what is no entry at all, reports nothing.
    EXPECT_TRUE(dir.userDoubleClick(dir.listCount()).ok());
    // With C:\WORK open, -2 is the root. It opens, so the error count stays at the one from
    // before.
    EXPECT_TRUE(dir.userDoubleClick(-2).ok());
    EXPECT_EQ(dir.path(), "C:\\");
    EXPECT_EQ(errors.size(), 1u);
}

class FileListTest : public DriveTreeTest {
protected:
    // Each file stands for one filter: b.txt for the case of patterns, .hidden.txt for hidden
    // names and RO.TXT for read-only. SUBDIR.TXT is a directory whose name fits "*.TXT" and must
    // still not be listed.
    void SetUp() override {
        tree.writeFile("C:\\DIR\\A.TXT", "aaaa");
        tree.writeFile("C:\\DIR\\b.txt", "bb");
        tree.writeFile("C:\\DIR\\C.DOC", "c");
        tree.writeFile("C:\\DIR\\.hidden.txt", "h");
        tree.writeFile("C:\\DIR\\RO.TXT", "r");
        tree.setReadOnly("C:\\DIR\\RO.TXT", true);
        tree.mkdir("C:\\DIR\\SUBDIR.TXT");
        tree.writeFile("D:\\OTHER\\X.TXT", "x");
    }
    static Names names(const FileList& f) {
        Names out;
        for (int i = 0; i < f.listCount(); ++i) out.push_back(f.list(i));
        return out;
    }
    // Selects two files and makes one current, so a re-listing has something to clear.
    static void select(FileList& f) {
        // The assertion leaves only this helper when it fails, not the test that called it; it
        // keeps the lines below from working on rows that do not exist.
        ASSERT_GE(f.listCount(), 2);
        f.setSelected(0, true);
        f.setSelected(1, true);
        f.setListIndex(1);
    }
};

TEST_F(FileListTest, ListsTheMatchingFilesOfItsPath) {
    FileList files(form, "File1", fs);
    // Without a path the list is empty, not filled from some default directory.
    EXPECT_EQ(files.listCount(), 0);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    // Read-only shown, hidden not, by default; directories never.
    EXPECT_EQ(names(files), (Names{"A.TXT", "b.txt", "C.DOC", "RO.TXT"}));
    // The size belongs to the listed row: A.TXT holds the four bytes "aaaa".
    EXPECT_EQ(files.listedSize(0), 4u);
    EXPECT_EQ(files.listIndex(), -1);
    EXPECT_EQ(files.selectedCount(), 0);
}

// Row numbers mean other files after a new listing, so marks and the current entry must go with
// the old one, even when the same files come back.
TEST_F(FileListTest, EveryChangeRelistsAtOnceAndClearsTheSelection) {
    struct Case {
        const char* what;
        std::function<void(FileList&)> change;
        Names want;
    };
    // A pattern is matched against the whole name, so "*.T" finds nothing on the way to "*.TXT".
    // Several patterns are parted by semicolons, the blank after one is ignored, and case does not
    // count: "*.DOC; b*" gives b.txt and C.DOC.
    const Case cases[] = {
        {"pattern", [](FileList& f) { f.setPattern("*.txt"); }, {"A.TXT", "b.txt", "RO.TXT"}},
        {"pattern list", [](FileList& f) { f.setPattern("*.DOC; b*"); }, {"b.txt", "C.DOC"}},
        {"unfinished pattern", [](FileList& f) { f.setPattern("*.T"); }, {}},
        {"same pattern again", [](FileList& f) { f.setPattern("*.*"); }, {"A.TXT", "b.txt", "C.DOC", "RO.TXT"}},
        {"read-only off", [](FileList& f) { f.setShowReadOnly(false); }, {"A.TXT", "b.txt", "C.DOC"}},
        {"hidden on", [](FileList& f) { f.setShowHidden(true); },
         {".hidden.txt", "A.TXT", "b.txt", "C.DOC", "RO.TXT"}},
        {"path", [](FileList& f) { ASSERT_TRUE(f.setPath("D:\\OTHER").ok()); }, {"X.TXT"}},
        {"refresh", [](FileList& f) { ASSERT_TRUE(f.refresh().ok()); }, {"A.TXT", "b.txt", "C.DOC", "RO.TXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileList files(form, "File1", fs);
        ASSERT_TRUE(files.setPath("C:\\DIR").ok());
        // Done before the change, so the checks for an empty selection have something to find if
        // it was not cleared.
        select(files);
        c.change(files);
        EXPECT_EQ(names(files), c.want);
        EXPECT_EQ(files.selectedCount(), 0);
        EXPECT_EQ(files.listIndex(), -1);
        for (int i = 0; i < files.listCount(); ++i) EXPECT_FALSE(files.selected(i)) << i;
    }
}

// The list is a snapshot. A new file shows up only when a pattern, a path, a filter or refresh()
// makes it read again.
TEST_F(FileListTest, ReadsTheDiskOnEveryChangeButNotOtherwise) {
    FileList files(form, "File1", fs);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    tree.writeFile("C:\\DIR\\NEW.TXT");
    EXPECT_EQ(files.listCount(), 4);
    files.setPattern("*.TXT");
    EXPECT_EQ(names(files), (Names{"A.TXT", "b.txt", "NEW.TXT", "RO.TXT"}));

    ASSERT_EQ(::unlink(tree.hostPath("C:\\DIR\\A.TXT").c_str()), 0);
    ASSERT_TRUE(files.refresh().ok());
    EXPECT_EQ(names(files), (Names{"b.txt", "NEW.TXT", "RO.TXT"}));

    // A filter set to what it already is lists nothing again.
    tree.writeFile("C:\\DIR\\LATE.TXT");
    // All three filters already have these values. LATE.TXT would appear if one of them listed
    // again; it does not, unlike with setPattern(), which clears the selection even when given the
    // same pattern.
    files.setShowReadOnly(true);
    files.setShowHidden(false);
    files.setShowSystem(false);
    EXPECT_EQ(names(files), (Names{"b.txt", "NEW.TXT", "RO.TXT"}));
}

TEST_F(FileListTest, SystemFilter) {
    tree.writeFile("C:\\DIR\\SYS.TXT", "s");
    // The attribute needs extended attributes on the host, which not every file system offers. The
    // test is then skipped with the reason, not failed.
    Status s = fs.setAttr("C:\\DIR\\SYS.TXT", AttrSystem);
    if (!s.ok()) GTEST_SKIP() << "this file system stores no extended attributes: " << s.error().reason;
    FileList files(form, "File1", fs);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    EXPECT_EQ(names(files), (Names{"A.TXT", "b.txt", "C.DOC", "RO.TXT"}));
    // Selected before the filter changes, to show that this filter clears the selection like the
    // others do.
    select(files);
    files.setShowSystem(true);
    EXPECT_EQ(names(files), (Names{"A.TXT", "b.txt", "C.DOC", "RO.TXT", "SYS.TXT"}));
    EXPECT_EQ(files.selectedCount(), 0);
    EXPECT_EQ(files.listIndex(), -1);
}

// Other than the directory list, which keeps its old path on failure, the file list is emptied:
// rows of the old directory must not stand under a path that could not be read. lastListing()
// holds the error until a listing succeeds.
TEST_F(FileListTest, MissingDirectoryListsNothingAndKeepsTheError) {
    FileList files(form, "File1", fs);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    select(files);
    Status s = files.setPath("C:\\GONE");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(files.lastListing().ok());
    EXPECT_EQ(files.listCount(), 0);
    EXPECT_EQ(files.selectedCount(), 0);
    EXPECT_EQ(files.listIndex(), -1);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    EXPECT_TRUE(files.lastListing().ok());
}

TEST_F(FileListTest, SeveralFilesCanBeSelected) {
    FileList files(form, "File1", fs);
    ASSERT_TRUE(files.setPath("C:\\DIR").ok());
    // Draws the selection as one character for each row, x for selected, so a whole state compares
    // in one line.
    auto marks = [&] {
        std::string m;
        for (int i = 0; i < files.listCount(); ++i) m += files.selected(i) ? 'x' : '.';
        return m;
    };

    files.setSelected(0, true);
    files.setSelected(2, true);
    files.setSelected(2, true);
    files.setSelected(7, true);   // no such row
    files.setSelected(-1, true);  // no such row
    // Selecting row 2 twice counts once, and rows 7 and -1 do not exist in a list of four, so two
    // marks are left.
    EXPECT_EQ(marks(), "x.x.");
    EXPECT_EQ(files.selectedCount(), 2);

    EXPECT_EQ(files.listIndex(), 2) << "the entry selected last from code is the current one";
    files.setSelected(0, false);
    EXPECT_EQ(marks(), "..x.");
    EXPECT_EQ(files.listIndex(), 2) << "deselecting leaves the current entry";

    // Removes the current entry first, so that the 3 expected below can only come from
    // setAllSelected().
    files.setListIndex(-1);
    files.setAllSelected(true);
    EXPECT_EQ(marks(), "xxxx");
    EXPECT_EQ(files.selectedCount(), 4);
    EXPECT_EQ(files.listIndex(), 3) << "Tag All leaves a current entry for the commands";
    files.setAllSelected(false);
    EXPECT_EQ(marks(), "....");

    // A selection shorter than the list leaves the rest unselected.
    files.setSelection({0, 1});
    EXPECT_EQ(marks(), ".x..");
    // Six marks for four rows: the surplus is ignored.
    files.setSelection({1, 1, 1, 1, 1, 1});
    EXPECT_EQ(marks(), "xxxx");
    EXPECT_EQ(files.selectedCount(), 4);

    // Selection and current entry are independent.
    files.setListIndex(3);
    // Clearing all marks does not touch the current entry, so a row can be current without being
    // selected.
    files.setAllSelected(false);
    EXPECT_EQ(files.listIndex(), 3);
    files.setListIndex(4);  // past the end: refused
    EXPECT_EQ(files.listIndex(), 3);
}

TEST_F(FileListTest, MouseEventsFireTheirHandlers) {
    FileList files(form, "File1", fs);
    std::vector<std::string> events;
    // Without a handler the event must simply pass.
    files.mouseDown();  // no handlers yet: nothing to run, nothing breaks
    files.onMouseDown = [&] { events.push_back("down"); };
    files.onMouseUp = [&] { events.push_back("up"); };
    files.onDblClick = [&] { events.push_back("dbl"); };
    files.mouseDown();
    files.mouseUp();
    files.doubleClick();
    files.mouseUp();
    EXPECT_EQ(events, (Names{"down", "up", "dbl", "up"}));
}

// ---------------------------------------------------------------------------
// Menu

TEST(Menu, ChooseRunsClickOnlyForAnEnabledVisibleItem) {
    // The items get the indexes 0 to 4 in the order they are added, the separator taking 1. Only
    // Copy and Delete can be chosen at first: Move is disabled and Pack is invisible.
    Form form("frmTest", "Test", 3000, 2000);
    Menu menu(form, "mnuLeft", "&Left Window", "mnuLeftItem");
    menu.add("&Copy", "F5");
    menu.add("-");
    menu.add("&Move", "F6", /*enabled=*/false);
    menu.add("&Pack", "", /*enabled=*/true, /*visible=*/false);
    menu.add("&Delete", "F8");
    std::vector<int> chosen;
    menu.onClick = [&](int i) { chosen.push_back(i); };

    // Runs one index past both ends, so -1 and count() are shown to be harmless too.
    for (int i = -1; i <= menu.count(); ++i) menu.choose(i);
    EXPECT_EQ(chosen, (std::vector<int>{0, 4}));

    // Separators keep their index, so the items after them keep theirs.
    menu.setEnabled(2, true);
    menu.setVisible(3, true);
    menu.setEnabled(4, false);
    chosen.clear();
    // Now Move and Pack can be chosen and Delete cannot. The separator at 1 stays silent, though
    // nothing disabled it.
    for (int i = 0; i < menu.count(); ++i) menu.choose(i);
    EXPECT_EQ(chosen, (std::vector<int>{0, 2, 3}));
}

// ---------------------------------------------------------------------------
// Form

class CountingForm : public Form {
public:
    // Counts the calls of the two hooks, which a test cannot see from outside because they are
    // protected.
    CountingForm() : Form("frmCounting", "Counting", 4800, 3600) {}
    int loads = 0, unloads = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Unload() override { ++unloads; }
};

// Keeps the notifications in the order they come and counts the form's farewell apart from them.
struct FormLog : FormObserver {
    std::vector<FormProp> changes;
    int destroyed = 0;
    void formChanged(Form&, FormProp what) override { changes.push_back(what); }
    void formDestroyed(Form&) override { ++destroyed; }
};

// Loading again is allowed and does nothing, so Form_Load may do work that must happen once.
TEST(Form, LoadRunsFormLoadOnceAndCloseUnloads) {
    CountingForm form;
    test::ScriptedUi ui;
    EXPECT_FALSE(form.loaded());
    form.load(ui);
    form.load(ui);
    EXPECT_TRUE(form.loaded());
    EXPECT_EQ(form.loads, 1);

    // Shown first, so that the close has a visible window to hide.
    form.setVisibleState(true);
    form.closeByUser();
    EXPECT_EQ(form.unloads, 1);
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.visible());
}

// A handler that throws is reported where the model runs it, in one box the
// window services see, and the program goes on with the next event.
class HandlerFailureTest : public DriveTreeTest {
protected:
    // The form must be loaded before a handler throws: that is when it gets the window services
    // that show the error box.
    HandlerFailureTest() { ui.load(form); }
    test::ScriptedUi ui;
};

TEST_F(HandlerFailureTest, EveryKindOfNotificationReportsAThrowFromItsHandlerAndGoesOn) {
    CommandButton button(form, "cmdGo");
    CheckBox check(form, "chkOn");
    DirList dir(form, "Dir1", fs);
    FileList files(form, "File1", fs);
    Menu menu(form, "mnuTest", "&Test", "mnuTestItem");
    menu.add("&Go");
    tree.mkdir("C:\\WORK");
    // Builds a handler that takes any arguments, so the same one fits the menu's onClick with its
    // index and the others that have none. It throws the given text, by which the box is matched
    // to its control.
    auto boom = [](const char* what) { return [what](auto&&...) { throw std::runtime_error(what); }; };
    button.onClick = boom("button");
    check.onClick = boom("check box");
    dir.onChange = boom("directory list");
    files.onMouseUp = boom("file list");
    menu.onClick = boom("menu");

    struct Case {
        // Serves as the trace label and as the expected box text at once, since each handler
        // throws its control's name.
        const char* text;
        std::function<void()> event;
    };
    const Case cases[] = {
        {"button", [&] { button.click(); }},
        {"check box", [&] { check.setValue(1); }},
        {"directory list", [&] { EXPECT_TRUE(dir.setPath("C:\\WORK").ok()); }},
        {"file list", [&] { files.mouseUp(); }},
        {"menu", [&] { menu.choose(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The box shows the exception's own text under the program's name.
        ui.expectMsgBox(c.text, MbCritical, "Korvo32");
        EXPECT_NO_THROW(c.event());
        ui.verifyAllShown();
    }
    // The models went on as if the handlers had returned.
    EXPECT_EQ(check.value(), 1);
    EXPECT_EQ(dir.path(), "C:\\WORK");
    // And the next event is handled as usual.
    int clicks = 0;
    // The throwing handler is replaced, to show that the button still runs what is attached to it.
    button.onClick = [&] { ++clicks; };
    button.click();
    EXPECT_EQ(clicks, 1);
}

// Ending the program travels as an exception too. The code that reports failing handlers must let
// this one through, or the program would show a box and carry on.
TEST_F(HandlerFailureTest, TheEndOfTheProgramPassesThroughUntouched) {
    CommandButton button(form, "cmdExit");
    button.onClick = [this] { ui.endProgram(3); };
    try {
        button.click();
        // Reached only if click() returned, which means the exception was swallowed on the way.
        ADD_FAILURE() << "the end did not come through";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 3);
    }
    EXPECT_TRUE(ui.idle());
}

TEST(Form, AFormLoadThatThrowsIsReportedAndTheFormIsLoaded) {
    struct Failing : Form {
        Failing() : Form("frmFailing", "Failing", 3000, 2000) {}
        void Form_Load() override { throw std::runtime_error("no settings today"); }
    } form;
    test::ScriptedUi ui;
    // Announced before the load, because Form_Load runs inside it. The form counts as loaded
    // afterwards, although its own loading code did not finish.
    ui.expectMsgBox("no settings today", MbCritical, "Korvo32");
    ui.load(form);
    EXPECT_TRUE(form.loaded());
}

// A form that was never loaded has no window services to show a box with, so the exception reaches
// the caller and is not lost.
TEST(Form, BeforeItsLoadAFormHasNobodyToTellAndTheErrorGoesOn) {
    Form form("frmTest", "Test", 3000, 2000);
    CommandButton button(form, "cmdGo");
    button.onClick = [] { throw std::runtime_error("early"); };
    EXPECT_THROW(button.click(), std::runtime_error);
}

// A window that puts a frame and a menu bar around the client area.
struct FramedWindow : FormLog {
    // Set by the test, and returned unchanged to the form when it asks how much the window adds to
    // its client area.
    Chrome around;
    Chrome chrome(const Form&) const override { return around; }
};

// Half the window is taken from half the screen, each rounded by itself: 15360 / 2 - 4801 / 2 is
// 7680 - 2400 = 5280, whereas halving the difference would give 5279.
TEST(Form, CentreOnHalvesScreenAndWholeWindowSeparately) {
    struct Case {
        int screenW, screenH, formW, formH;
        Chrome around;
        int wantLeft, wantTop;
    };
    const Case cases[] = {
        {15360, 11520, 4800, 3600, {}, 5280, 3960},
        // Odd sizes: each half is truncated on its own (7680 - 2400, 5760 - 1800).
        {15360, 11520, 4801, 3601, {}, 5280, 3960},
        {15361, 11521, 4800, 3600, {}, 5280, 3960},
        // A window larger than the screen starts above and left of it.
        {9000, 6000, 12000, 9000, {}, -1500, -1500},
        // Frame and menu bar count: 7680 - (4800 + 60) / 2, 5760 - (3600 + 660) / 2.
        {15360, 11520, 4800, 3600, {60, 660}, 5250, 3630},
    };
    for (const Case& c : cases) {
        Form form("frmTest", "Test", c.formW, c.formH);
        FramedWindow window;
        window.around = c.around;
        // The observer must be attached before centreOn(), which asks it for the frame and menu
        // bar to get the size of the whole window.
        form.setObserver(&window);
        form.centreOn(c.screenW, c.screenH);
        // The window is declared after the form and is destroyed first. Left attached, the form
        // would report its own end to an object that is already gone.
        form.setObserver(nullptr);
        EXPECT_EQ(form.left(), c.wantLeft) << c.screenW << "x" << c.screenH << " / " << c.formW << "x" << c.formH;
        EXPECT_EQ(form.top(), c.wantTop) << c.screenW << "x" << c.screenH << " / " << c.formW << "x" << c.formH;
    }
}

TEST(Form, MousePointerChangesNotifyTheObserver) {
    // Declared outside the block so that it outlives the form, whose destructor still reports to
    // it.
    FormLog log;
    {
        Form form("frmTest", "Test", 3000, 2000);
        form.setObserver(&log);
        form.setMousePointer(MousePointer::Hourglass);
        form.setMousePointer(MousePointer::Hourglass);
        EXPECT_EQ(form.mousePointer(), MousePointer::Hourglass);
        form.setMousePointer(MousePointer::Default);
        // Three calls but two entries: setting the hourglass a second time changes nothing and is
        // not reported.
        EXPECT_EQ(log.changes, (std::vector<FormProp>{FormProp::Pointer, FormProp::Pointer}));
    }
    EXPECT_EQ(log.destroyed, 1);
}

}  // namespace
}  // namespace k32
