#pragma once
// The window services every window uses. Two implementations: the Qt renderer
// (platform/qt) and the scripted one of the tests (tests/support). A file-open
// dialog is not among them: it is a form of the program's own, built from
// drive, directory and file lists and shown like any other form.
//
// Message box texts join their lines with a carriage return alone; the Qt side
// shows each one as a line break. The busy pointer is a property of the form
// (Form::setMousePointer), which the renderer shows as the wait cursor.

#include <string>

namespace k32 {

class Form;

// Message box styles and answers.
enum : int {
    MbOkOnly = 0,
    MbOkCancel = 1,
    MbCritical = 16,
    MbQuestion = 32,
    MbExclamation = 48,
};
enum : int { IdOk = 1, IdCancel = 2 };

inline constexpr const char* kProgramTitle = "Korvo32";
inline std::string boxTitle(const std::string& title) { return title.empty() ? kProgramTitle : title; }

// What the progress window of a long command shows, each text as it is shown.
struct Progress {
    std::string title;  // "Copying", "Moving", "Deleting"
    std::string file;   // the file being worked on, its drive-letter name
    std::string files;  // "3 of 10 files"
    std::string bytes;  // "1,024 of 4,096 bytes"; empty for a command that moves no data
    int permille = 0;   // how far the bar is filled, 0 to 1000
};

// Thrown by the scripted services' endProgram so a test sees the end.
struct ProgramEnded {
    int status = 0;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Modal message box; returns IdOk or IdCancel (closing the box is Cancel).
    virtual int msgBox(const std::string& prompt, int style = MbOkOnly, const std::string& title = {}) = 0;
    // Modal input box; returns the typed text, "" on Cancel.
    virtual std::string inputBox(const std::string& prompt, const std::string& title = {},
                                 const std::string& defaultText = {}) = 0;

    // Loads a form (runs Form_Load once) without showing it.
    virtual void load(Form& form) = 0;
    // Shows a form without modality (loading it first when needed), then activation.
    virtual void show(Form& form) = 0;
    // Shows a form modally; returns once it is hidden or unloaded.
    virtual void showModal(Form& form) = 0;
    virtual void hide(Form& form) = 0;
    // Unloads a form: its windows go; the owner destroys the model later.
    virtual void unload(Form& form) = 0;

    // The progress window of a long command: the first call opens it, modal
    // and centred over the main window, the next ones bring it up to date. It
    // is a window of its own, no form: input reaches it alone while it is up,
    // and the busy pointer stays on the form that set it. A message or input
    // box shown meanwhile puts it aside until the box is answered.
    virtual void showProgress(const Progress& progress) = 0;
    // Whether its Cancel was pressed (a button, Escape, or its close control)
    // since it opened; the press is taken at a yield (doEvents).
    virtual bool progressCancelled() const = 0;
    // Closes it; nothing happens when none is open.
    virtual void closeProgress() = 0;

    // Handles pending user input, then returns.
    virtual void doEvents() = 0;
    // Screen size in twips.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Ends the program at once, without any other window's closing logic.
    [[noreturn]] virtual void endProgram(int status = 0) = 0;
};

}  // namespace k32
