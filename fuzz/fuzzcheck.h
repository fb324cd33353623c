#pragma once
// What a fuzz target does when a property fails: say which one, show the
// values involved with every byte visible, and abort so that libFuzzer keeps
// the input as a crash artefact.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace k32::fuzz {

// A text as a C-like literal, so that CR, LF, NUL and high bytes show.
inline std::string shown(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

inline std::string shown(const std::vector<std::string>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + shown(list[i]);
    return out + "]";
}

[[noreturn]] inline void fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\nPROPERTY FAILED: %s\n%s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace k32::fuzz

// `detail` is only built when the property fails.
#define FUZZ_REQUIRE(cond, detail)                              \
    do {                                                        \
        if (!(cond)) ::k32::fuzz::fail(#cond, (detail));        \
    } while (0)
