// The settings file reader and writer. The writer changes what it cannot
// store (a text with a double quote), so one round may change a value; after
// that the text must stand still: format(parse(format(parse(x)))) equals
// format(parse(x)), and the writer's own text reads back undamaged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "prefs/settingsfile.h"

using namespace k32;
using k32::fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string curDir = "C:\\WORK";

    Prefs first;
    (void)settings::parse(input, first, curDir);
    const std::string once = settings::format(first);

    Prefs second;
    const settings::LoadOutcome outcome = settings::parse(once, second, curDir);
    const std::string twice = settings::format(second);

    FUZZ_REQUIRE(twice == once, "input " + shown(input) + "\nwritten " + shown(once) + "\nrewritten " + shown(twice));
    FUZZ_REQUIRE(outcome == settings::LoadOutcome::Read,
                 "the writer's own text reads back as damaged\ninput " + shown(input) + "\nwritten " + shown(once));
    return 0;
}
