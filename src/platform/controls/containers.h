#pragma once
// Controls that hold other controls: frames, 3-D panels, pictures, tab panels.
#include <vector>

#include "platform/controls/control.h"

namespace k32 {

class Frame : public Control {
public:
    Frame(Form& form, std::string name, int index = -1) : Control(form, ControlKind::Frame, std::move(name), index) {}
};

// A 3-D panel with a sunken or raised bevel.
class Panel : public Control {
public:
    Panel(Form& form, std::string name, int index = -1) : Control(form, ControlKind::Panel, std::move(name), index) {}
    std::function<void()> onClick;
    void click() { fire(onClick); }
};

// A picture: shows an image (a resource name such as "logo-small"), may hold
// other controls, and may draw a border or a back colour.
class Picture : public Control {
public:
    Picture(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::Picture, std::move(name), index) {}

    const std::string& image() const { return image_; }
    void setImage(std::string image) { image_ = std::move(image); notify(Prop::Appearance); }
    bool bordered() const { return bordered_; }
    void setBordered(bool b) { bordered_ = b; notify(Prop::Appearance); }
    // 0xRRGGBB, or -1 for the window's own colour.
    long backColor() const { return backColor_; }
    void setBackColor(long rgb) { backColor_ = rgb; notify(Prop::Appearance); }

    std::function<void()> onClick;
    void click() { fire(onClick); }

private:
    std::string image_;
    bool bordered_ = false;
    long backColor_ = -1;
};

class TabPanel : public Control {
public:
    TabPanel(Form& form, std::string name, int index = -1)
        : Control(form, ControlKind::TabPanel, std::move(name), index) {}

    void setTabs(std::vector<std::string> captions) { tabs_ = std::move(captions); notify(Prop::Items); }
    const std::vector<std::string>& tabs() const { return tabs_; }
    int tabCount() const { return int(tabs_.size()); }
    int currentTab() const { return current_; }
    void setCurrentTab(int t) {
        if (t == current_ || t < 0 || t >= tabCount()) return;
        current_ = t;
        notify(Prop::Tab);
        fire(onClick);
    }

    std::function<void()> onClick;

private:
    std::vector<std::string> tabs_;
    int current_ = 0;
};

}  // namespace k32
