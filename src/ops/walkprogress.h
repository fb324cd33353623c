#pragma once
// The progress window of a long walk of the file commands. Everything runs on
// the one event thread, so a walk of thousands of files, or one file of
// gigabytes, would freeze every window until it ends, and a desktop takes a
// window that stops answering for a few seconds for a hung program. Once a
// walk has run for a while (WalkPace::threshold) it opens the window
// services' progress window; from then on it hands control to the event loop
// between files and between the chunks of a file's copy, at a steady pace, so
// that the windows repaint and the progress window's Cancel can be taken. A
// walk that ends sooner never shows the window and never yields.
//
//     WalkProgress walk(ui, pace, "Copying", n, nameOfRow, sizes);
//     for (int i = 0; i < n && walk.next(i); ++i)
//         fs.copyFile(src(i), dst(i), Replace::Never, walk.copyProgress());

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/filesys.h"
#include "platform/ui.h"

namespace k32 {

// When the window opens and how often the walk yields: given from outside,
// so that tests run fast on a clock of their own.
struct WalkPace {
    using Clock = std::chrono::steady_clock;
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    // A walk that ends within this shows nothing.
    Clock::duration threshold = std::chrono::milliseconds(500);
    // With the window up, how long the walk goes on between two yields where
    // its work allows one: often enough to look alive, seldom enough that a
    // run of small files pays nothing noticeable for it.
    Clock::duration yieldEvery = std::chrono::milliseconds(20);
    // How often the window is given new texts at a yield: drawing them costs
    // far more than a yield, and a person reads no faster anyway.
    Clock::duration showEvery = std::chrono::milliseconds(100);
    // The bytes of a file's copy between two looks at the clock.
    uint64_t chunkBytes = CopyProgress::kChunk;
};

class WalkProgress {
public:
    // A walk of `files` passes under the window title `title` ("Copying").
    // `fileOf(i)` is the drive-letter name of pass i's file, asked for only
    // when the window shows it. `sizes` holds the bytes of each pass's file
    // for a walk that moves data, and is empty for one that does not.
    WalkProgress(Ui& ui, const WalkPace& pace, std::string title, int files, std::function<std::string(int)> fileOf,
                 std::vector<uint64_t> sizes = {});
    ~WalkProgress();
    WalkProgress(const WalkProgress&) = delete;
    WalkProgress& operator=(const WalkProgress&) = delete;

    // Pass `i` begins (passes come in order, from 0). False once Cancel was
    // pressed: the walk ends before this pass.
    bool next(int i);
    // What the current pass's copy reports to; it gives up once Cancel was pressed.
    const CopyProgress* copyProgress() const { return &copy_; }
    // A box was up: the user's time in it is no time of the walk's, so a walk
    // that asks about every file does not open the window between the boxes.
    void boxClosed();

    bool cancelled() const { return cancelled_; }

private:
    // What the window shows now.
    Progress view() const;
    // A point where the walk may yield; false once Cancel was pressed.
    bool tick();
    bool within(uint64_t copied);

    Ui& ui_;
    const WalkPace& pace_;
    std::string title_;
    int files_;
    std::function<std::string(int)> fileOf_;
    std::vector<uint64_t> sizes_;
    uint64_t totalBytes_ = 0;
    CopyProgress copy_;

    int current_ = 0;
    uint64_t bytesBefore_ = 0;  // of the passes before the current one
    uint64_t bytesWithin_ = 0;  // of the current pass's copy
    WalkPace::Clock::time_point start_;
    WalkPace::Clock::time_point lastYield_;
    WalkPace::Clock::time_point lastShown_;
    bool shown_ = false;
    bool cancelled_ = false;
};

}  // namespace k32
