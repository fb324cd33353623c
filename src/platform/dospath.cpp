/*
 * Folds case and tests, cuts and rebuilds drive-letter paths purely as text, keeping nothing
 * between calls. normalize asks isNormal first and copies a path that passes; otherwise it cuts
 * the text at both kinds of separator and rebuilds it from a stack of names. fileName,
 * directoryPart, parent and isWithin look for backslashes alone, so text holding "/" should go
 * through normalize before it reaches them. Folding replaces single ASCII letters in place, so a
 * name keeps its length.
 */
#include "platform/dospath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace k32::dospath {

static char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const size_t n = a.size();
    // Eight bytes at a time: every folded look-up compares a name this way.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Copied out because a view may start at any address, while a direct eight-byte read needs
        // alignment.
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        // Equal words skip the folding. Byte order does not matter, since each byte is folded in
        // its own place.
        if (x != y && upperWord(x) != upperWord(y)) return false;
    }
    // The zero to seven bytes left over: "NOTES.TXT" has nine, so one word and then one character.
    for (; i < n; ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

bool iless(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 0x7F sort after ASCII whether or not char is signed.
        const auto ca = static_cast<unsigned char>(upperChar(a[i]));
        const auto cb = static_cast<unsigned char>(upperChar(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // stable order for names that differ only in case
}

static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool isSep(char c) { return c == '\\' || c == '/'; }

bool hasDrive(std::string_view path) { return path.size() >= 2 && isLetter(path[0]) && path[1] == ':'; }

char driveLetter(std::string_view path) { return hasDrive(path) ? upperChar(path[0]) : 0; }

bool isRoot(std::string_view path) { return path.size() == 3 && hasDrive(path) && path[2] == '\\'; }

// The letter becomes a string first; adding a char to a literal would be pointer arithmetic.
std::string rootOf(char letter) { return std::string(1, upperChar(letter)) + ":\\"; }

std::string join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '\\') out += '\\';
    out += name;
    return out;
}

bool isNormal(std::string_view path) {
    if (path.size() < 3 || !hasDrive(path) || path[2] != '\\') return false;
    // A root ends in a backslash, so it must be accepted before the next test refuses that ending.
    if (path.size() == 3) return true;
    if (path.back() == '\\' || path.find('/') != std::string_view::npos ||
        path.find("\\\\") != std::string_view::npos)
        return false;
    // A component "." or "..": a backslash, one or two dots, then the end or a backslash.
    for (size_t dot = path.find("\\."); dot != std::string_view::npos; dot = path.find("\\.", dot + 1)) {
        // `dot` is the backslash, so this is the character after the first dot. In "\.GIT" it is
        // "G", and the name passes.
        size_t end = dot + 2;
        if (end < path.size() && path[end] == '.') ++end;
        if (end == path.size() || path[end] == '\\') return false;
    }
    return true;
}

std::string normalize(std::string_view path) {
    // What most callers pass.
    if (isNormal(path)) return std::string(path);
    std::string prefix;
    std::string_view rest = path;
    if (hasDrive(path)) {
        prefix = std::string(path.substr(0, 2));
        rest = path.substr(2);
    }
    const bool absolute = !rest.empty() && isSep(rest.front());
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSep(rest[i])) ++i;
        size_t j = i;
        while (j < rest.size() && !isSep(rest[j])) ++j;
        if (j > i) {
            std::string_view part = rest.substr(i, j - i);
            if (part == ".") {
            } else if (part == "..") {
                // ".." takes back the name before it. In a relative path with none left it is
                // kept: "A\..\..\B" gives "..\B", while "C:\A\..\..\B" gives "C:\B".
                if (!parts.empty() && parts.back() != "..") parts.pop_back();
                else if (!absolute && prefix.empty()) parts.push_back(part);
                // with a drive or a leading backslash, ".." stops at the root
            } else {
                parts.push_back(part);
            }
        }
        i = j;
    }
    std::string out = prefix;
    // A drive gets its backslash even when the input had none: "C:WORK" becomes "C:\WORK" and "C:"
    // becomes "C:\".
    if (absolute || !prefix.empty()) out += '\\';
    // A relative path whose first name reads as a drive ("x\..\d:") would
    // become that drive's path; the "." keeps it relative.
    else if (!parts.empty() && hasDrive(parts.front())) out += ".\\";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '\\';
        out += parts[k];
    }
    // Empty when a relative path folds away, as "A\.." does.
    return out;
}

std::string fileName(std::string_view path) {
    const size_t pos = path.find_last_of('\\');
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string directoryPart(std::string_view path) {
    const size_t pos = path.find_last_of('\\');
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string parent(std::string_view path) {
    if (isRoot(path)) return std::string(path);
    std::string dir = directoryPart(path);
    // "C:\A\" loses its backslash, but "C:\" and a lone "\" keep theirs.
    if (dir.size() > 1 && !isRoot(dir) && dir.back() == '\\') dir.pop_back();
    return dir;
}

bool isWithin(std::string_view path, std::string_view dir) {
    // Also keeps dir.back() below from being called on an empty view.
    if (dir.empty()) return false;
    if (path.size() < dir.size() || !iequals(path.substr(0, dir.size()), dir)) return false;
    if (path.size() == dir.size()) return true;
    // The match must end at a component boundary: "C:\DOCS" is not within "C:\DOC". A root brings
    // its own backslash.
    return dir.back() == '\\' || path[dir.size()] == '\\';
}

}  // namespace k32::dospath
