/*
 * Holds a window's state and runs its handlers, telling an optional observer about changes to be
 * shown. load() must come before the other lifecycle calls if handler errors are to reach the
 * user, because it supplies the Ui that handlerFailed() reports to. Closing asks Form_QueryUnload
 * first, then runs Form_Unload and marks the form unloaded, without destroying it.
 */
#include "platform/controls/form.h"

#include <algorithm>

#include "platform/controls/control.h"
#include "platform/displayname.h"
#include "platform/ui.h"

namespace k32 {

Form::Form(std::string name, std::string caption, int width, int height)
    : name_(std::move(name)), caption_(std::move(caption)), width_(width), height_(height) {}

Form::~Form() {
    if (observer_) observer_->formDestroyed(*this);
}

void Form::notify(FormProp what) {
    if (observer_) observer_->formChanged(*this, what);
}

void Form::setCaption(std::string caption) {
    caption_ = std::move(caption);
    notify(FormProp::Caption);
}

void Form::move(int left, int top) {
    left_ = left;
    top_ = top;
    notify(FormProp::Position);
}

void Form::centreOn(int screenWidth, int screenHeight) {
    // Without an observer the chrome counts as zero. For a screen 12000 wide, a form of 6000 and a
    // chrome of 120, left is 6000 - 3060 = 2940.
    const Chrome around = observer_ ? observer_->chrome(*this) : Chrome{};
    move(screenWidth / 2 - (width_ + around.width) / 2, screenHeight / 2 - (height_ + around.height) / 2);
}

void Form::setColours(long back, long fore) {
    backColor_ = back;
    foreColor_ = fore;
    notify(FormProp::Colours);
}

void Form::setMousePointer(MousePointer p) {
    if (p == pointer_) return;
    pointer_ = p;
    notify(FormProp::Pointer);
}

Control* Form::findControl(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->name() == name && c->index() == index) return c;
    return nullptr;
}

void Form::load(Ui& ui) {
    ui_ = &ui;
    if (loaded_) return;
    // Set before the handler runs, so a load() made from inside Form_Load does not run it again.
    loaded_ = true;
    handle([this] { Form_Load(); });
}

void Form::activate() {
    handle([this] { Form_Activate(); });
}

void Form::closeByUser() {
    // Stays true if Form_QueryUnload throws: the error is reported and the close goes on.
    bool mayUnload = true;
    handle([&] { mayUnload = Form_QueryUnload(); });
    if (!mayUnload) return;
    handle([this] { Form_Unload(); });
    unloaded_ = true;
    visible_ = false;
}

void Form::handlerFailed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProgramEnded&) {
        // Leaves through handle() to its caller, so the end of the program is never shown as an
        // error.
        throw;
    } catch (const std::exception& e) {
        if (!ui_) throw;
        // The text may quote a path, and a path may hold a line break.
        ui_->msgBox(displayName(e.what()), MbCritical, kProgramTitle);
    } catch (...) {
        if (!ui_) throw;
        ui_->msgBox("Unknown error", MbCritical, kProgramTitle);
    }
}

void Form::setVisibleState(bool v) {
    if (v == visible_) return;
    visible_ = v;
    notify(FormProp::Visible);
}

void Form::removeControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    // The tab order holds the same raw pointers, so a control must leave both lists.
    tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), c), tabOrder_.end());
}

}  // namespace k32
