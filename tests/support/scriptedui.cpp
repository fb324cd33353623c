/*
 * Stands in for the user: each call from the program is logged or checked against what the test
 * queued beforehand. Message and input boxes share one queue, so their order relative to each
 * other is checked too, while modal scripts are looked up by form name. A mismatch is recorded as
 * a test failure and the call still returns, so the program under test goes on. A box leaves the
 * progress state intact and only sets it aside while it is up.
 */
#include "support/scriptedui.h"

#include <gtest/gtest.h>

namespace k32::test {

// Line feeds are marked as well, so "a\r\nb" comes out as a<CR><LF>b on one line.
std::string visible(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "<CR>";
        else if (c == '\n') out += "<LF>";
        else out += c;
    }
    return out;
}

ScriptedUi::~ScriptedUi() { verifyAllShown(); }

void ScriptedUi::expectMsgBox(std::string prompt, int style, std::string title, int answer,
                              std::function<void()> whileShown) {
    // The title passes through boxTitle here and again when the box is shown, so both sides of the
    // comparison are treated alike.
    Box b{Box::Msg, std::move(prompt), style, boxTitle(title), answer, {}, std::move(whileShown)};
    expected_.push_back(std::move(b));
}

void ScriptedUi::expectInputBox(std::string prompt, std::string title, std::string answer) {
    Box b{Box::Input, std::move(prompt), 0, boxTitle(title), IdOk, std::move(answer), {}};
    expected_.push_back(std::move(b));
}

void ScriptedUi::expectModal(std::string formName, std::function<void(Form&)> script) {
    expectedModals_[std::move(formName)].push_back(std::move(script));
}

void ScriptedUi::verifyAllShown() {
    for (const Box& b : expected_)
        ADD_FAILURE() << "expected box was never shown: \"" << visible(b.prompt) << "\" title \"" << b.title
                      << "\" style " << b.style;
    // Emptied once reported, so that the destructor's call does not report the same boxes again
    // after a test has called this itself.
    expected_.clear();
    for (const auto& [name, scripts] : expectedModals_)
        if (!scripts.empty())
            ADD_FAILURE() << "expected modal showing of " << name << " never came (" << scripts.size() << " left)";
    expectedModals_.clear();
}

bool ScriptedUi::idle() const {
    // A name stays in the map after its last script is used, so the queues have to be looked at,
    // not the map's size.
    for (const auto& [name, scripts] : expectedModals_)
        if (!scripts.empty()) return false;
    return expected_.empty();
}

void ScriptedUi::onModal(std::string formName, std::function<void(Form&)> script) {
    modalScripts_[std::move(formName)] = std::move(script);
}

void ScriptedUi::atNextYield(std::function<void()> action) { yieldActions_.push_back(std::move(action)); }

// Keeps the earlier value for the destructor: a box opened from another's whileShown restores
// true, and only the outer one restores false.
ScriptedUi::Aside::Aside(ScriptedUi& u) : ui(u), was(u.progressAside_) { ui.progressAside_ = true; }

ScriptedUi::Aside::~Aside() { ui.progressAside_ = was; }

int ScriptedUi::msgBox(const std::string& prompt, int style, const std::string& title) {
    const Aside aside(*this);
    const std::string t = boxTitle(title);
    log_.push_back("msgbox:" + t + ":" + prompt);
    // An expectation of the other kind stays at the front, so it also fails the later boxes of
    // this kind and is reported again as never shown.
    if (expected_.empty() || expected_.front().kind != Box::Msg) {
        ADD_FAILURE() << "unexpected message box: \"" << visible(prompt) << "\" style " << style << " title \"" << t
                      << "\"";
        return IdCancel;
    }
    // Taken off the queue before whileShown runs, because that callback may bring up another box,
    // which must find its own expectation at the front.
    Box b = std::move(expected_.front());
    expected_.pop_front();
    EXPECT_EQ(visible(b.prompt), visible(prompt)) << "message box prompt";
    EXPECT_EQ(b.style, style) << "message box style for \"" << visible(prompt) << "\"";
    EXPECT_EQ(b.title, t) << "message box title for \"" << visible(prompt) << "\"";
    if (b.whileShown) b.whileShown();
    return b.answer;
}

std::string ScriptedUi::inputBox(const std::string& prompt, const std::string& title, const std::string&) {
    const Aside aside(*this);
    const std::string t = boxTitle(title);
    log_.push_back("inputbox:" + t + ":" + prompt);
    if (expected_.empty() || expected_.front().kind != Box::Input) {
        ADD_FAILURE() << "unexpected input box: \"" << visible(prompt) << "\" title \"" << t << "\"";
        return {};
    }
    Box b = std::move(expected_.front());
    expected_.pop_front();
    EXPECT_EQ(visible(b.prompt), visible(prompt)) << "input box prompt";
    EXPECT_EQ(b.title, t) << "input box title";
    return b.text;
}

void ScriptedUi::load(Form& form) {
    if (form.loaded()) return;
    log_.push_back("load:" + form.name());
    form.load(*this);
}

void ScriptedUi::show(Form& form) {
    load(form);
    log_.push_back("show:" + form.name());
    // Set before activate, so that a form hiding itself there stays hidden.
    form.setVisibleState(true);
    form.activate();
}

void ScriptedUi::showModal(Form& form) {
    load(form);
    log_.push_back("showmodal:" + form.name());
    form.setVisibleState(true);
    form.activate();
    // Form_Activate may already have hidden or unloaded it.
    if (!form.visible() || form.unloaded()) return;
    std::function<void(Form&)> script;
    // A queue that has run empty counts as none, and the standing script takes over again.
    if (auto once = expectedModals_.find(form.name()); once != expectedModals_.end() && !once->second.empty()) {
        script = std::move(once->second.front());
        once->second.pop_front();
    } else if (auto it = modalScripts_.find(form.name()); it != modalScripts_.end()) {
        // Copied rather than moved, since it serves later showings too.
        script = it->second;
    } else {
        ADD_FAILURE() << "form " << form.name() << " shown modally without a script";
        form.setVisibleState(false);
        return;
    }
    script(form);
    if (form.visible() && !form.unloaded()) {
        ADD_FAILURE() << "modal form " << form.name() << " still shown after its script";
        form.setVisibleState(false);
    }
}

void ScriptedUi::hide(Form& form) {
    log_.push_back("hide:" + form.name());
    form.setVisibleState(false);
}

void ScriptedUi::unload(Form& form) {
    log_.push_back("unload:" + form.name());
    form.setVisibleState(false);
    form.markUnloaded();
}

void ScriptedUi::showProgress(const Progress& progress) {
    // Only the opening is logged and clears an earlier Cancel; updates keep a pressed Cancel until
    // the window closes.
    if (!progressOpen_) {
        log_.push_back("progress:" + progress.title);
        progressOpen_ = true;
        progressCancelled_ = false;
        ++progressOpenings_;
    }
    progress_ = progress;
    progressHistory_.push_back(progress);
}

void ScriptedUi::closeProgress() {
    if (!progressOpen_) return;
    log_.push_back("progress closed:" + progress_.title);
    progressOpen_ = false;
    progressCancelled_ = false;
}

void ScriptedUi::pressProgressCancel() {
    if (!progressShown()) {
        ADD_FAILURE() << "Cancel pressed while no progress window is up";
        return;
    }
    progressCancelled_ = true;
}

void ScriptedUi::doEvents() {
    ++yields_;
    if (yieldActions_.empty()) return;
    // Removed before it runs, so an action may queue another or yield itself. With two queued, the
    // first yield runs one and the second the other.
    auto action = std::move(yieldActions_.front());
    yieldActions_.pop_front();
    action();
}

void ScriptedUi::endProgram(int status) {
    log_.push_back("end:" + std::to_string(status));
    throw ProgramEnded{status};
}

}  // namespace k32::test
