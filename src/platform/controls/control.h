#pragma once
// The base of every control model. A control holds its properties, fires its
// notifications and never draws; the window services' renderer watches it
// through one ControlObserver and forwards user input to its methods.
//
// Positions and sizes are in twips relative to the control's container (the
// form, or a frame, panel, picture or tab page).

#include <functional>
#include <string>
#include <utility>

#include "platform/controls/form.h"

namespace k32 {

class Control;

enum class ControlKind {
    Label,
    CommandButton,
    CheckBox,
    OptionButton,
    TextBox,
    ListBox,
    ComboBox,
    DriveList,
    DirList,
    FileList,
    Frame,
    Panel,
    TabPanel,
    Picture,
    Line,
};

// What changed, so a renderer updates only that.
enum class Prop {
    Caption,
    Enabled,
    Visible,
    Geometry,
    Font,
    Value,          // check box and option button state
    Text,           // text box and combo box text
    Items,          // the whole item list changed
    ItemInserted,   // one item inserted at lastItemIndex()
    ItemRemoved,    // one item removed at lastItemIndex()
    ItemsAppended,  // items appended from lastItemIndex() to the end
    ListIndex,
    Selection,      // the whole selection of a file list
    SelectionItem,  // one selection mark, at lastItemIndex()
    Path,           // drive, directory or file list now shows another place
    Tab,
    Appearance,     // alignment, border, picture, colours, default button
    Focus,          // the program asked for the focus
    AccessibleName,
    ZOrder,         // the control was brought in front of its siblings
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Font {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = true;
    bool underline = false;
};

class ControlObserver {
public:
    virtual ~ControlObserver() = default;
    virtual void controlChanged(Control& control, Prop what) = 0;
};

class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // element of a control array, -1 when none
    Form& form() const { return form_; }

    // Declaration: place the control inside its container.
    void place(int left, int top, int width, int height);
    const Rect& rect() const { return rect_; }
    // Frames, panels, pictures and tab panels hold other controls; `tab` names
    // the page of a tab panel the control sits on.
    void setContainer(Control& container, int tab = -1);
    Control* container() const { return container_; }
    int tab() const { return tab_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    const Font& font() const { return font_; }
    void setFont(Font font);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // Enabled and visible up through every container.
    bool effectivelyEnabled() const;

    void setFocus() { notify(Prop::Focus); }

    // What a screen reader calls the control where its caption says nothing
    // alone (a list, a text box, a "..." button); empty: the caption serves.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name) {
        accessibleName_ = std::move(name);
        notify(Prop::AccessibleName);
    }

    // Puts the control in front of the other controls of its container.
    void bringToFront() { notify(Prop::ZOrder); }

    void setObserver(ControlObserver* observer) { observer_ = observer; }
    ControlObserver* observer() const { return observer_; }

    // Focus notifications, fired by the renderer.
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    void gotFocus() { fire(onGotFocus); }
    void lostFocus() { fire(onLostFocus); }

protected:
    void notify(Prop what) {
        if (observer_) observer_->controlChanged(*this, what);
    }
    // Runs a notification's handler, when one is set, as its form's handling.
    template <class... A, class... Args>
    void fire(const std::function<void(A...)>& handler, Args&&... args) {
        if (handler) form_.handle([&] { handler(std::forward<Args>(args)...); });
    }

private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    int index_;
    Rect rect_;
    Control* container_ = nullptr;
    int tab_ = -1;
    std::string caption_;
    std::string accessibleName_;
    Font font_;
    bool enabled_ = true;
    bool visible_ = true;
    ControlObserver* observer_ = nullptr;
};

}  // namespace k32
