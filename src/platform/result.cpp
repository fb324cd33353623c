#include "platform/result.h"

#include <cstring>

namespace k32 {

Error Error::fromErrno(int err) {
    // strerror_r's GNU form may return a static string instead of filling buf.
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf);
    return {err, text ? std::string(text) : std::string("Unknown error")};
}

}  // namespace k32
