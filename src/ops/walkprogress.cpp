/*
 * Turns a walk's pass number and copied bytes into the texts and bar of a progress window. Both
 * next and the copy's callback update the counts and end in tick, which alone opens and refreshes
 * the window, runs the event loop and keeps the cancelled state. Once cancelled, each further call
 * returns false without yielding.
 */
#include "ops/walkprogress.h"

#include <algorithm>

#include "mainwin/summary.h"
#include "platform/displayname.h"

namespace k32 {

WalkProgress::WalkProgress(Ui& ui, const WalkPace& pace, std::string title, int files,
                           std::function<std::string(int)> fileOf, std::vector<uint64_t> sizes)
    : ui_(ui),
      pace_(pace),
      title_(std::move(title)),
      files_(files),
      fileOf_(std::move(fileOf)),
      sizes_(std::move(sizes)),
      start_(pace_.now()) {
    for (uint64_t s : sizes_) totalBytes_ += s;
    copy_.chunk = pace_.chunkBytes;
    copy_.copied = [this](uint64_t copied) { return within(copied); };
}

WalkProgress::~WalkProgress() {
    if (shown_) ui_.closeProgress();
}

bool WalkProgress::next(int i) {
    if (i > current_) {
        // Skipped passes count as done too: with sizes 10, 20, 30, going from pass 0 to pass 2
        // adds 30. With no sizes the sum stays 0.
        for (int j = current_; j < i && size_t(j) < sizes_.size(); ++j) bytesBefore_ += sizes_[size_t(j)];
        current_ = i;
    }
    bytesWithin_ = 0;
    return tick();
}

bool WalkProgress::within(uint64_t copied) {
    // A file grown since it was listed counts no more than its listed size,
    // so the bytes done never pass the total.
    const uint64_t listed = size_t(current_) < sizes_.size() ? sizes_[size_t(current_)] : 0;
    bytesWithin_ = std::min(copied, listed);
    return tick();
}

void WalkProgress::boxClosed() {
    // Once the window is up, start_ is no longer read.
    if (!shown_) start_ = pace_.now();
}

bool WalkProgress::tick() {
    if (cancelled_) return false;
    const WalkPace::Clock::time_point now = pace_.now();
    if (!shown_) {
        if (now - start_ < pace_.threshold) return true;
        shown_ = true;
        lastShown_ = now;
        ui_.showProgress(view());
    } else if (now - lastYield_ < pace_.yieldEvery) {
        return true;
    } else if (now - lastShown_ >= pace_.showEvery) {
        lastShown_ = now;
        ui_.showProgress(view());
    }
    ui_.doEvents();
    // The clock is read again because event handlers may have taken long; their time must not use
    // up the next interval.
    lastYield_ = pace_.now();
    cancelled_ = ui_.progressCancelled();
    return !cancelled_;
}

Progress WalkProgress::view() const {
    Progress p;
    p.title = title_;
    if (current_ < files_) p.file = displayName(fileOf_(current_));
    p.files = std::to_string(std::min(current_ + 1, files_)) + " of " + std::to_string(files_) + " files";
    const uint64_t done = bytesBefore_ + bytesWithin_;
    if (!sizes_.empty()) p.bytes = groupedDigits(done) + " of " + groupedDigits(totalBytes_) + " bytes";
    // The bar follows the bytes where there are any, else the files done.
    if (totalBytes_ > 0) p.permille = int(double(done) * 1000.0 / double(totalBytes_));
    else if (files_ > 0) p.permille = int(int64_t(current_) * 1000 / files_);
    return p;
}

}  // namespace k32
