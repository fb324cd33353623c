// Drive-letter paths: normalising twice gives what normalising once gave, and
// the result has the shape every caller relies on; joining a name to a
// normalised directory needs no further normalising and splits back into the
// two; a path taken to its host path and back comes home unchanged.
//
// Input: a path, optionally NUL and a name to join to it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "platform/dospath.h"
#include "platform/drives.h"

using namespace k32;
using k32::fuzz::shown;

namespace {

// Roots that do not lie within each other, so each host path has one drive.
const DriveTable& table() {
    static const DriveTable t({Drive{'C', "/k32-fuzz/c", "c", ""}, Drive{'D', "/k32-fuzz/d/deeper", "d", ""}});
    return t;
}

void checkShape(const std::string& n, std::string_view input) {
    const std::string about = "input " + shown(input) + "\nnormalised " + shown(n);
    FUZZ_REQUIRE(n.find("\\\\") == std::string::npos && n.find('/') == std::string::npos, about);
    if (!dospath::hasDrive(n)) return;
    FUZZ_REQUIRE(n.size() >= 3 && n[2] == '\\', about);
    FUZZ_REQUIRE(dospath::isRoot(n) || n.back() != '\\', about);
    for (std::string_view rest = std::string_view(n).substr(3); !rest.empty();) {
        const size_t sep = rest.find('\\');
        const std::string_view part = rest.substr(0, sep);
        FUZZ_REQUIRE(part != "." && part != ".." && !part.empty(), about);
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }
    const std::string up = dospath::parent(n);
    FUZZ_REQUIRE(dospath::normalize(up) == up && dospath::isWithin(n, up), about + "\nparent " + shown(up));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view path = input.substr(0, nul);

    const std::string once = dospath::normalize(path);
    const std::string twice = dospath::normalize(once);
    FUZZ_REQUIRE(once == twice, "input " + shown(path) + "\nonce " + shown(once) + "\ntwice " + shown(twice));
    checkShape(once, path);

    if (dospath::hasDrive(once)) {
        std::string expected = once;
        expected[0] = dospath::upperChar(expected[0]);
        const std::optional<std::string> host = table().toHostLexical(once);
        if (host) {
            const std::optional<std::string> back = table().toDos(*host);
            FUZZ_REQUIRE(back && *back == expected,
                         "path " + shown(once) + "\nhost " + shown(*host) + "\nback " + shown(back.value_or("<none>")));
        }
    }

    if (nul == std::string_view::npos) return 0;
    // A name is one component: no separator, not "." or "..", not empty.
    const std::string_view name = input.substr(nul + 1);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/") != std::string_view::npos)
        return 0;
    const std::string dir = dospath::hasDrive(once) ? once : dospath::normalize("C:\\" + once);
    const std::string joined = dospath::join(dir, name);
    const std::string about = "dir " + shown(dir) + "\nname " + shown(name) + "\njoined " + shown(joined);
    FUZZ_REQUIRE(dospath::normalize(joined) == joined, about);
    FUZZ_REQUIRE(dospath::fileName(joined) == name, about);
    FUZZ_REQUIRE(dospath::parent(joined) == dir, about + "\nparent " + shown(dospath::parent(joined)));
    FUZZ_REQUIRE(dospath::isWithin(joined, dir), about);
    return 0;
}
