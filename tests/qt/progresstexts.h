#pragma once
// The widest texts a progress window is given: a path longer than the window
// (it loses its middle), counts and byte totals at their longest.

#include <string>

#include "platform/ui.h"

namespace k32::test {

inline Progress widestProgress() {
    Progress p;
    p.title = "Deleting";
    p.file = "C:\\" + std::string(60, 'W') + "\\" + std::string(60, 'M') + "\\END.TXT";
    p.files = "1999999999 of 2147483647 files";
    p.bytes = "18,446,744,073,709,551,615 of 18,446,744,073,709,551,615 bytes";
    p.permille = 1000;
    return p;
}

}  // namespace k32::test
