#pragma once
// The About box. At start-up it stands alone as the splash while the main
// window loads behind it, and gives way to the main window on OK (or Enter);
// later the Help menu and the main window's logo show it without modality.

#include <string>

#include "platform/controls/commandbutton.h"
#include "platform/controls/containers.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/services.h"
#include "prefs/prefs.h"

namespace k32 {

class frmKorvo32;

// The message behind a click on the About box's logo, with its title.
extern const char* const kDedicationTitle;
std::string dedicationText();

class frmKorvo32About : public Form {
public:
    frmKorvo32About(Services& services, Prefs& prefs, frmKorvo32& main);

    Panel SSPLogo;
    Picture ImgLogo;
    Label LblTitle, LblVersion;
    CommandButton cmdOK;

    void cmdOK_Click();
    void ImgLogo_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    Services& services_;
    Prefs& prefs_;
    frmKorvo32& main_;
};

}  // namespace k32
