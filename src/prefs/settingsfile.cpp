#include "prefs/settingsfile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/dospath.h"
#include "platform/wholefile.h"

namespace k32::settings {

namespace {

enum class Kind { Integer, Text };
enum class TextDefault { Empty, CurDir };
// How a text holding a double quote is made storable: the reader would end
// the field at that quote and shift every field behind it. (A directory
// holding a line end is made storable in the same way.)
enum class QuoteFix { None, DropQuotes, NearestParent };

struct FieldDef {
    const char* name;  // the Prefs member's
    Kind kind;
    int16_t Prefs::*number;
    std::string Prefs::*text;
    int16_t numberDefault;
    TextDefault textDefault;
    QuoteFix quoteFix;
};

constexpr FieldDef integer(const char* name, int16_t Prefs::*member, int16_t firstStart) {
    return {name, Kind::Integer, member, nullptr, firstStart, TextDefault::Empty, QuoteFix::None};
}
constexpr FieldDef text(const char* name, std::string Prefs::*member, TextDefault firstStart, QuoteFix fix) {
    return {name, Kind::Text, nullptr, member, 0, firstStart, fix};
}

// Every persisted item once: its name, its place in the file, its form and
// its first-start value. Reading, writing, the defaults and the setting of an
// item by name all walk this table.
constexpr std::array<FieldDef, kFieldCount> kFields = {{
    integer("PrefReadOnly", &Prefs::PrefReadOnly, 1),
    integer("PrefHidden", &Prefs::PrefHidden, 0),
    integer("PrefSystem", &Prefs::PrefSystem, 0),
    integer("PrefSelectingFiles", &Prefs::PrefSelectingFiles, 1),
    integer("PrefChangingDir", &Prefs::PrefChangingDir, 1),
    integer("PrefStartupDir", &Prefs::PrefStartupDir, 1),
    integer("PrefQuery", &Prefs::PrefQuery, 1),
    integer("PrefQueryAll", &Prefs::PrefQueryAll, 0),
    integer("PrefQueryCopy", &Prefs::PrefQueryCopy, 0),
    integer("PrefQueryMove", &Prefs::PrefQueryMove, 0),
    integer("PrefQueryDelete", &Prefs::PrefQueryDelete, 1),
    integer("PrefQueryRename", &Prefs::PrefQueryRename, 0),
    integer("PrefQueryPack", &Prefs::PrefQueryPack, 0),
    integer("PrefQueryUnpack", &Prefs::PrefQueryUnpack, 0),
    integer("PrefQueryRun", &Prefs::PrefQueryRun, 0),
    integer("PrefQueryCreate", &Prefs::PrefQueryCreate, 0),
    integer("PrefDblClickActions", &Prefs::PrefDblClickActions, 1),
    integer("PrefBackgroundMusic", &Prefs::PrefBackgroundMusic, 0),
    text("PrefMusicFile", &Prefs::PrefMusicFile, TextDefault::Empty, QuoteFix::DropQuotes),
    integer("PrefFetch", &Prefs::PrefFetch, 2),
    text("LastDir1", &Prefs::LastDir1, TextDefault::CurDir, QuoteFix::NearestParent),
    text("LastDir2", &Prefs::LastDir2, TextDefault::CurDir, QuoteFix::NearestParent),
}};

// The file is one short line; anything this large was not written by us, and
// refusing to take it whole keeps a stray huge file from eating memory.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

struct RawField {
    std::string_view value;
    bool complete = true;  // false: a quote that never closes, so no value at all
};

// Splits the text the way the settings line is read: commas separate, a line
// end also ends a field, spaces before a field are skipped, a quoted field runs
// to the next quote (commas and line ends inside belong to it) and the rest up
// to the next comma or line end is skipped, an unquoted field runs to the next
// comma or line end without its trailing spaces.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : s_(text) {}

    // The next field, or nothing when the text has ended before it.
    std::optional<RawField> next() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
        if (i_ >= s_.size()) {
            // A comma at the very end still announces one more, empty field.
            if (!afterComma_) return std::nullopt;
            afterComma_ = false;
            return RawField{};
        }
        RawField f;
        if (s_[i_] == '"') {
            std::size_t close = s_.find('"', i_ + 1);
            if (close == std::string_view::npos) {
                f.complete = false;
                i_ = s_.size();
                afterComma_ = false;
                return f;
            }
            f.value = s_.substr(i_ + 1, close - i_ - 1);
            i_ = close + 1;
            while (i_ < s_.size() && !atSeparator()) ++i_;
        } else {
            std::size_t start = i_;
            while (i_ < s_.size() && !atSeparator()) ++i_;
            std::size_t end = i_;
            while (end > start && s_[end - 1] == ' ') --end;
            f.value = s_.substr(start, end - start);
        }
        skipSeparator();
        return f;
    }

private:
    bool atSeparator() const { return s_[i_] == ',' || s_[i_] == '\r' || s_[i_] == '\n'; }

    void skipSeparator() {
        afterComma_ = false;
        if (i_ >= s_.size()) return;
        char c = s_[i_++];
        if (c == ',') afterComma_ = true;
        else if (c == '\r' && i_ < s_.size() && s_[i_] == '\n') ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    bool afterComma_ = false;
};

// An optional '-' and decimal digits within 16 bits; an empty field is 0.
std::optional<int16_t> parseInteger(std::string_view s) {
    if (s.empty()) return int16_t{0};
    int16_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string without(const std::string& s, const char* drop) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (std::string_view(drop).find(c) == std::string_view::npos) out += c;
    }
    return out;
}

std::string storable(const std::string& s, QuoteFix fix) {
    // A directory may hold no line end either: the file is one line.
    const char* const unstorable = fix == QuoteFix::NearestParent ? "\"\r\n" : "\"";
    if (s.find_first_of(unstorable) == std::string::npos) return s;
    if (fix == QuoteFix::NearestParent) {
        // The pane then opens where the user was, as near as the format allows.
        std::string dir = s;
        while (dir.find_first_of(unstorable) != std::string::npos) {
            std::string up = dospath::parent(dir);
            if (up.empty() || up == dir) break;
            dir = std::move(up);
        }
        if (dir.find_first_of(unstorable) == std::string::npos) return dir;
    }
    return without(s, unstorable);
}

}  // namespace

void applyDefaults(Prefs& p, const std::string& curDir) {
    for (const FieldDef& def : kFields) {
        if (def.kind == Kind::Integer) {
            p.*def.number = def.numberDefault;
        } else {
            p.*def.text = def.textDefault == TextDefault::CurDir ? curDir : std::string();
        }
    }
}

// Fields past the 22nd, and any further lines, are ignored rather than counted
// as damage: every item has its value by then, and the next save writes the
// file in its own form again.
LoadOutcome parse(std::string_view text, Prefs& p, const std::string& curDir) {
    applyDefaults(p, curDir);
    FieldReader reader(text);
    bool damaged = false;
    for (const FieldDef& def : kFields) {
        std::optional<RawField> f = reader.next();
        if (!f) {
            damaged = true;
            break;
        }
        if (!f->complete) {
            damaged = true;
            continue;
        }
        if (def.kind == Kind::Integer) {
            // Quoted or not, the field gives the number it spells; one that
            // spells none (a path where a switch belongs) means the fields
            // are out of order.
            std::optional<int16_t> v = parseInteger(f->value);
            if (v) {
                p.*def.number = *v;
            } else {
                damaged = true;
            }
        } else {
            p.*def.text = std::string(f->value);
        }
    }
    return damaged ? LoadOutcome::Damaged : LoadOutcome::Read;
}

Loaded read(const std::string& hostFile, Prefs& p, const std::string& curDir) {
    auto contents = wholefile::read(hostFile, kMaxFileBytes);
    if (!contents) {
        applyDefaults(p, curDir);
        int code = contents.error().code;
        if (code == ENOENT || code == ENOTDIR) return {LoadOutcome::Missing, {}};
        return {LoadOutcome::Unreadable, contents.error()};
    }
    LoadOutcome outcome = parse(contents.value().bytes, p, curDir);
    // A cut may have fallen inside a field that then parsed as a shorter one.
    if (contents.value().truncated) outcome = LoadOutcome::Damaged;
    return {outcome, {}};
}

Status keepDamaged(const std::string& hostFile, const std::string& copyFile) {
    return wholefile::keepCopy(hostFile, copyFile, kMaxFileBytes);
}

std::string format(const Prefs& p) {
    std::string out;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const FieldDef& def = kFields[k];
        if (def.kind == Kind::Integer) {
            out += std::to_string(p.*def.number);
        } else {
            out += '"';
            out += storable(p.*def.text, def.quoteFix);
            out += '"';
        }
        out += k + 1 < kFields.size() ? "," : "\r\n";
    }
    return out;
}

wholefile::ReplaceStatus write(const std::string& hostFile, const Prefs& p) {
    return wholefile::replace(hostFile, format(p));
}

Status setByName(Prefs& p, std::string_view name, std::string_view value) {
    for (const FieldDef& def : kFields) {
        if (name != def.name) continue;
        if (def.kind == Kind::Text) {
            p.*def.text = std::string(value);
            return Status::success();
        }
        std::optional<int16_t> v = value.empty() ? std::nullopt : parseInteger(value);
        if (!v) return Error::custom(std::string(name) + " takes a number from -32768 to 32767, not \"" +
                                         std::string(value) + "\"", EINVAL);
        p.*def.number = *v;
        return Status::success();
    }
    return Error::custom("The settings file holds no item called " + std::string(name), EINVAL);
}

}  // namespace k32::settings
