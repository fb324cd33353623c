/*
 * Converts the associations list between memory and its text of line pairs. Reading cuts the
 * loaded bytes into lines and joins each two neighbours into an entry; writing builds the complete
 * text first and then hands it over in one replacement. Neither direction keeps state between
 * calls.
 */
#include "prefs/associations.h"

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "platform/wholefile.h"

namespace k32::associations {

namespace {

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Without this skip, "a\r\nb" would yield an empty line between a and b and shift the
        // pairing.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text ending in a line end adds no empty line here.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool holdsLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

Result<FileContents> read(const std::string& hostFile) {
    auto contents = wholefile::read(hostFile, kMaxFileBytes);
    if (!contents) return contents.error();
    if (contents.value().truncated) {
        return Error::custom("File too large (more than " + std::to_string(kMaxFileBytes >> 20) + " MiB)", EFBIG);
    }

    std::vector<std::string_view> lines = splitLines(contents.value().bytes);
    FileContents out;
    out.entries.reserve(lines.size() / 2);
    std::size_t k = 0;
    for (; k + 1 < lines.size(); k += 2) {
        out.entries.push_back({std::string(lines[k]), std::string(lines[k + 1])});
    }
    // Five lines give two entries and leave k at 4, below 5, so the flag is set; four lines leave
    // it clear.
    out.incompleteLastEntry = k < lines.size();
    return out;
}

Status write(const std::string& hostFile, const std::vector<Association>& entries) {
    std::string text;
    for (const Association& a : entries) {
        // A line break inside a text would pair every later extensions line
        // with the wrong program; refuse before the old file is touched.
        if (holdsLineEnd(a.extensions) || holdsLineEnd(a.program)) {
            return Error::custom("An association holds a line break", EINVAL);
        }
        text += a.extensions;
        text += "\r\n";
        text += a.program;
        text += "\r\n";
    }
    return wholefile::replace(hostFile, text).status;
}

}  // namespace k32::associations
