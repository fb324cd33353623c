#pragma once
// Reading a directory in large batches, and the listing order. Private to the file services.

#include <dirent.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dospath.h"
#include "platform/result.h"

namespace k32::fsdetail {

// Calls f(name, length, d_type) for every entry of the open directory `fd`
// but "." and "..". One getdents64 call fetches thousands of entries.
template <class F>
Status forEachEntry(int fd, F&& f) {
    constexpr size_t kBuf = 256 * 1024;
    std::unique_ptr<char[]> buf(new char[kBuf]);
    for (;;) {
        const ssize_t n = getdents64(fd, buf.get(), kBuf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::fromErrno(errno);
        }
        if (n == 0) return Status::success();
        for (ssize_t off = 0; off < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buf.get() + off);
            off += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            f(name, std::strlen(name), d->d_type);
        }
    }
}

// Sorting many names by dospath::iless. Comparing strings that live all over
// the heap is slow (a cache miss per comparison), so each name is folded once
// into one buffer and the sort runs on 16-byte keys held in the sort items
// themselves; names that tie on their first 16 bytes are sorted again on the
// next 16, and so on. Keys are padded with NUL, which no name holds, so a name
// that is a prefix of another sorts first, as iless wants.
class FoldedSorter {
public:
    struct Key {
        uint64_t w0, w1;
        uint32_t item;
    };

    // Adds the next item's name; items are numbered in the order added.
    void add(std::string_view name) {
        const size_t at = folded_.size();
        spans_.push_back({uint32_t(at), uint32_t(name.size())});
        folded_.resize(at + name.size());
        char* out = folded_.data() + at;
        for (char c : name) *out++ = dospath::upperChar(c);
    }

    // The items in iless order; `exactLess(a, b)` orders names that fold alike.
    template <class ExactLess>
    std::vector<uint32_t> order(ExactLess exactLess) {
        std::vector<Key> keys(spans_.size());
        for (uint32_t i = 0; i < keys.size(); ++i) keys[i].item = i;
        sortRange(keys.data(), keys.data() + keys.size(), 0, exactLess);
        std::vector<uint32_t> out(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) out[i] = keys[i].item;
        return out;
    }

private:
    struct Span {
        uint32_t offset, length;
    };

    uint64_t word(const Span& s, uint32_t depth) const {
        if (std::endian::native == std::endian::little && depth + 8 <= s.length) {
            uint64_t w;
            std::memcpy(&w, folded_.data() + s.offset + depth, 8);
            return __builtin_bswap64(w);  // big-endian, so that integer order is byte order
        }
        uint64_t w = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t pos = depth + i;
            w = (w << 8) | (pos < s.length ? uint8_t(folded_[s.offset + pos]) : 0u);
        }
        return w;
    }

    template <class ExactLess>
    void sortRange(Key* begin, Key* end, uint32_t depth, ExactLess& exactLess) {
        for (Key* k = begin; k != end; ++k) {
            const Span& s = spans_[k->item];
            k->w0 = word(s, depth);
            k->w1 = word(s, depth + 8);
        }
        std::sort(begin, end, [](const Key& a, const Key& b) { return a.w0 != b.w0 ? a.w0 < b.w0 : a.w1 < b.w1; });
        for (Key* run = begin; run != end;) {
            Key* next = run + 1;
            while (next != end && next->w0 == run->w0 && next->w1 == run->w1) ++next;
            if (next - run > 1) {
                // A name ending inside the key has NUL padding there, which no
                // longer name can match: the whole run is one folded name.
                if (spans_[run->item].length < depth + 16)
                    std::sort(run, next, [&](const Key& a, const Key& b) { return exactLess(a.item, b.item); });
                else
                    sortRange(run, next, depth + 16, exactLess);
            }
            run = next;
        }
    }

    std::string folded_;
    std::vector<Span> spans_;
};

// The positions 0 .. n-1 of n names in dospath::iless order; nameOf(i) is name i.
template <class NameOf>
std::vector<uint32_t> orderByName(size_t n, NameOf nameOf) {
    if (n < 64) {
        std::vector<uint32_t> order(n);
        for (uint32_t i = 0; i < n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return dospath::iless(nameOf(a), nameOf(b)); });
        return order;
    }
    FoldedSorter sorter;
    for (size_t i = 0; i < n; ++i) sorter.add(nameOf(i));
    return sorter.order([&](uint32_t a, uint32_t b) { return nameOf(a) < nameOf(b); });
}

template <class T, class NameOf>
void sortByName(std::vector<T>& items, NameOf nameOf) {
    if (items.size() < 64) {
        std::sort(items.begin(), items.end(),
                  [&](const T& a, const T& b) { return dospath::iless(nameOf(a), nameOf(b)); });
        return;
    }
    const std::vector<uint32_t> order =
        orderByName(items.size(), [&](uint32_t i) -> std::string_view { return nameOf(items[i]); });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace k32::fsdetail
