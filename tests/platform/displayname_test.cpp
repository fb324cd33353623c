// The shown form of a name: control characters as their pictures, everything
// else as it is.

#include <gtest/gtest.h>

#include <string>

#include "platform/displayname.h"

namespace k32 {
namespace {

// A C0 control is expected as U+2400 plus its own value, so 0x0D gives U+240D. DEL lies outside
// that run and has its own picture, U+2421.
TEST(DisplayName, ControlCharactersBecomeTheirPicturesAndNothingElseChanges) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // The NUL case needs the s suffix: it carries the length, while a plain literal would end at
    // the NUL.
    const Case cases[] = {
        {"plain", "NOTES.TXT", "NOTES.TXT"},
        {"empty", "", ""},
        {"carriage return", "cr\rname.txt", "cr\u240Dname.txt"},
        {"line feed", "new\nline.txt", "new\u240Aline.txt"},
        {"tab", "tab\tname", "tab\u2409name"},
        {"CR LF at the end", "x.txt\r\n", "x.txt\u240D\u240A"},
        {"NUL", "nul\0x"s, "nul\u2400x"},
        {"first and last C0 control", "\x01\x1F", "\u2401\u241F"},
        {"escape", "\x1B[31mred", "\u241B[31mred"},
        {"DEL", "del\x7F", "del\u2421"},
        {"blank and tilde are no controls", " ~ ", " ~ "},
        {"UTF-8", "Gr\u00FC\u00DFe \u2713.txt", "Gr\u00FC\u00DFe \u2713.txt"},
        {"bytes that are no UTF-8", "\xFF\xFE\x80.txt", "\xFF\xFE\x80.txt"},
        {"a picture itself is left", "\u240D", "\u240D"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayName(c.name), c.shown) << c.what;
}

TEST(DisplayName, EveryByteIsEitherKeptOrShownAsThreeBytesWithoutAControl) {
    for (int b = 0; b < 256; ++b) {
        const std::string name(1, static_cast<char>(b));
        const std::string shown = displayName(name);
        // The int counter keeps 0x80 to 0xFF positive, so those bytes are not taken for controls
        // where char is signed.
        const bool control = b < 0x20 || b == 0x7F;
        SCOPED_TRACE(b);
        if (!control) {
            EXPECT_EQ(shown, name);
            continue;
        }
        // U+2400 to U+2421 take three UTF-8 bytes each; 0x1F becomes E2 90 9F. With all of them at
        // 0x80 or above, the result holds no control.
        ASSERT_EQ(shown.size(), 3u);
        for (char c : shown) EXPECT_GE(static_cast<unsigned char>(c), 0x80);
    }
}

}  // namespace
}  // namespace k32
