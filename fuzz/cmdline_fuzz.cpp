// The command-line splitting of the launcher. Its arguments, joined again by a
// quoting rule of our own, split back to the same list: every argument in
// double quotes (so an empty one survives), and also quotes only where needed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"
#include "platform/launcher.h"

using namespace k32;
using k32::fuzz::shown;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string quoteAlways(const std::string& a) { return '"' + a + '"'; }

std::string quoteWhenNeeded(const std::string& a) {
    bool blank = false;
    for (char c : a) blank = blank || isBlank(c);
    return a.empty() || blank ? quoteAlways(a) : a;
}

template <class Quote>
std::string joined(const std::vector<std::string>& args, Quote quote, const char* separator) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) out += (i ? separator : "") + quote(args[i]);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = Launcher::splitCommandLine(input);

    // Quotes only group: none is left inside an argument.
    for (const std::string& a : args)
        FUZZ_REQUIRE(a.find('"') == std::string::npos, "input " + shown(input) + "\nsplit " + shown(args));

    const std::string rules[] = {joined(args, quoteAlways, " "), joined(args, quoteWhenNeeded, " "),
                                 joined(args, quoteAlways, " \t  ")};
    for (const std::string& line : rules) {
        const std::vector<std::string> back = Launcher::splitCommandLine(line);
        FUZZ_REQUIRE(back == args, "input " + shown(input) + "\nsplit " + shown(args) + "\njoined " + shown(line) +
                                       "\nsplit again " + shown(back));
    }
    return 0;
}
