#include "platform/displayname.h"

#include <algorithm>

namespace k32 {

namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string displayName(std::string_view name) {
    // Most names hold no control character: no copy is built piece by piece for them.
    if (std::none_of(name.begin(), name.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return std::string(name);
    std::string out;
    out.reserve(name.size() + 8);
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isControl(c)) {
            out += ch;
            continue;
        }
        // U+2400 + c (DEL: U+2421) in UTF-8: E2 90 80+c, all within E2 90 80 .. E2 90 A1.
        const unsigned picture = c == 0x7F ? 0x21 : c;
        out += '\xE2';
        out += '\x90';
        out += static_cast<char>(0x80 + picture);
    }
    return out;
}

}  // namespace k32
