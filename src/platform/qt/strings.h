#pragma once
// The one place where our UTF-8 std::string meets QString.

#include <QString>
#include <string>
#include <string_view>

#include "platform/displayname.h"

namespace k32::qt {

inline QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

inline std::string fromQ(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A text that is one line on the screen (a list row, a title): its control
// characters, a name's carriage return or line feed among them, shown as
// pictures (platform/displayname.h).
inline QString oneLine(std::string_view s) { return toQ(displayName(s)); }

// Message box and caption texts join their lines with a carriage return alone
// (CR LF also occurs); Qt wants a line feed. Any other control character is
// no line break: it is shown as a picture. A name put into such a text has
// been shown as one line already, so its own carriage returns break nothing.
inline QString lineBreaks(std::string_view s) {
    QString out;
    for (size_t start = 0;;) {
        const size_t cr = s.find('\r', start);
        out += oneLine(s.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
        if (cr == std::string_view::npos) return out;
        out += QLatin1Char('\n');
        start = cr + 1 < s.size() && s[cr + 1] == '\n' ? cr + 2 : cr + 1;
    }
}

}  // namespace k32::qt
