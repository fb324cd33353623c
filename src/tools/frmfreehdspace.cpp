#include "tools/frmfreehdspace.h"

#include "platform/displayname.h"
#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

std::string groupedBytes(uint64_t bytes) {
    // Built on the number's text, three digits at a time from the right.
    std::string text = std::to_string(bytes);
    std::string acc;
    while (text.size() >= 3) {
        acc = text.substr(text.size() - 3) + "," + acc;
        text.resize(text.size() - 3);
    }
    if (!text.empty()) acc = text + "," + acc;
    acc.pop_back();  // the comma behind the last group
    return acc + " bytes";
}

frmFreeHDSpace::frmFreeHDSpace(Services& services)
    : Form("frmFreeHDSpace", "Free Drive Space", 2700, 1830),
      Drive1(*this, "Drive1", services.fs),
      LblTotal(*this, "LblTotal"),
      LblTotalbytes(*this, "LblTotalbytes"),
      LblFree(*this, "LblFree"),
      LblFreeBytes(*this, "LblFreeBytes"),
      cmdOK(*this, "cmdOK"),
      services_(services) {
    setBorderStyle(BorderStyle::FixedToolWindow);
    Drive1.place(180, 120, 2355, 315);
    Drive1.setAccessibleName("Drive");
    LblTotal.place(240, 600, 555, 255);
    LblTotal.setCaption("Total:");
    LblTotalbytes.place(840, 600, 1635, 255);
    LblTotalbytes.setAlignment(Alignment::Right);
    LblFree.place(240, 960, 435, 255);
    LblFree.setCaption("Free:");
    LblFreeBytes.place(840, 960, 1635, 255);
    LblFreeBytes.setAlignment(Alignment::Right);
    cmdOK.place(660, 1440, 1335, 315);
    cmdOK.setCaption("&OK");

    Drive1.onChange = [this] { Drive1_Change(); };
    Drive1.onError = [this](const Error& e) { Drive1_Error(e); };
    cmdOK.onClick = [this] { cmdOK_Click(); };
}

void frmFreeHDSpace::Form_Load() {
    centreOn(services_.ui.screenWidth(), services_.ui.screenHeight());
    Drive1_Change();
}

void frmFreeHDSpace::Drive1_Change() {
    // The list's text may carry a label behind the letter and colon.
    const std::string root = Drive1.drive().substr(0, 2) + "\\";
    // A drive that cannot be read shows nothing free and nothing in total.
    const FreeSpace space = services_.fs.freeSpace(root).valueOr(FreeSpace{});
    LblFreeBytes.setCaption(groupedBytes(space.freeBytes()));
    LblTotalbytes.setCaption(groupedBytes(space.totalBytes()));
}

void frmFreeHDSpace::Drive1_Error(const Error& error) { services_.ui.msgBox(displayName(error.reason), MbExclamation); }

void frmFreeHDSpace::cmdOK_Click() { services_.ui.hide(*this); }

}  // namespace k32
