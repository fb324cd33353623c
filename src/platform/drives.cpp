#include "platform/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/displayname.h"
#include "platform/dospath.h"
#include "platform/wholefile.h"

namespace k32 {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Lexical clean-up of an absolute host path: no "//", no ".", ".." folded, no
// trailing slash except for "/" itself.
std::string cleanHostPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        size_t j = i;
        while (j < path.size() && path[j] != '/') ++j;
        if (j > i) {
            const std::string_view part = path.substr(i, j - i);
            if (part == "..") {
                // ".." at the top is dropped, so "/../a" gives "/a". This is done on the text
                // alone: after a link, ".." removes the link's name and not a level of its target.
                if (!parts.empty()) parts.pop_back();
            } else if (part != ".") {
                parts.push_back(part);
            }
        }
        i = j;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    // With no parts left the result is "/", for an empty input too.
    return out.empty() ? std::string("/") : out;
}

std::string lastComponent(std::string_view hostPath) {
    // "/" itself yields an empty name, which is why labelFor treats it apart.
    const size_t pos = hostPath.find_last_of('/');
    return std::string(pos == std::string_view::npos ? hostPath : hostPath.substr(pos + 1));
}

std::string rootLabel() {
    // Zero-filled, and gethostname is told of one byte less, so the name is terminated even if it
    // was cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) == 0 && name[0]) return name;
    return "root";
}

std::string labelFor(const std::string& hostRoot) {
    return hostRoot == "/" ? rootLabel() : lastComponent(hostRoot);
}

// True when `path` is `prefix` or lies below it, on component boundaries.
bool hostWithin(std::string_view path, std::string_view prefix) {
    // "/" ends in its own slash, so the boundary test below would look at the "s" of "/srv" and
    // refuse it.
    if (prefix == "/") return !path.empty() && path.front() == '/';
    if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
    // The next character must be a slash, or "/mnt2" would count as lying below "/mnt".
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string unescapeMountField(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound leaves room for three digits after the backslash; without three octal digits
        // it is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string_view oct = s.substr(i + 1, 3);
            if (std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // "\040" is 0 * 64 + 4 * 8 + 0 = 32, a blank.
                out += char((oct[0] - '0') * 64 + (oct[1] - '0') * 8 + (oct[2] - '0'));
                // Three digits here, and the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool isNetworkFs(std::string_view type) {
    // Compared whole. Such mounts need not name a device under /dev/ as their source, so automatic
    // goes by the type.
    static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
                                        "glusterfs", "9p", "fuse.sshfs", "fuse.smbnetfs", "fuse.davfs2",
                                        "davfs", "fuse.rclone"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    // The fields are views into `line` and last no longer than its text. Runs of blanks make no
    // empty fields.
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) fields.push_back(line.substr(i, j - i));
        i = j;
    }
    return fields;
}

}  // namespace

DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {
    for (Drive& d : drives_) {
        // Upper case has to come before the sort, and find compares against upper case only.
        d.letter = dospath::upperChar(d.letter);
        if (d.currentDir.empty()) d.currentDir = dospath::rootOf(d.letter);
    }
    // Letter order makes drives_.front() the lowest letter, which curDirOrFirstRoot uses.
    std::sort(drives_.begin(), drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

DriveTable DriveTable::load(const std::string& appHostDir, std::vector<std::string>* warnings) {
    // A cleaned path has no trailing slash unless it is "/", so "/opt/k32" needs one added and "/"
    // does not.
    const std::string file = cleanHostPath(appHostDir) + (appHostDir == "/" ? "" : "/") + "Korvo32.drv";
    Result<wholefile::Contents> contents = wholefile::read(file, kMaxFileBytes);
    auto warn = [&](const std::string& what) {
        if (warnings) warnings->push_back(file + ": " + what + "; using the mounted drives");
    };
    if (!contents) {
        // No file is the usual case, and says nothing.
        if (contents.error().code != ENOENT) warn("cannot be read (" + contents.error().reason + ")");
    } else if (contents.value().truncated) {
        warn("too large to be a drive table (more than " + std::to_string(kMaxFileBytes >> 20) + " MiB)");
    } else {
        // parse reports bad lines itself. One good line is enough for the file's table to stand;
        // with none, the warning below is added to those.
        DriveTable table = parse(contents.value().bytes, file, warnings);
        if (!table.empty()) return table;
        warn("no usable drive line");
    }
    return automatic();
}

std::string DriveTable::warningBoxText(const std::vector<std::string>& warnings) {
    constexpr size_t kMaxLines = 10;
    // The last line is given up for the count only when there are more than ten: 12 warnings show
    // 9 and "3 more lines". The count is thus at least 2.
    const size_t shown = warnings.size() <= kMaxLines ? warnings.size() : kMaxLines - 1;
    std::string text;
    // A warning quotes a line of the file, which may hold a carriage return of its own.
    for (size_t i = 0; i < shown; ++i) text += (i ? "\r" : "") + displayName(warnings[i]);
    if (shown < warnings.size())
        text += "\r\u2026 and " + std::to_string(warnings.size() - shown) + " more lines";
    return text;
}

DriveTable DriveTable::parse(std::string_view text, const std::string& fileName, std::vector<std::string>* warnings) {
    std::vector<Drive> drives;
    auto warn = [&](int lineNo, const std::string& what) {
        if (warnings) warnings->push_back(fileName + ": line " + std::to_string(lineNo) + ": " + what);
    };
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this lies past the end and stops the loop.
        pos = end + 1;
        ++lineNo;
        // Takes the carriage return off files with CR LF line ends. Blanks at the end of a
        // directory name are lost as well.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // "#" counts in the first column only; an indented one is reported as a malformed line.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;

        // "D: " has lost its blank by now, so it arrives here as "D:" and gets a message of its
        // own.
        if (line.size() == 2 && isLetter(line[0]) && line[1] == ':') {
            warn(lineNo, std::string("drive ") + dospath::upperChar(line[0]) + ": has no host directory");
            continue;
        }
        if (line.size() < 3 || !isLetter(line[0]) || line[1] != ':' || line[2] != ' ') {
            warn(lineNo, "expected a drive letter, a colon, a blank and a host directory");
            continue;
        }
        const char letter = dospath::upperChar(line[0]);
        // Not empty: trailing blanks are gone, so a line whose third character is a blank has
        // something after it. front() relies on that.
        const std::string_view dir = line.substr(3);
        if (dir.front() != '/') {
            warn(lineNo, "host directory \"" + std::string(dir) + "\" is not an absolute path");
            continue;
        }
        // The first usable line wins. A line refused for its directory was not stored, so a later
        // one may still define that letter.
        if (std::any_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.letter == letter; })) {
            warn(lineNo, std::string("drive ") + letter + ": is given twice");
            continue;
        }
        const std::string dirText(dir);
        struct stat st {};
        // stat follows links, so a link to a directory is accepted.
        if (stat(dirText.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            warn(lineNo, "host directory \"" + dirText + "\" does not exist or is not a directory");
            continue;
        }
        // The working directory comes back from getcwd with links resolved, so
        // the table holds resolved roots for toDos to find it.
        std::string root = cleanHostPath(dirText);
        // If the path cannot be resolved, the cleaned text stays as the root. realpath allocates
        // its result, hence the free.
        if (char* real = realpath(dirText.c_str(), nullptr)) {
            root = real;
            free(real);
        }
        Drive d;
        d.letter = letter;
        // Must come before `root` is moved from. The label is the last name of the resolved
        // directory, not of a link to it.
        d.label = labelFor(root);
        d.hostRoot = std::move(root);
        drives.push_back(std::move(d));
    }
    DriveTable table(std::move(drives));
    table.setCurrentDirsFromProcess();
    return table;
}

DriveTable DriveTable::automatic() {
    std::vector<Drive> drives;
    Drive c;
    c.letter = 'C';
    c.hostRoot = "/";
    c.label = rootLabel();
    drives.push_back(c);

    // Mount point -> whether it qualifies; a later line for the same mount
    // point (a mount stacked on top) decides.
    std::map<std::string, bool> mounts;
    // If this cannot be opened the loop does not run, and C: is the only drive.
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string_view> f = splitFields(line);
        // A varying number of optional fields stands before the "-", so type and source are
        // counted from it and not from the start.
        const auto sep = std::find(f.begin(), f.end(), std::string_view("-"));
        // The mount point is field 4, and "-" must have a type and a source after it.
        if (f.size() < 5 || sep == f.end() || f.end() - sep < 3) continue;
        // Unescaped only after the split, or a blank in the name would cut the field in two.
        const std::string mountPoint = unescapeMountField(f[4]);
        const std::string_view type = *(sep + 1);
        const std::string source = unescapeMountField(*(sep + 2));
        if (!hostWithin(mountPoint, "/media") && !hostWithin(mountPoint, "/mnt") &&
            !hostWithin(mountPoint, "/run/media"))
            continue;
        const bool blockDevice = source.rfind("/dev/", 0) == 0 || type == "fuseblk";
        mounts[mountPoint] = blockDevice || isNetworkFs(type);
    }
    char next = 'D';
    for (const auto& [mountPoint, usable] : mounts) {
        if (!usable) continue;
        // D to Z serve 23 mounts; further ones get no letter.
        if (next > 'Z') break;
        Drive d;
        d.letter = next++;
        d.hostRoot = mountPoint;
        d.label = lastComponent(mountPoint);
        drives.push_back(std::move(d));
    }
    DriveTable table(std::move(drives));
    table.setCurrentDirsFromProcess();
    return table;
}

const Drive* DriveTable::find(char letter) const {
    // The pointer returned leads into drives_ and is good only while that vector stays unchanged.
    const char up = dospath::upperChar(letter);
    for (const Drive& d : drives_)
        if (d.letter == up) return &d;
    return nullptr;
}

Drive* DriveTable::find(char letter) {
    // Casting const away is sound because this overload runs on a table that is not const.
    return const_cast<Drive*>(static_cast<const DriveTable*>(this)->find(letter));
}

std::string DriveTable::driveText(char letter) const {
    std::string text = dospath::lower(std::string_view(&letter, 1)) + ':';
    // An unknown drive still gives its letter and colon.
    const Drive* d = find(letter);
    if (d && !d->label.empty()) text += " [" + d->label + "]";
    return text;
}

std::optional<std::string> DriveTable::toHostLexical(std::string_view dosPath) const {
    if (!dospath::hasDrive(dosPath)) return std::nullopt;
    const Drive* d = find(dosPath[0]);
    if (!d) return std::nullopt;
    const std::string norm = dospath::normalize(dosPath);
    std::string host = d->hostRoot;
    // With a drive, normalize returns at least "C:\", so three characters can be cut. It has also
    // folded "..", so the names below cannot climb out of hostRoot.
    std::string_view rest = std::string_view(norm).substr(3);
    while (!rest.empty()) {
        const size_t sep = rest.find('\\');
        const std::string_view part = rest.substr(0, sep);
        // A root of "/" has its slash already: "C:\A\B" gives "/A/B" there and "/srv/A/B" under
        // "/srv".
        if (host.back() != '/') host += '/';
        host += part;
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }
    return host;
}

std::optional<std::string> DriveTable::toDos(std::string_view hostPath) const {
    if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
    const std::string clean = cleanHostPath(hostPath);
    // With C: at "/" and D: at "/mnt/usb", "/mnt/usb/a" goes to D:. Of two equal roots the lower
    // letter stays, as only a longer one replaces it.
    const Drive* best = nullptr;
    for (const Drive& d : drives_)
        if (hostWithin(clean, d.hostRoot) && (!best || d.hostRoot.size() > best->hostRoot.size())) best = &d;
    if (!best) return std::nullopt;
    // Under "/srv/data", "/srv/data/x" leaves "/x", whose slash goes next; the root itself leaves
    // nothing and gives "C:\".
    std::string_view rest = std::string_view(clean).substr(best->hostRoot == "/" ? 1 : best->hostRoot.size());
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // A host name holding a backslash would split into two names here.
    if (rest.find('\\') != std::string_view::npos) return std::nullopt;
    std::string dos = dospath::rootOf(best->letter);
    for (char ch : rest) dos += ch == '/' ? '\\' : ch;
    return dos;
}

void DriveTable::setCurrentDirsFromProcess() {
    // Every drive goes back to its root first, so directories set earlier through setCurrentDir
    // are lost.
    for (Drive& d : drives_) d.currentDir = dospath::rootOf(d.letter);
    const std::string cwd = curDir();
    if (cwd.empty()) return;
    if (Drive* d = find(cwd[0])) d->currentDir = cwd;
}

std::string DriveTable::currentDir(char letter) const {
    const Drive* d = find(letter);
    if (!d) return {};
    // An empty text stored through setCurrentDir reads as the root.
    return d->currentDir.empty() ? dospath::rootOf(d->letter) : d->currentDir;
}

void DriveTable::setCurrentDir(char letter, const std::string& dosPath) {
    // The path is stored as given, and an unknown letter is ignored.
    if (Drive* d = find(letter)) d->currentDir = dosPath;
}

std::string DriveTable::curDir() const {
    // getcwd allocates the buffer here. It fails, for one, when the directory has been removed,
    // and the result is then empty.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return {};
    std::optional<std::string> dos = toDos(cwd);
    free(cwd);
    return dos.value_or(std::string());
}

std::string DriveTable::curDirOrFirstRoot() const {
    std::string dir = curDir();
    if (dir.empty() && !drives_.empty()) dir = dospath::rootOf(drives_.front().letter);
    return dir;
}

}  // namespace k32
