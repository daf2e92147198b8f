// The rows of a span saved as one log: the bytes are the files' own, worked out here from the
// text the test wrote (row i of a file at ten rows a second is at 100 * i ms after its first), over
// several files, with damage left out and counted, with the comma separator, with a row exactly on
// either edge, and read in pieces of every size the window's slices may take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "review/SpanRows.h"
#include "support/LogText.h"
#include "support/ReadToTheEnd.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

double Value(size_t row, int channel) {
    return static_cast<double>(static_cast<int64_t>(row * 7919 + channel * 104729) % 200003) / 1e4;
}

// A log's lines, each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return lines;
}

class SpanRowsTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        test::WriteFile(Path(name), text);
    }

    // The span's bytes as SpanRows copies them, `mostBytes` a read, with what it counted.
    struct Copied {
        std::string Bytes;
        uint64_t Rows = 0, Damaged = 0;
    };
    static Copied Copy(const LogReview& review, uint64_t from, uint64_t to, size_t mostBytes) {
        auto span = SpanRows::Of(review, from, to);
        EXPECT_TRUE(std::holds_alternative<SpanRows>(span)) << std::get<std::string>(span);
        SpanRows& rows = std::get<SpanRows>(span);
        Copied copied;
        copied.Bytes = rows.Header();
        for (int reads = 0;; ++reads) {
            EXPECT_LT(reads, 1'000'000);
            const auto step =
                rows.CopyOn(mostBytes, [&](std::string_view bytes) { copied.Bytes += bytes; });
            EXPECT_NE(step, SpanRows::Step::Changed);
            if (step != SpanRows::Step::More) break;
        }
        EXPECT_EQ(rows.Fraction(), 1.0);
        copied.Rows = rows.Rows();
        copied.Damaged = rows.Damaged();
        return copied;
    }

    test::TempDir dir_;
};

// Reads as short as a part of a line, as long as a few buckets, and longer than all of them.
constexpr size_t ReadSizes[] = {97, 5000, 4u << 20};

TEST_F(SpanRowsTest, TheRowsOfTheSpanAreTheFilesOwnBytesEdgesIncluded) {
    const LocalTime start{2026, 12, 14, 6, 0, 0};
    const std::string text = test::LogHeader() + test::LogRows(start, 0, 600, 10, Value);
    Write("20261214 060000.csv", text);
    LogReview review({Path("20261214 060000.csv")}, 2026);
    ASSERT_NO_FATAL_FAILURE(test::ReadToTheEnd(review));
    const std::vector<std::string> lines = LinesOf(text);  // the header, then row i at 100 i ms

    struct Case {
        uint64_t From, To;
        size_t First, Last;  // the rows in it
    };
    const Case cases[] = {
        {12'300, 45'600, 123, 456},  // a row on each edge, in buckets that begin inside
        {12'301, 45'599, 124, 455},  // just inside them
        {0, 59'900, 0, 599},         // everything: the first and the last row
        {0, UINT64_MAX, 0, 599},    {20'000, 20'000, 200, 200},  // one row, the first of its bucket
        {20'950, 20'999, 1, 0},                                  // between two rows: none
    };
    for (const Case& c : cases) {
        for (const size_t reads : ReadSizes) {
            SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To) + ", reads of " +
                         std::to_string(reads));
            std::string expected = lines[0];
            for (size_t i = c.First; i <= c.Last; ++i) expected += lines[1 + i];
            const Copied copied = Copy(review, c.From, c.To, reads);
            EXPECT_TRUE(copied.Bytes == expected) << "the bytes differ";
            EXPECT_EQ(copied.Rows, c.Last + 1 - c.First);
            EXPECT_EQ(copied.Damaged, 0u);
        }
    }
}

TEST_F(SpanRowsTest, SeveralFilesGoOnInTimeAndDamageBetweenTheRowsIsLeftOutAndCounted) {
    // Two logs of one run, the second begun a minute after the first, with the comma separator
    // (every value in quotes); damage in the first before the span, and in both inside it.
    const LocalTime start{2026, 12, 31, 23, 59, 0};
    // Each file's rows, a damaged line put before some of them.
    struct File {
        std::vector<std::string> Rows;
        std::map<size_t, std::string> DamageBefore;
        std::string Text() const {
            std::string text = test::LogHeader();
            for (size_t r = 0; r < Rows.size(); ++r) {
                if (DamageBefore.count(r)) text += DamageBefore.at(r);
                text += Rows[r];
            }
            return text;
        }
    };
    File first{LinesOf(test::LogRows(start, 0, 300, 10, Value, ',')),
               {{50, "not a row at all\r\n"},
                {200, std::string(5000, 'x') + "\r\n"},  // too long
                {250, std::string("12/31,\0\0\0\r\n", 11)}}};
    File second{LinesOf(test::LogRows(test::Later(start, 60), 0, 300, 10, Value, ',')),
                {{10, "12/31,23:60:00\r\n"}}};  // a time that is none
    Write("20261231 235900.csv", first.Text());
    Write("20270101 000000.csv", second.Text());
    LogReview review({Path("20270101 000000.csv"), Path("20261231 235900.csv")}, 2026);
    ASSERT_NO_FATAL_FAILURE(test::ReadToTheEnd(review));
    ASSERT_EQ(review.Count(), 600u);

    // From row 100 of the first (10 s) to row 150 of the second (75 s), the damage skipped.
    std::string expected = test::LogHeader();
    for (size_t r = 100; r < 300; ++r) expected += first.Rows[r];
    for (size_t r = 0; r <= 150; ++r) expected += second.Rows[r];
    for (const size_t reads : ReadSizes) {
        SCOPED_TRACE(reads);
        const Copied copied = Copy(review, 10'000, 75'000, reads);
        EXPECT_TRUE(copied.Bytes == expected) << "the bytes differ";
        EXPECT_EQ(copied.Rows, 200u + 151u);
        EXPECT_EQ(copied.Damaged, 3u) << "the one before the span is not its own";
    }
}

TEST_F(SpanRowsTest, FilesUnderOtherHeadingsOrChangedSinceTheyWereReadAreSaid) {
    const LocalTime start{2026, 12, 14, 6, 0, 0};
    std::string otherHeader = test::LogHeader();
    otherHeader.replace(otherHeader.find("LVDT1"), 5, "Load1");
    Write("20261214 060000.csv", test::LogHeader() + test::LogRows(start, 0, 100, 10, Value));
    Write("20261214 060100.csv",
          otherHeader + test::LogRows(test::Later(start, 60), 0, 100, 10, Value));
    LogReview review({Path("20261214 060000.csv"), Path("20261214 060100.csv")}, 2026);
    ASSERT_NO_FATAL_FAILURE(test::ReadToTheEnd(review));

    const auto across = SpanRows::Of(review, 0, UINT64_MAX);
    ASSERT_TRUE(std::holds_alternative<std::string>(across));
    EXPECT_EQ(std::get<std::string>(across),
              "The rows of 20261214 060000.csv and 20261214 060100.csv are under other headings: "
              "save a span of one of them");
    // Within one of them there is nothing to say.
    EXPECT_TRUE(std::holds_alternative<SpanRows>(SpanRows::Of(review, 0, 5'000)));

    // The first file written again, shorter, after it was read: its rows are not the ones found.
    auto span = SpanRows::Of(review, 0, 5'000);
    Write("20261214 060000.csv", test::LogHeader() + test::LogRows(start, 0, 20, 10, Value));
    SpanRows& rows = std::get<SpanRows>(span);
    SpanRows::Step step;
    while ((step = rows.CopyOn(97, [](std::string_view) {})) == SpanRows::Step::More) {
    }
    EXPECT_EQ(step, SpanRows::Step::Changed);
    EXPECT_EQ(rows.ChangedFile(), "20261214 060000.csv");
}

}  // namespace
}  // namespace quenlo
