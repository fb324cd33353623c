#include "tools/frmkorvo32about.h"

#include "mainwin/frmkorvo32.h"
#include "platform/ui.h"

namespace k32 {

const char* const kDedicationTitle = "Dedicated to Elvessa";

std::string dedicationText() {
    return std::string("This program is dedicated to Elvessa, my lovely wife,") + "\r" +
           "who liked my first Korvo so much I just had to improve it." + "\r" + "" + "\r" +
           "                    Merry christmas honey <smile>";
}

frmKorvo32About::frmKorvo32About(Services& services, Prefs& prefs, frmKorvo32& main)
    : Form("frmKorvo32About", "About", 6660, 3135),
      SSPLogo(*this, "SSPLogo"),
      ImgLogo(*this, "ImgLogo"),
      LblTitle(*this, "LblTitle"),
      LblVersion(*this, "LblVersion"),
      cmdOK(*this, "cmdOK"),
      services_(services),
      prefs_(prefs),
      main_(main) {
    setBorderStyle(BorderStyle::FixedToolWindow);
    setIcon("korvo32");

    SSPLogo.place(60, 60, 3375, 3015);
    ImgLogo.setContainer(SSPLogo);
    ImgLogo.place(60, 60, 3240, 2865);
    ImgLogo.setImage("logo-large");
    ImgLogo.setAccessibleName("Korvo32 logo");

    LblTitle.place(3600, 0, 2955, 675);
    LblTitle.setCaption("Korvo 32");
    LblTitle.setFont(Font{"MS Sans Serif", 30, false, true});

    LblVersion.place(6060, 660, 555, 195);
    LblVersion.setCaption("v1.2");
    LblVersion.setFont(Font{"MS Sans Serif", 9.75, true, false});
    LblVersion.setTransparent(true);

    cmdOK.place(5220, 2745, 1335, 330);
    cmdOK.setCaption("&OK");
    cmdOK.setDefault(true);

    cmdOK.onClick = [this] { cmdOK_Click(); };
    ImgLogo.onClick = [this] { ImgLogo_Click(); };
    // The panel around the logo has no click of its own here, unlike the main window's.
}

void frmKorvo32About::Form_Load() {
    centreOn(services_.ui.screenWidth(), services_.ui.screenHeight());
    prefs_.SplashPending = -1;
}

void frmKorvo32About::Form_Activate() {
    // The box is drawn in full before the main window's load keeps the program busy.
    services_.ui.doEvents();
    if (prefs_.SplashPending == -1) {
        services_.ui.load(main_);
        prefs_.SplashPending = 0;
    }
}

void frmKorvo32About::cmdOK_Click() {
    services_.ui.hide(*this);
    services_.ui.show(main_);
}

void frmKorvo32About::Form_Unload() {
    // Closing the splash must not leave the program running without a window:
    // it gives way to the main window exactly as OK does.
    if (!main_.visible()) services_.ui.show(main_);
}

void frmKorvo32About::ImgLogo_Click() { (void)services_.ui.msgBox(dedicationText(), MbOkOnly, kDedicationTitle); }

}  // namespace k32
