// The shown form of a name (platform/displayname.h): it never holds a C0
// control or DEL, a name without one comes back unchanged, and byte for byte
// each control stands as its three-byte picture while every other byte stays
// itself, so valid UTF-8 stays valid UTF-8.
//
// Input: a name, any bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "platform/displayname.h"

using namespace k32;
using k32::fuzz::shown;

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string out = displayName(name);
    auto about = [&] { return "name " + shown(name) + "\nshown " + shown(out); };

    size_t controls = 0;
    for (unsigned char c : name) controls += isControl(c) ? 1 : 0;
    for (unsigned char c : out) FUZZ_REQUIRE(!isControl(c), about());
    if (controls == 0) FUZZ_REQUIRE(out == name, about());
    FUZZ_REQUIRE(out.size() == name.size() + 2 * controls, about());

    size_t at = 0;
    for (unsigned char c : name) {
        if (!isControl(c)) {
            FUZZ_REQUIRE(static_cast<unsigned char>(out[at]) == c, about());
            ++at;
            continue;
        }
        const unsigned char picture = c == 0x7F ? 0xA1 : static_cast<unsigned char>(0x80 + c);
        FUZZ_REQUIRE(static_cast<unsigned char>(out[at]) == 0xE2 && static_cast<unsigned char>(out[at + 1]) == 0x90 &&
                         static_cast<unsigned char>(out[at + 2]) == picture,
                     about());
        at += 3;
    }
    return 0;
}
