#pragma once
// How a name from the disk is shown on the screen: in list rows, in labels,
// and where a name or path is put into a message box or input box prompt.
// A host name may hold any byte but "/" and NUL, so it may hold control
// characters; shown as they are, "cr\rname.txt" and "new\nline.txt" break
// into two lines or look like other names. The conversion is for the eyes
// only: every command acts on the name's own bytes.
//
// Rules, byte by byte:
//   0x00 .. 0x1F (the C0 controls: tab, LF, CR, ESC, ...)
//          -> U+2400 + the byte, its picture in the Control Pictures block
//             (tab U+2409, LF U+240A, CR U+240D), three bytes of UTF-8
//   0x7F (DEL)
//          -> U+2421
//   any other byte
//          -> itself; bytes from 0x80 on are left as they are, whether or not
//             they form UTF-8 (the window services show what is not UTF-8
//             as they show it anywhere else)
// So a name without control characters comes back unchanged, the result never
// holds a C0 control or DEL, and it is at most three times as long as the
// name. The pictures themselves are not escaped: a name that holds U+240D
// looks like one that holds a carriage return there.

#include <string>
#include <string_view>

namespace k32 {

std::string displayName(std::string_view name);

}  // namespace k32
