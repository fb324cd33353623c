#pragma once
// The free drive space dialog: total size and free space, in bytes, of the
// drive chosen in its own drive list. Opened modally by File > Free Drive Space.

#include <cstdint>
#include <string>

#include "platform/controls/commandbutton.h"
#include "platform/controls/drivelist.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "platform/services.h"

namespace k32 {

// A byte count as shown: its digits in groups of three from the right,
// separated by commas whatever the locale, then " bytes" (1024 -> "1,024 bytes").
std::string groupedBytes(uint64_t bytes);

class frmFreeHDSpace : public Form {
public:
    explicit frmFreeHDSpace(Services& services);

    DriveList Drive1;
    Label LblTotal, LblTotalbytes, LblFree, LblFreeBytes;
    CommandButton cmdOK;

    void Drive1_Change();
    void Drive1_Error(const Error& error);
    void cmdOK_Click();

protected:
    void Form_Load() override;

private:
    Services& services_;
};

}  // namespace k32
