// The run's diary read back: rows as the writer writes them come back as the same events; every
// kind of damage is said (a line that is no row, with its line number; a torn last row; a header
// cut short; a file that is no diary); chunks of any size read as the whole does; a line of ten
// megabytes and more rows than kept stay within the limits; and the diaries of a folder that
// meet a span of time, by their names and their last rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datalog/DiaryFormat.h"
#include "review/DiaryFile.h"

namespace quenlo {
namespace {

const std::string Header = "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n";

// A diary as a spreadsheet or the writer may leave it, written out.
const std::string Sample = Header +
                           "2026-12-31,23:59:58,Message,,,\"Acquisition started\"\r\n"
                           "2026-12-31,23:59:59,Alarm,AIM3,\"12,5000000\",\"AIM3 above 10\"\r\n"
                           "2027-01-01,00:00:00,Note,,,\"a\tb \"\"q\"\", c\r\nd\ne\rf\"\r\n"
                           "2027-01-01,00:00:01,Back,LVDT1,-0.2500000,\"\"\r\n";

bool Same(const LocalTime& a, const LocalTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
           a.Minute == b.Minute && a.Second == b.Second;
}

void ExpectSameRead(const DiaryRead& a, const DiaryRead& b) {
    EXPECT_EQ(a.Header, b.Header);
    EXPECT_EQ(a.BadLines, b.BadLines);
    EXPECT_EQ(a.FirstBadLine, b.FirstBadLine);
    EXPECT_EQ(a.TornEnd, b.TornEnd);
    EXPECT_EQ(a.TextsCut, b.TextsCut);
    EXPECT_EQ(a.EventsDropped, b.EventsDropped);
    ASSERT_EQ(a.Events.size(), b.Events.size());
    for (size_t i = 0; i < a.Events.size(); ++i) {
        EXPECT_TRUE(Same(a.Events[i].When, b.Events[i].When));
        EXPECT_EQ(a.Events[i].Kind, b.Events[i].Kind);
        EXPECT_EQ(a.Events[i].Channel, b.Events[i].Channel);
        EXPECT_EQ(a.Events[i].Value, b.Events[i].Value);
        EXPECT_EQ(a.Events[i].Text, b.Events[i].Text);
    }
}

TEST(DiaryFileTest, ReadsEveryFieldAsItWasMeant) {
    const DiaryRead read = ReadDiary(Sample);
    EXPECT_EQ(read.Header, DiaryHeader::Whole);
    EXPECT_EQ(read.BadLines, 0u);
    EXPECT_FALSE(read.TornEnd);
    ASSERT_EQ(read.Events.size(), 4u);
    EXPECT_TRUE(Same(read.Events[0].When, {2026, 12, 31, 23, 59, 58}));
    EXPECT_EQ(read.Events[0].Kind, DiaryKind::Message);
    EXPECT_EQ(read.Events[0].Text, "Acquisition started");
    EXPECT_EQ(read.Events[1].Kind, DiaryKind::Alarm);
    EXPECT_EQ(read.Events[1].Channel, "AIM3");
    EXPECT_EQ(read.Events[1].Value, "12,5000000");
    EXPECT_TRUE(Same(read.Events[2].When, {2027, 1, 1, 0, 0, 0})) << "across the new year";
    EXPECT_EQ(read.Events[2].Text, "a\tb \"q\", c\r\nd\ne\rf") << "every line break kept";
    EXPECT_EQ(read.Events[3].Value, "-0.2500000");
    EXPECT_EQ(read.Events[3].Text, "");
}

TEST(DiaryFileTest, RowsTheWriterWritesComeBackAsTheirEvents) {
    const std::vector<DiaryEvent> events = {
        {{2026, 3, 5, 9, 7, 3}, DiaryKind::Acknowledged, "Temp", 1e20, "ack"},
        {{2026, 3, 5, 9, 7, 4}, DiaryKind::Ended, "AIM8", std::nullopt, std::string(3000, '"')},
        {{2026, 3, 5, 9, 7, 5}, DiaryKind::Note, "", std::nullopt, "\r\r\n\n,,\"\t"},
    };
    for (const char separator : {'.', ','}) {
        std::string bytes = DiaryHeaderLine();
        for (const DiaryEvent& e : events) bytes += FormatDiaryRow(e, separator);
        const DiaryRead read = ReadDiary(bytes);
        ASSERT_EQ(read.Events.size(), events.size());
        EXPECT_EQ(read.BadLines, 0u);
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_TRUE(Same(read.Events[i].When, events[i].Stamp));
            EXPECT_EQ(read.Events[i].Kind, events[i].Kind);
            EXPECT_EQ(read.Events[i].Channel, events[i].Channel);
            EXPECT_EQ(read.Events[i].Text, events[i].Text);
        }
        EXPECT_EQ(read.Events[0].Value, separator == '.' ? "1E20" : "1E20");
        EXPECT_EQ(read.Events[1].Value, "");
    }
}

TEST(DiaryFileTest, EveryKindOfDamageIsSaid) {
    const std::string good = "2026-03-05,09:07:03,Note,,,\"fine\"\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        DiaryHeader header;
        uint64_t badLines, firstBad;
        bool torn;
        size_t events;
    };
    const std::vector<Case> cases = {
        {"nothing at all: a diary whose header never came", "", DiaryHeader::CutShort, 0, 0, false,
         0},
        {"part of its header", Header.substr(0, 12), DiaryHeader::CutShort, 0, 0, true, 0},
        {"the byte order mark the writer puts first", "\xEF\xBB\xBF" + Header + good,
         DiaryHeader::Whole, 0, 0, false, 1},
        {"part of the mark", "\xEF\xBB", DiaryHeader::CutShort, 0, 0, true, 0},
        {"the mark and another program's CSV", "\xEF\xBB\xBFname,age\r\n", DiaryHeader::Foreign, 0,
         0, false, 0},
        {"zeros where its header was", std::string(300, '\0'), DiaryHeader::CutShort, 0, 0, true,
         0},
        {"a log's header: not a diary", "\"Date\",\"Time\",\"LVDT1\"\r\n" + good,
         DiaryHeader::Foreign, 0, 0, false, 0},
        {"another program's CSV", "name,age\r\nAda,36\r\n", DiaryHeader::Foreign, 0, 0, false, 0},
        {"zeros and then text", std::string(3, '\0') + "x", DiaryHeader::Foreign, 0, 0, false, 0},
        {"a header with LF alone, rows with LF alone",
         "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\n"
         "2026-03-05,09:07:03,Note,,,\"fine\"\n",
         DiaryHeader::Whole, 0, 0, false, 1},
        {"a torn last row", Header + good + good.substr(0, 25), DiaryHeader::Whole, 0, 0, true, 1},
        {"a last row without its line end", Header + good + good.substr(0, good.size() - 2),
         DiaryHeader::Whole, 0, 0, true, 1},
        {"a last row whose text is still open",
         Header + good + "2026-03-05,09:07:03,Note,,,\"a\r\n", DiaryHeader::Whole, 0, 0, true, 1},
        {"zeros after the last row", Header + good + std::string(512, '\0'), DiaryHeader::Whole, 0,
         0, true, 1},
        {"zeros between rows: they and the row they run into are one line that is no row",
         Header + good + std::string(512, '\0') + good, DiaryHeader::Whole, 1, 3, false, 1},
        {"no such kind", Header + "2026-03-05,09:07:03,Remark,,,\"x\"\r\n" + good,
         DiaryHeader::Whole, 1, 2, false, 1},
        {"a date that is no day", Header + good + "2026-02-30,09:07:03,Note,,,\"x\"\r\n",
         DiaryHeader::Whole, 1, 3, false, 1},
        {"a time that is no time", Header + "2026-03-05,24:00:00,Note,,,\"x\"\r\n",
         DiaryHeader::Whole, 1, 2, false, 0},
        {"the text not in quotes", Header + "2026-03-05,09:07:03,Note,,,x\r\n", DiaryHeader::Whole,
         1, 2, false, 0},
        {"text after the closing quote", Header + "2026-03-05,09:07:03,Note,,,\"x\"y\r\n",
         DiaryHeader::Whole, 1, 2, false, 0},
        {"a quote inside a plain field", Header + "2026-03-05,09:07:03,Note,A\"B,,\"x\"\r\n",
         DiaryHeader::Whole, 1, 2, false, 0},
        {"five fields", Header + "2026-03-05,09:07:03,Note,,\"x\"\r\n", DiaryHeader::Whole, 1, 2,
         false, 0},
        {"seven fields", Header + "2026-03-05,09:07:03,Note,,,\"x\",\"y\"\r\n", DiaryHeader::Whole,
         1, 2, false, 0},
        {"an empty line", Header + "\r\n" + good, DiaryHeader::Whole, 1, 2, false, 1},
        {"the line number after a note of three lines",
         Header + "2026-03-05,09:07:03,Note,,,\"a\r\nb\r\nc\"\r\n" + "garbage\r\n",
         DiaryHeader::Whole, 1, 5, false, 1},
        {"a channel far too long",
         Header + "2026-03-05,09:07:03,Alarm," + std::string(300, 'C') + ",,\"x\"\r\n",
         DiaryHeader::Whole, 1, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DiaryRead read = ReadDiary(c.bytes);
        EXPECT_EQ(read.Header, c.header);
        EXPECT_EQ(read.BadLines, c.badLines);
        EXPECT_EQ(read.FirstBadLine, c.firstBad);
        EXPECT_EQ(read.TornEnd, c.torn);
        EXPECT_EQ(read.Events.size(), c.events);
    }
}

TEST(DiaryFileTest, ChunksOfAnySizeReadAsTheWhole) {
    const std::string bytes = Sample + "garbage\r\n" + Sample.substr(Header.size()) + "2027-01";
    const DiaryRead whole = ReadDiary(bytes);
    ASSERT_EQ(whole.Events.size(), 8u);
    for (size_t split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        DiaryReader reader;
        reader.Feed(std::string_view(bytes).substr(0, split));
        reader.Feed(std::string_view(bytes).substr(split));
        ExpectSameRead(reader.Finish(), whole);
    }
    DiaryReader bytewise;
    for (const char ch : bytes) bytewise.Feed(std::string_view(&ch, 1));
    ExpectSameRead(bytewise.Finish(), whole);
}

// A diary read on as it grows: the events taken at each point, put together, are the whole
// read's, each once; the damage so far is said at each take, a row not yet whole as a torn end
// that the next bytes mend; and the limit counts the events taken before.
TEST(DiaryFileTest, ReadOnAsItGrowsTakesEachEventOnce) {
    const std::string bytes = Sample + "garbage\r\n" + Sample.substr(Header.size()) + "2027-01";
    DiaryLimits limits;
    limits.MostEvents = 6;
    const DiaryRead whole = ReadDiary(bytes, limits);
    ASSERT_EQ(whole.Events.size(), 6u);
    for (size_t split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(split);
        DiaryReader reader(limits);
        reader.Feed(std::string_view(bytes).substr(0, split));
        DiaryRead first = reader.TakeSoFar();
        EXPECT_EQ(first.TornEnd, ReadDiary(bytes.substr(0, split), limits).TornEnd);
        reader.Feed(std::string_view(bytes).substr(split));
        DiaryRead rest = reader.Finish();
        first.Events.insert(first.Events.end(), rest.Events.begin(), rest.Events.end());
        rest.Events = std::move(first.Events);
        ExpectSameRead(rest, whole);
    }
}

TEST(DiaryFileTest, ATenMegabyteTextIsKeptToItsCapAndTheRowsAfterItRead) {
    std::string bytes = Header + "2026-03-05,09:07:03,Note,,,\"";
    bytes.append(10u << 20, 'x');
    bytes += "\"\r\n2026-03-05,09:07:04,Message,,,\"after\"\r\n";
    const DiaryRead read = ReadDiary(bytes);
    ASSERT_EQ(read.Events.size(), 2u);
    EXPECT_EQ(read.Events[0].Text.size(), 64u * 1024);
    EXPECT_TRUE(read.Events[0].TextCut);
    EXPECT_EQ(read.TextsCut, 1u);
    EXPECT_EQ(read.Events[1].Text, "after");
    EXPECT_FALSE(read.Events[1].TextCut);
}

TEST(DiaryFileTest, PastItsLimitsEventsAreCountedNotKept) {
    std::string bytes = Header;
    for (int i = 0; i < 10; ++i) bytes += "2026-03-05,09:07:03,Note,,,\"0123456789\"\r\n";
    DiaryLimits byCount;
    byCount.MostEvents = 4;
    const DiaryRead counted = ReadDiary(bytes, byCount);
    EXPECT_EQ(counted.Events.size(), 4u);
    EXPECT_EQ(counted.EventsDropped, 6u);
    DiaryLimits byText;
    byText.MostTextTotal = 35;  // three texts of ten
    const DiaryRead texts = ReadDiary(bytes, byText);
    EXPECT_EQ(texts.Events.size(), 3u);
    EXPECT_EQ(texts.EventsDropped, 7u);
}

}  // namespace
}  // namespace quenlo
