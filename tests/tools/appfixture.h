#pragma once
// The whole program (Korvo32App) over the main window fixture's temporary
// drive tree and scripted window services.

#include <memory>

#include "mainwin/frmkorvo32.h"
#include "support/mainwinfixture.h"
#include "tools/app.h"
#include "tools/frmkorvo32about.h"

namespace k32::test {

class AppTest : public MainWindowTest {
protected:
    ~AppTest() override { app.reset(); }

    // Builds the program with the working directory at `cwd`, without starting it.
    void buildApp(const std::string& cwd = "C:\\") {
        build(cwd);
        win.reset();  // the program makes its own main window
        app = std::make_unique<Korvo32App>(*services, prefs, "C:\\APP");
    }
    // Builds and starts it, and dismisses the splash: the main window is up.
    void startApp(const std::string& cwd = "C:\\") {
        buildApp(cwd);
        app->start();
        dismissSplash();
    }
    void dismissSplash() {
        ASSERT_TRUE(app->about().live());
        app->about().get().cmdOK.click();
    }

    frmKorvo32& main() { return app->mainWindow(); }

    std::unique_ptr<Korvo32App> app;
};

}  // namespace k32::test
