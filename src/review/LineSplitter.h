// A file's bytes into lines: its chunks in order, of any size, and each line handed on whole with
// the offset it begins at, however the chunks cut it. A line longer than the most a row can be is
// never held whole: it is handed on as too long, without its bytes, when its end comes. Nothing
// here knows what a line means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quenlo {

struct SplitLine {
    // Without its line feed (a carriage return before it is kept); empty for a line too long.
    std::string_view Bytes;
    uint64_t Offset = 0;  // of its first byte in the file
    uint64_t End = 0;     // just after its line feed
    bool TooLong = false;
};

class LineSplitter {
  public:
    // Lines of more than `mostBytes` bytes before their line feed, carriage return and all, are
    // too long.
    explicit LineSplitter(size_t mostBytes) : most_(mostBytes) {}

    // The next chunk of the file, which begins at `offset` (where the one before it ended):
    // `take(const SplitLine&)` for every line that ends in it, in order.
    template <typename Take>
    void Feed(std::string_view chunk, uint64_t offset, Take&& take) {
        size_t at = 0;
        while (at < chunk.size()) {
            const size_t end = chunk.find('\n', at);
            if (end == std::string_view::npos) {
                Carry(chunk.substr(at), offset + at);
                return;
            }
            const uint64_t after = offset + end + 1;
            if (skipping_) {
                skipping_ = false;
                take(SplitLine{{}, carryAt_, after, true});
            } else if (carry_.empty()) {
                const std::string_view line = chunk.substr(at, end - at);
                const bool tooLong = line.size() > most_;
                take(SplitLine{tooLong ? std::string_view() : line, offset + at, after, tooLong});
            } else {
                carry_.append(chunk.substr(at, end - at));
                const bool tooLong = carry_.size() > most_;
                take(SplitLine{tooLong ? std::string_view() : std::string_view(carry_), carryAt_,
                               after, tooLong});
                carry_.clear();
            }
            started_ = false;
            at = end + 1;
        }
    }

    // Whether the chunks so far end inside a line, and whether that line is too long already.
    bool InLine() const { return started_; }
    bool InTooLongLine() const { return skipping_; }
    // Where the line the chunks end inside begins.
    uint64_t LineStart() const { return carryAt_; }
    // The line the chunks end inside, given up: the file ends there.
    void Drop() {
        carry_.clear();
        skipping_ = false;
        started_ = false;
    }

  private:
    void Carry(std::string_view rest, uint64_t at) {
        if (!started_) {
            started_ = true;
            carryAt_ = at;
        }
        if (skipping_) return;
        if (carry_.size() + rest.size() > most_) {
            skipping_ = true;  // too long already: never held whole
            carry_.clear();
            return;
        }
        carry_.append(rest);
    }

    size_t most_;
    std::string carry_;
    uint64_t carryAt_ = 0;
    bool started_ = false;  // a line has begun and not ended
    bool skipping_ = false;
};

}  // namespace quenlo
