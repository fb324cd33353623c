#pragma once
// The base of every window. A form owns its controls (members named as the
// layouts name them, declared with position and size in twips), holds its
// handlers and never draws; the window services show it.
//
// Every handler of a form runs through handle(): the control models call
// their notifications through it, and the form its own Form_Load,
// Form_Activate and Form_Unload. A handler that throws is reported to the
// user there, where the window services see the box, and the program goes on.

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace k32 {

class Control;
class Menu;
class Form;
class Ui;

enum class BorderStyle {
    FixedSingle,      // fixed border, minimize button, no maximize button
    FixedToolWindow,  // small title bar, no minimize or maximize, no task-bar entry
};

enum class MousePointer { Default, Hourglass };

// When Form_Activate runs: each time the form is shown; with WhenActive also
// each time its window becomes the active one again, coming from another of
// the program's windows (a message box or another program taking the focus
// for a while does not count).
enum class Activation { WhenShown, WhenActive };

enum class FormProp { Caption, Position, Pointer, Visible, Colours };

// Twips that a form's window adds around its client area.
struct Chrome {
    int width = 0;
    int height = 0;
};

class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void formChanged(Form& form, FormProp what) = 0;
    virtual void formDestroyed(Form& form) = 0;
    // What the form's window adds around the client area: its frame and menu
    // bar. Nothing where the window services draw no window.
    virtual Chrome chrome(const Form&) const { return {}; }
};

class Form {
public:
    // `width` and `height` are the client area in twips: the controls fill it
    // to the edge; menu bar and frame come on top.
    Form(std::string name, std::string caption, int width, int height);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    int width() const { return width_; }
    int height() const { return height_; }
    int left() const { return left_; }
    int top() const { return top_; }
    void move(int left, int top);
    // top = screen height / 2 - window height / 2, left likewise, for the
    // whole window: the client area with the frame and menu bar around it.
    void centreOn(int screenWidth, int screenHeight);

    BorderStyle borderStyle() const { return border_; }
    void setBorderStyle(BorderStyle b) { border_ = b; }
    Activation activation() const { return activation_; }
    void setActivation(Activation a) { activation_ = a; }
    // Name of the window's icon image, "" for none.
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }

    // 0xRRGGBB of the window's surface and of the text drawn on it (labels,
    // frame captions); -1 for the desktop's own colour.
    long backColor() const { return backColor_; }
    long foreColor() const { return foreColor_; }
    void setColours(long back, long fore);

    MousePointer mousePointer() const { return pointer_; }
    void setMousePointer(MousePointer p);

    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<Menu*>& menus() const { return menus_; }
    // The order Tab moves the keyboard focus in: the order a person reads the
    // window, which the order of declaration need not be. Controls left out
    // come before or after these, in the order they were declared.
    const std::vector<Control*>& tabOrder() const { return tabOrder_; }
    void setTabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }
    Control* findControl(const std::string& name, int index = -1) const;

    // Lifecycle, driven by the window services.
    bool loaded() const { return loaded_; }
    bool unloaded() const { return unloaded_; }
    bool visible() const { return visible_; }
    // Runs Form_Load the first time; from then on the form reports to `ui`.
    void load(Ui& ui);
    void activate();      // runs Form_Activate
    // The window's close control: Form_QueryUnload may keep the form; otherwise
    // Form_Unload runs and the form is unloaded.
    void closeByUser();
    void setVisibleState(bool v);
    void markUnloaded() { unloaded_ = true; }

    // Runs one of this form's handlers. One that throws is reported in a box
    // titled "Korvo32" with the error's text, and the caller goes on as if
    // the handler had returned; the end of the program (ProgramEnded) passes
    // through. A form not loaded yet has nobody to tell: the error goes on.
    template <class F>
    void handle(F&& handler) {
        try {
            handler();
        } catch (...) {
            handlerFailed(std::current_exception());
        }
    }

    void setObserver(FormObserver* o) { observer_ = o; }
    FormObserver* observer() const { return observer_; }

    // Registration, done by the control and menu constructors.
    void addControl(Control* c) { controls_.push_back(c); }
    void removeControl(Control* c);
    void addMenu(Menu* m) { menus_.push_back(m); }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    // Whether the window's close control may unload the form; false keeps it.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}

private:
    void notify(FormProp what);
    void handlerFailed(std::exception_ptr error);

    std::string name_, caption_;
    int width_, height_;
    int left_ = 0, top_ = 0;
    BorderStyle border_ = BorderStyle::FixedToolWindow;
    Activation activation_ = Activation::WhenShown;
    std::string icon_;
    MousePointer pointer_ = MousePointer::Default;
    long backColor_ = -1, foreColor_ = -1;
    std::vector<Control*> controls_;
    std::vector<Control*> tabOrder_;
    std::vector<Menu*> menus_;
    bool loaded_ = false, unloaded_ = false, visible_ = false;
    FormObserver* observer_ = nullptr;
    Ui* ui_ = nullptr;
};

}  // namespace k32
