// The scripted window services stand in for the user in every window test, so
// they must fail loudly on any box nobody asked for and on any box that never came.

#include "support/scriptedui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/form.h"

namespace k32::test {
namespace {

using Log = std::vector<std::string>;

// Expectations are consumed first in, first out, across both kinds of box. The last message box is
// queued without an answer and so returns IdOk.
TEST(ScriptedUi, BoxesAreAnsweredFromTheQueueInOrder) {
    ScriptedUi ui;
    ui.expectMsgBox("Copy A.TXT\rto C:\\\rAre you sure?", MbOkCancel | MbQuestion, "Copy", IdCancel);
    ui.expectInputBox("New name:", "Rename", "B.TXT");
    ui.expectMsgBox("Done", MbOkOnly, "Copy");
    EXPECT_FALSE(ui.idle());

    EXPECT_EQ(ui.msgBox("Copy A.TXT\rto C:\\\rAre you sure?", MbOkCancel | MbQuestion, "Copy"), IdCancel);
    // The scripted answer is returned; the default text "A.TXT" offered by the caller plays no
    // part.
    EXPECT_EQ(ui.inputBox("New name:", "Rename", "A.TXT"), "B.TXT");
    EXPECT_EQ(ui.msgBox("Done", MbOkOnly, "Copy"), IdOk);
    EXPECT_TRUE(ui.idle());
    EXPECT_EQ(ui.log(), (Log{"msgbox:Copy:Copy A.TXT\rto C:\\\rAre you sure?", "inputbox:Rename:New name:",
                             "msgbox:Copy:Done"}));
}

TEST(ScriptedUi, EmptyTitleMeansTheProgramsTitle) {
    struct Case {
        const char* expected;
        const char* shown;
    };
    // All four pairings must agree, because an empty title counts as "Korvo32" on either side of
    // the comparison and is also logged that way.
    const Case cases[] = {{"", ""}, {"", "Korvo32"}, {"Korvo32", ""}, {"Korvo32", "Korvo32"}};
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.expectMsgBox("Hello", MbExclamation, c.expected);
        ui.expectInputBox("Name?", c.expected, "X");
        EXPECT_EQ(ui.msgBox("Hello", MbExclamation, c.shown), IdOk) << c.expected << " / " << c.shown;
        EXPECT_EQ(ui.inputBox("Name?", c.shown, ""), "X") << c.expected << " / " << c.shown;
        EXPECT_EQ(ui.log(), (Log{"msgbox:Korvo32:Hello", "inputbox:Korvo32:Name?"}));
    }
    // Through the interface, with the title left out altogether.
    ScriptedUi ui;
    // Default arguments are picked by the static type of the object, so the call has to go through
    // a Ui reference to use the defaults the interface declares.
    Ui& services = ui;
    ui.expectMsgBox("Plain", MbOkOnly, "Korvo32");
    EXPECT_EQ(services.msgBox("Plain"), IdOk);
}

TEST(ScriptedUi, AMismatchedBoxFailsTheTest) {
    struct Case {
        const char* what;
        const char* prompt;
        int style;
        const char* title;
        // Part of the failure text to look for. EXPECT_NONFATAL_FAILURE wants exactly one failure
        // containing it, so each row differs from the expected box in one respect only.
        const char* failure;
    };
    // Every case expects "Are you<CR>sure?", style 33, title "Delete".
    const Case cases[] = {
        {"wrong prompt", "Are you\rsure", 33, "Delete", "message box prompt"},
        {"lines joined with CR LF", "Are you\r\nsure?", 33, "Delete", "message box prompt"},
        {"wrong style", "Are you\rsure?", 32, "Delete", "message box style"},
        {"wrong title", "Are you\rsure?", 33, "Copy", "message box title"},
        {"no title for a titled box", "Are you\rsure?", 33, "", "message box title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        ui.expectMsgBox("Are you\rsure?", 33, "Delete", IdOk);
        // Declared outside the macro so that the value returned by a mismatched box can be checked
        // afterwards.
        int answer = 0;
        EXPECT_NONFATAL_FAILURE(answer = ui.msgBox(c.prompt, c.style, c.title), c.failure);
        // The box still takes its place in the queue, so the next one is not misread.
        EXPECT_EQ(answer, IdOk);
        EXPECT_TRUE(ui.idle());
    }

    ScriptedUi ui;
    ui.expectInputBox("New name:", "Rename", "B.TXT");
    // Only the final colon is missing, so prompts are compared in full and not by their beginning.
    EXPECT_NONFATAL_FAILURE(ui.inputBox("New name", "Rename", ""), "input box prompt");
    ui.expectInputBox("New name:", "Rename", "B.TXT");
    // The empty title stands for "Korvo32", which is not the "Rename" expected.
    EXPECT_NONFATAL_FAILURE(ui.inputBox("New name:", "", ""), "input box title");
}

// With nothing suitable queued, a box reports a failure but still returns, so the code under test
// can run on to its end.
TEST(ScriptedUi, AnUnexpectedBoxFailsTheTest) {
    {
        ScriptedUi ui;
        int answer = 0;
        EXPECT_NONFATAL_FAILURE(answer = ui.msgBox("Surprise", MbOkOnly, ""), "unexpected message box");
        // Cancel is the answer that does the least.
        EXPECT_EQ(answer, IdCancel);
    }
    {
        ScriptedUi ui;
        // The starting value differs from both the default text and the empty answer, so the check
        // below shows that the call really returned an empty string.
        std::string answer = "untouched";
        EXPECT_NONFATAL_FAILURE(answer = ui.inputBox("Name?", "", "default"), "unexpected input box");
        EXPECT_EQ(answer, "");
    }
    {
        // A box of another kind than the one expected next is unexpected too,
        // and the expectation stays for the box it was meant for.
        ScriptedUi ui;
        ui.expectInputBox("Name?", "", "X");
        EXPECT_NONFATAL_FAILURE(ui.msgBox("Name?", MbOkOnly, ""), "unexpected message box");
        // Gets the queued "X", which shows that the refused message box did not use up the entry.
        EXPECT_EQ(ui.inputBox("Name?", "", ""), "X");
    }
}

TEST(ScriptedUi, AnExpectationNeverShownFailsTheTest) {
    {
        ScriptedUi ui;
        ui.expectMsgBox("Never", MbOkOnly, "Gone");
        // The check reports the leftover box and also clears it. That is why idle() is true next,
        // and why the end of this block does not report the same box a second time.
        EXPECT_NONFATAL_FAILURE(ui.verifyAllShown(), "expected box was never shown: \"Never\" title \"Gone\"");
        EXPECT_TRUE(ui.idle());
    }
    // Without an explicit check, the end of the scripted services reports it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.expectInputBox("Never either", "", "X");
        },
        "never shown: \"Never either\" title \"Korvo32\"");
    // Only what was left over is reported.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi ui;
            ui.expectMsgBox("One", MbOkOnly, "");
            ui.expectMsgBox("Two", MbOkOnly, "");
            EXPECT_EQ(ui.msgBox("One", MbOkOnly, ""), IdOk);
        },
        "never shown: \"Two\"");
}

// Counts how often the load and activate handlers run, so the tests can tell a first showing from
// a later one. The name passed in is the one by which scripts are looked up and log lines are
// written.
class TestForm : public Form {
public:
    explicit TestForm(std::string name = "frmTest") : Form(std::move(name), "Test", 4000, 3000) {}
    int loads = 0, activations = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
};

TEST(ScriptedUi, ModalScriptRunsWhileTheFormIsShown) {
    ScriptedUi ui;
    TestForm form("frmPrefs");
    std::vector<std::string> seen;
    // The script runs inside showModal(), when the form is already loaded, visible and activated.
    // It has to hide or unload the form before returning, as a user closing the dialog would.
    ui.onModal("frmPrefs", [&](Form& f) {
        seen.push_back(std::string(f.visible() ? "visible" : "hidden") + " after " +
                       std::to_string(form.activations) + " activation(s)");
        ui.hide(f);
    });
    ui.showModal(form);
    ui.showModal(form);
    EXPECT_EQ(seen, (Log{"visible after 1 activation(s)", "visible after 2 activation(s)"}));
    // Hiding keeps the form loaded, so the second showing activates it again without a second
    // load.
    EXPECT_EQ(form.loads, 1);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(ui.log(), (Log{"load:frmPrefs", "showmodal:frmPrefs", "hide:frmPrefs", "showmodal:frmPrefs",
                             "hide:frmPrefs"}));
}

// A dialog opened several times in one handler (a browse repeated after a
// refused file) gets one script per showing, and each must come.
TEST(ScriptedUi, ExpectedModalScriptsRunOncePerShowingInOrderBeforeTheStandingOne) {
    ScriptedUi ui;
    TestForm open("frmOpen");
    Log seen;
    // Each expectModal() script serves one showing and is then gone. The first two showings use
    // these up in the order they were queued, and only the third falls through to the standing
    // script.
    ui.expectModal("frmOpen", [&](Form& f) {
        seen.push_back("first");
        ui.hide(f);
    });
    ui.expectModal("frmOpen", [&](Form& f) {
        seen.push_back("second");
        ui.hide(f);
    });
    ui.onModal("frmOpen", [&](Form& f) {
        seen.push_back("standing");
        ui.hide(f);
    });
    EXPECT_FALSE(ui.idle());
    ui.showModal(open);
    ui.showModal(open);
    // True before the standing script has run at all: only the expected showings are counted as
    // outstanding.
    EXPECT_TRUE(ui.idle());
    ui.showModal(open);
    EXPECT_EQ(seen, (Log{"first", "second", "standing"}));

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUi left;
            left.expectModal("frmOpen", [](Form&) {});
        },
        "expected modal showing of frmOpen never came");
    ScriptedUi none;
    // Scripts are matched by form name, so showing frmOpen fails and leaves this entry queued.
    // Showing frmOther below uses it up; otherwise the end of these services would report it as
    // never come.
    none.expectModal("frmOther", [&](Form& f) { none.hide(f); });
    EXPECT_NONFATAL_FAILURE(none.showModal(open), "form frmOpen shown modally without a script");
    TestForm other("frmOther");
    none.showModal(other);
}

TEST(ScriptedUi, ModalScriptMayUnloadTheForm) {
    ScriptedUi ui;
    TestForm form("frmSearch");
    // Unloading also ends the showing, so showModal() reports no form left open.
    ui.onModal("frmSearch", [&](Form& f) { ui.unload(f); });
    ui.showModal(form);
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.visible());
}

TEST(ScriptedUi, ModalFormLeftShownOrWithoutAScriptFailsTheTest) {
    {
        ScriptedUi ui;
        TestForm form("frmPrefs");
        // An empty script leaves the form visible, which in a real modal window would mean that
        // the call never returns.
        ui.onModal("frmPrefs", [](Form&) {});
        EXPECT_NONFATAL_FAILURE(ui.showModal(form), "modal form frmPrefs still shown after its script");
        // Hidden all the same, so the caller goes on as after a real modal window.
        EXPECT_FALSE(form.visible());
    }
    {
        ScriptedUi ui;
        TestForm form("frmInfo");
        // A standing script for another name does not help frmInfo. It is never run here either,
        // and that alone is no failure.
        ui.onModal("frmPrefs", [&](Form& f) { ui.hide(f); });
        EXPECT_NONFATAL_FAILURE(ui.showModal(form), "form frmInfo shown modally without a script");
        EXPECT_FALSE(form.visible());
    }
}

TEST(ScriptedUi, ShowLoadsOnceThenActivates) {
    ScriptedUi ui;
    TestForm form;
    // Loading ahead of time means the first show() does not load again, while each show()
    // activates, even when the form is already visible.
    ui.load(form);
    ui.show(form);
    ui.show(form);
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(form.activations, 2);
    EXPECT_TRUE(form.visible());
    ui.unload(form);
    EXPECT_TRUE(form.unloaded());
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(ui.log(), (Log{"load:frmTest", "show:frmTest", "show:frmTest", "unload:frmTest"}));
}

TEST(ScriptedUi, YieldActionsRunAtDoEventsInOrder) {
    ScriptedUi ui;
    std::vector<std::string> ran;
    // Each doEvents() runs at most one action. The queue goes from first, second to second, third
    // when the first action adds its own, so the added one waits behind what was already there.
    ui.atNextYield([&] {
        ran.push_back("first");
        // Queued from inside an action: waits for a later yield.
        ui.atNextYield([&] { ran.push_back("third"); });
    });
    ui.atNextYield([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty());

    ui.doEvents();
    EXPECT_EQ(ran, (Log{"first"}));
    ui.doEvents();
    EXPECT_EQ(ran, (Log{"first", "second"}));
    ui.doEvents();
    // The queue is empty by now; the call runs nothing but still counts, which gives the four
    // yields below.
    ui.doEvents();
    EXPECT_EQ(ran, (Log{"first", "second", "third"}));
    EXPECT_EQ(ui.yields(), 4);
}

TEST(ScriptedUi, EndProgramThrowsWithTheStatus) {
    ScriptedUi ui;
    Ui& services = ui;
    for (int status : {0, 3}) {
        try {
            // For status 0 the argument is left out, so the default status is tested as well.
            if (status) services.endProgram(status);
            else services.endProgram();
            // Reached only if endProgram() comes back. It has to leave by throwing, because its
            // callers do not expect to go on.
            ADD_FAILURE() << "endProgram returned";
        } catch (const ProgramEnded& end) {
            EXPECT_EQ(end.status, status);
        }
    }
    EXPECT_EQ(ui.log(), (Log{"end:0", "end:3"}));
}

TEST(ScriptedUi, ScreenSizeIsSettable) {
    ScriptedUi ui;
    // Before any setScreen() call the size must already be positive, so code that places windows
    // has something to work with.
    EXPECT_GT(ui.screenWidth(), 0);
    EXPECT_GT(ui.screenHeight(), 0);
    ui.setScreen(9600, 7200);
    EXPECT_EQ(ui.screenWidth(), 9600);
    EXPECT_EQ(ui.screenHeight(), 7200);
}

}  // namespace
}  // namespace k32::test
