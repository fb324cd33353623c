// The drive table reader (Korvo32.drv). Each line gives a drive, a warning or
// nothing (blank, comment); the table it builds is well formed: one drive per
// letter, in letter order, each root an absolute existing directory that the
// table maps back to the drive's root.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"
#include "platform/dospath.h"
#include "platform/drives.h"

using namespace k32;
using k32::fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    const DriveTable table = DriveTable::parse(input, "Korvo32.drv", &warnings);

    size_t lines = 0;
    for (size_t pos = 0; pos < input.size(); ++lines) {
        const size_t end = input.find('\n', pos);
        pos = end == std::string_view::npos ? input.size() : end + 1;
    }
    const auto& drives = table.drives();
    FUZZ_REQUIRE(drives.size() + warnings.size() <= lines,
                 "input " + shown(input) + "\n" + std::to_string(drives.size()) + " drives, " +
                     std::to_string(warnings.size()) + " warnings, " + std::to_string(lines) + " lines");
    for (const std::string& w : warnings)
        FUZZ_REQUIRE(w.rfind("Korvo32.drv: line ", 0) == 0, "warning " + shown(w));

    char previous = 0;
    for (const Drive& d : drives) {
        const std::string about = "input " + shown(input) + "\ndrive " + std::string(1, d.letter) + " root " +
                                  shown(d.hostRoot);
        FUZZ_REQUIRE(d.letter >= 'A' && d.letter <= 'Z' && d.letter > previous, about);
        previous = d.letter;
        FUZZ_REQUIRE(!d.hostRoot.empty() && d.hostRoot.front() == '/', about);
        FUZZ_REQUIRE(d.hostRoot == "/" || d.hostRoot.back() != '/', about);
        struct stat st {};
        FUZZ_REQUIRE(::stat(d.hostRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode), about);
        const std::string text = table.driveText(d.letter);
        FUZZ_REQUIRE(text.size() >= 2 && text[0] == d.letter - 'A' + 'a' && text[1] == ':', about + "\ntext " + shown(text));
        FUZZ_REQUIRE(table.toHostLexical(dospath::rootOf(d.letter)) == d.hostRoot, about);
        FUZZ_REQUIRE(table.find(d.letter) == &d, about);
    }
    return 0;
}
