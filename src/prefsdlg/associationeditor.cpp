// The association editor on the preferences dialog's third tab, and the
// associations file it is loaded from and saved to.

#include <cerrno>
#include <vector>

#include "mainwin/frmkorvo32.h"
#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/ui.h"
#include "prefs/associations.h"
#include "prefsdlg/frmpreferences.h"

namespace k32 {

std::string frmPreferences::associationsHostFile() const { return main_.appFile(associations::kFileName); }

std::string frmPreferences::associationsFileName() const {
    return dospath::join(prefs_.AppDir, associations::kFileName);
}

void frmPreferences::LoadAssociations() {
    auto file = associations::read(associationsHostFile());
    if (file) {
        for (const associations::Association& a : file.value().entries) {
            // A pair of empty lines is no entry; a last extensions line
            // without its program line is not read as one either.
            if (a.extensions.empty() && a.program.empty()) continue;
            ListExt.addItem(a.extensions);
            ListPath.addItem(a.program);
        }
    } else if (file.error().code != ENOENT) {
        // A first run has no file yet; anything else the user should know,
        // as the lists then start empty.
        services_.ui.msgBox("The associations file " + displayName(associationsFileName()) + " could not be read." +
                                "\r" + displayName(file.error().reason),
                            MbExclamation, "Associations");
    }
    AssociationsChanged = 0;
}

void frmPreferences::SaveAssociations() {
    std::vector<associations::Association> entries;
    entries.reserve(size_t(ListExt.listCount()));
    for (int i = 0; i < ListExt.listCount(); ++i) entries.push_back({ListExt.list(i), ListPath.list(i)});
    // Written through a temporary file and a rename: a failure leaves the old
    // file whole, and the flag stays set so the next OK tries again.
    const Status saved = associations::write(associationsHostFile(), entries);
    if (!saved)
        services_.ui.msgBox("The associations could not be saved to " + displayName(associationsFileName()) + "\r" +
                                displayName(saved.error().reason),
                            MbExclamation, "Associations");
}

void frmPreferences::showEditPanel(bool open) {
    PicEditAss.setVisible(open);
    for (Control* c : std::initializer_list<Control*>{&ListExt, &ListPath, &cmdRemove, &cmdEdit, &cmdAdd})
        c->setEnabled(!open);
}

void frmPreferences::cmdAdd_Click() {
    FrameEditAss.setCaption("Add");
    TxtExt.setText("");
    TxtPath.setText("");
    showEditPanel(true);
    TxtExt.setFocus();
}

void frmPreferences::cmdEdit_Click() {
    FrameEditAss.setCaption("Edit");
    const int row = ListExt.listIndex();
    if (row < 0) {
        services_.ui.msgBox("You have to select an entry to edit", MbQuestion, "No entry selected");
        return;
    }
    // Both lists are on the same row (the keys are mirrored as the mouse is),
    // so the entry is taken whole from it.
    TxtExt.setText(ListExt.list(row));
    TxtPath.setText(ListPath.list(row));
    showEditPanel(true);
    TxtExt.setFocus();
}

void frmPreferences::cmdRemove_Click() {
    const int row = ListExt.listIndex();
    if (row > -1) {
        ListExt.removeItem(row);
        ListPath.removeItem(row);
        AssociationsChanged = -1;
    } else {
        services_.ui.msgBox("You have to select an entry first.", MbCritical, "No entry selected");
    }
}

void frmPreferences::cmdAssOk_Click() {
    if (TxtExt.text().empty() || TxtPath.text().empty()) {
        services_.ui.msgBox("You must enter both extension(s) and association", MbQuestion, "No entry");
        return;
    }
    if (FrameEditAss.caption() == "Add") {
        ListExt.addItem(TxtExt.text());
        ListPath.addItem(TxtPath.text());
    } else {
        // The lists take no input while the panel is open, so the row is still the one edited.
        const int row = ListExt.listIndex();
        ListExt.removeItem(row);
        ListPath.removeItem(row);
        ListExt.addItem(TxtExt.text(), row);
        ListPath.addItem(TxtPath.text(), row);
    }
    AssociationsChanged = -1;
    showEditPanel(false);
}

void frmPreferences::cmdAssCancel_Click() { showEditPanel(false); }

void frmPreferences::cmdAssBrowse_Click() {
    const std::optional<std::string> file =
        CDialog1.showOpen({"*.EXE", "Select association", "*.EXE", "Programs|*.EXE"});
    if (file && !file->empty()) TxtPath.setText(*file);
}

}  // namespace k32
