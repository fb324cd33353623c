// The associations file reader, through a real file as the program reads it.
// Whatever it reads, the writer stores without refusing, and reading that back
// gives the same entries, with no half entry at the end.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "prefs/associations.h"

using namespace k32;
using k32::fuzz::shown;

namespace {

std::string scratch;

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

std::string describe(const std::vector<associations::Association>& entries) {
    std::string out;
    for (const auto& e : entries) out += "  " + shown(e.extensions) + " -> " + shown(e.program) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A file per run on tmpfs where there is one: the writer's fsync costs
    // nothing there, and the disk is spared a million small writes.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
    std::string templ = base + "/k32-fuzz-assoc-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    scratch = templ;
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string file = scratch + "/Korvo32.dat";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input.data(), std::streamsize(input.size()));
        if (!out) std::abort();
    }
    auto read = associations::read(file);
    FUZZ_REQUIRE(read.ok(), "a plain file could not be read: " + read.error().reason);
    const auto& entries = read.value().entries;

    for (const auto& e : entries)
        FUZZ_REQUIRE(e.extensions.find_first_of("\r\n") == std::string::npos &&
                         e.program.find_first_of("\r\n") == std::string::npos,
                     "an entry holds a line end\n" + describe(entries));

    const std::string copy = scratch + "/copy.dat";
    Status written = associations::write(copy, entries);
    FUZZ_REQUIRE(written.ok(), "what was read cannot be written: " + written.error().reason + "\ninput " +
                                   shown(input) + "\n" + describe(entries));
    auto again = associations::read(copy);
    FUZZ_REQUIRE(again.ok(), "the written file cannot be read: " + again.error().reason);
    bool same = again.value().entries.size() == entries.size() && !again.value().incompleteLastEntry;
    for (size_t i = 0; same && i < entries.size(); ++i)
        same = again.value().entries[i].extensions == entries[i].extensions &&
               again.value().entries[i].program == entries[i].program;
    FUZZ_REQUIRE(same, "input " + shown(input) + "\nread\n" + describe(entries) + "read back\n" +
                           describe(again.value().entries));
    return 0;
}
