// The settings files of the e2e scripts, written by the settings file's own
// table: prints the text of a Korvo32.ini holding the tests' plain settings
// (tests/support/plainsettings.h) with the items named on the command line
// changed, each as NAME=VALUE with NAME the Prefs member's.
//
//     e2e_settings PrefQuery=1 PrefQueryCopy=1 'LastDir1=C:\WORK' >Korvo32.ini
//
// Exit status 2, with the reason on standard error, for an argument that is
// no NAME=VALUE or names no persisted item.

#include <cstdio>
#include <string>

#include "prefs/settingsfile.h"
#include "support/plainsettings.h"

int main(int argc, char** argv) {
    k32::Prefs record = k32::test::plainSettings();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "e2e_settings: \"%s\" is not NAME=VALUE\n", arg.c_str());
            return 2;
        }
        const k32::Status set = k32::settings::setByName(record, arg.substr(0, eq), arg.substr(eq + 1));
        if (!set) {
            std::fprintf(stderr, "e2e_settings: %s\n", set.error().reason.c_str());
            return 2;
        }
    }
    const std::string text = k32::settings::format(record);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) return 1;
    return 0;
}
