// Runs one write operation of the program on a prepared tree and nothing
// else, so that the crash-injection test can kill it or fail one of its
// system calls at every step under strace.
//
//   inject_driver OPERATION BASE
//
// BASE holds C/ and D/ (the drives) and APP/ (the program's directory).
// Exit status 0: the operation succeeded; kFailedStatus: it reported a
// failure, written to standard error as "<errno>\t<reason>".

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cases.h"
#include "platform/drives.h"
#include "platform/filesys.h"
#include "prefs/associations.h"
#include "prefs/settingsfile.h"

using namespace k32;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string op = argv[1];
    const std::string base = argv[2];
    const DriveTable table = DriveTable::parse("C: " + base + "/C\nD: " + base + "/D\n", "inject drives");
    if (table.drives().size() != 2) return 2;
    FileSystem fs(table);
    const Prefs prefs = inject::settingsRecord(true);
    const auto entries = inject::associationList(true);

    (void)::faccessat(AT_FDCWD, inject::kMarker, F_OK, 0);
    Status s = Error::custom("unknown operation " + op);
    if (op == inject::kSettings) {
        s = settings::write(base + "/APP/" + settings::kFileName, prefs).status;
    } else if (op == inject::kAssociations) {
        s = associations::write(base + "/APP/" + associations::kFileName, entries);
    } else if (op == inject::kCopyReplace) {
        s = fs.copyFile("C:\\SRC\\DATA.BIN", "D:\\DST\\DATA.BIN", Replace::Allowed);
    } else if (op == inject::kMoveDrives) {
        s = fs.moveFile("C:\\SRC\\DATA.BIN", "D:\\DST\\DATA.BIN", Replace::Never, MoveBy::Copy);
    } else if (op == inject::kRename) {
        s = fs.renameFile("C:\\SRC\\DATA.BIN", "C:\\SRC\\RENAMED.BIN");
    }
    if (s) return 0;
    // writev rather than write: the test fails write(2) calls on purpose, and
    // the report of that failure must still get out.
    std::string text = std::to_string(s.error().code) + "\t" + s.error().reason + "\n";
    iovec v{text.data(), text.size()};
    (void)::writev(2, &v, 1);
    return inject::kFailedStatus;
}
