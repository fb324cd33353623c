#pragma once
// The one place where our UTF-8 std::string meets QString.

#include <QString>
#include <string>
#include <string_view>

namespace k32::qt {

inline QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

inline std::string fromQ(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Message box and caption texts join their lines with a carriage return alone
// (CR LF also occurs); Qt wants a line feed.
inline QString lineBreaks(std::string_view s) {
    QString out = toQ(s);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace k32::qt
