// The line splitter against the lines a plain split of the whole text gives, for every chunk size
// from one byte up: the same lines at the same offsets, a line too long never held, and the end
// of the text inside a line or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/LineSplitter.h"

namespace quenlo {
namespace {

struct Got {
    std::string Bytes;
    uint64_t Offset, End;
    bool TooLong;
    bool operator==(const Got&) const = default;
};

// The lines of `text` as a plain split at every line feed gives them, the unended rest left out.
std::vector<Got> Split(const std::string& text, size_t most) {
    std::vector<Got> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const bool tooLong = line.size() > most;
        lines.push_back({tooLong ? "" : line, at, end + 1, tooLong});
    }
    return lines;
}

TEST(LineSplitterTest, EveryChunkSizeGivesTheLinesOfAPlainSplit) {
    const std::string longLine(70, 'x');
    struct Case {
        const char* guards;
        std::string text;
    } cases[] = {
        {"rows with CR LF", "a,1\r\nbb,22\r\nccc,333\r\n"},
        {"LF alone, an empty line, an unended last line", "one\n\ntwo\nthree"},
        {"a line too long between short ones", "short\n" + longLine + "\nafter\n"},
        {"a line too long at the end, unended", "short\n" + longLine},
        {"a line exactly as long as the most",
         std::string(40, 'y') + "\n" + std::string(41, 'z') + "\n"},
        {"nothing but line feeds", "\n\n\n"},
        {"nothing at all", ""},
    };
    constexpr size_t Most = 40;
    for (const Case& c : cases) {
        for (size_t chunk = 1; chunk <= c.text.size() + 1; ++chunk) {
            SCOPED_TRACE(std::string(c.guards) + ", chunks of " + std::to_string(chunk));
            LineSplitter splitter(Most);
            std::vector<Got> got;
            for (size_t at = 0; at < c.text.size(); at += chunk)
                splitter.Feed(
                    std::string_view(c.text).substr(at, chunk), at, [&](const SplitLine& line) {
                        got.push_back(
                            {std::string(line.Bytes), line.Offset, line.End, line.TooLong});
                    });
            EXPECT_EQ(got, Split(c.text, Most));
            const size_t lastEnd = c.text.rfind('\n');
            const bool unended =
                lastEnd == std::string::npos ? !c.text.empty() : lastEnd + 1 < c.text.size();
            EXPECT_EQ(splitter.InLine(), unended);
            if (unended) {
                const size_t start = lastEnd == std::string::npos ? 0 : lastEnd + 1;
                EXPECT_EQ(splitter.LineStart(), start);
                EXPECT_EQ(splitter.InTooLongLine(), c.text.size() - start > Most);
            }
        }
    }
}

// What it holds is bounded by the longest line it may hand on, however long the line it is in.
TEST(LineSplitterTest, ALineOfMegabytesIsNeverHeld) {
    LineSplitter splitter(100);
    const std::string chunk(1 << 20, 'x');
    int lines = 0;
    for (int i = 0; i < 20; ++i)
        splitter.Feed(chunk, static_cast<uint64_t>(i) << 20, [&](const SplitLine&) { ++lines; });
    EXPECT_TRUE(splitter.InTooLongLine());
    splitter.Feed("\nnext\n", 20u << 20, [&](const SplitLine& line) {
        ++lines;
        if (lines == 1) {
            EXPECT_TRUE(line.TooLong);
            EXPECT_EQ(line.Offset, 0u);
            EXPECT_EQ(line.End, (20u << 20) + 1);
        } else {
            EXPECT_EQ(line.Bytes, "next");
        }
    });
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(splitter.InLine());
}

}  // namespace
}  // namespace quenlo
