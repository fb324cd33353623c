#pragma once
// Scripted window services for tests. Every message box and input box must be
// announced beforehand with its exact prompt, style and title, and is answered
// from that queue; a box that was not expected fails the test. Scripts run
// while a form is shown modally (a dialog such as the file-open dialog is
// driven through its controls there), actions run at each yield, and the end
// of the program is the exception k32::ProgramEnded. The progress window is
// kept as what it shows; an action at a yield can look at it and press its
// Cancel, and a box shown while it is up puts it aside as the Qt side does.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/form.h"
#include "platform/ui.h"

namespace k32::test {

class ScriptedUi : public Ui {
public:
    ScriptedUi() = default;
    ~ScriptedUi() override;

    // Expectations, answered in order.
    // `whileShown` runs while the box is up, for tests that look at the state then.
    void expectMsgBox(std::string prompt, int style, std::string title, int answer = IdOk,
                      std::function<void()> whileShown = {});
    void expectInputBox(std::string prompt, std::string title, std::string answer);
    // Runs `script` at the next modal showing of the form named `formName`
    // (in order, one showing each), before any script given by onModal; one
    // never used fails the test like a box that never came.
    void expectModal(std::string formName, std::function<void(Form&)> script);
    // Fails the test for every expectation still waiting.
    void verifyAllShown();
    bool idle() const;

    // Runs `script` each time the form named `formName` is shown modally; the
    // script must hide or unload it (a form still shown afterwards fails).
    void onModal(std::string formName, std::function<void(Form&)> script);
    // Runs once, at the next yield.
    void atNextYield(std::function<void()> action);

    // The progress window: whether it is on the screen (not while a box has
    // put it aside), what it shows, and how often it was opened.
    bool progressShown() const { return progressOpen_ && !progressAside_; }
    bool progressOpen() const { return progressOpen_; }
    const Progress& progress() const { return progress_; }
    int progressOpenings() const { return progressOpenings_; }
    // Every state it was brought to, in order, from its first opening on.
    const std::vector<Progress>& progressHistory() const { return progressHistory_; }
    // Presses its Cancel, as a user would while it is up (from a yield's
    // action or a box's whileShown); fails the test when it is not up.
    void pressProgressCancel();

    // What was shown, for tests that look at order.
    const std::vector<std::string>& log() const { return log_; }
    int yields() const { return yields_; }

    int msgBox(const std::string& prompt, int style, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    void load(Form& form) override;
    void show(Form& form) override;
    void showModal(Form& form) override;
    void hide(Form& form) override;
    void unload(Form& form) override;
    void showProgress(const Progress& progress) override;
    bool progressCancelled() const override { return progressOpen_ && progressCancelled_; }
    void closeProgress() override;
    void doEvents() override;
    int screenWidth() const override { return screenWidth_; }
    int screenHeight() const override { return screenHeight_; }
    [[noreturn]] void endProgram(int status) override;

    void setScreen(int widthTwips, int heightTwips) { screenWidth_ = widthTwips, screenHeight_ = heightTwips; }

private:
    struct Box {
        enum Kind { Msg, Input } kind;
        std::string prompt;
        int style = 0;
        std::string title;
        int answer = IdOk;
        std::string text;
        std::function<void()> whileShown;
    };
    std::deque<Box> expected_;
    std::map<std::string, std::function<void(Form&)>> modalScripts_;
    std::map<std::string, std::deque<std::function<void(Form&)>>> expectedModals_;
    std::deque<std::function<void()>> yieldActions_;
    std::vector<std::string> log_;
    int yields_ = 0;
    // A box is up over the progress window while this lives.
    struct Aside {
        explicit Aside(ScriptedUi& ui);
        ~Aside();
        ScriptedUi& ui;
        bool was;
    };
    bool progressOpen_ = false;
    bool progressAside_ = false;
    bool progressCancelled_ = false;
    int progressOpenings_ = 0;
    Progress progress_;
    std::vector<Progress> progressHistory_;
    int screenWidth_ = 1024 * 15;
    int screenHeight_ = 768 * 15;
};

// Shows carriage returns visibly in failure messages.
std::string visible(const std::string& text);

}  // namespace k32::test
