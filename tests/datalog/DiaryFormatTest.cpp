// The run's diary's bytes, written out in full: its name beside the logs', its header, and rows
// whose texts hold everything a note may (tabs, quotes, commas, every kind of line break, a NUL,
// ten thousand characters), with either decimal separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datalog/DiaryFormat.h"

namespace quenlo {
namespace {

// Checks the diary's text functions by comparing what they return with literals spelled out by
// hand, so a change to a single byte of the format fails a test. Names are tested in both
// directions, built from a moment and taken apart again, and so are the words for the kinds; the
// header and rows are only built. The tests share nothing but this constant moment, so they can
// run in any order. Several expected strings repeat its digits, 20261217 143005 in names and
// 2026-12-17,14:30:05 in rows, and must change with it.
const LocalTime Moment{2026, 12, 17, 14, 30, 5};

// In plain byte order a space comes before a dot and a dot before an underscore. So "20261217
// 143005 events.csv" comes just before "20261217 143005.csv", and both come before the "_2" pair.
TEST(DiaryFormatTest, TheNameSortsBesideTheLogsOfTheSameMoment) {
    EXPECT_EQ(DiaryFileNameFor(Moment), "20261217 143005 events.csv");
    EXPECT_EQ(DiaryFileNameFor(Moment, 2), "20261217 143005_2 events.csv");
    // Single digits are padded with zeros: 2027, 1, 2 gives 20270102. Without that, names would
    // not sort by time.
    EXPECT_EQ(DiaryFileNameFor({2027, 1, 2, 3, 4, 5}, 17), "20270102 030405_17 events.csv");
}

TEST(DiaryFormatTest, ANameIsADiarysOnlyWhenItSpellsAMomentAndASuffix) {
    struct Case {
        const char* name;
        bool diary;
        // A name without a suffix counts as 1, so the first written suffix is _2. The 0 of a
        // refused name is a filler that is not compared.
        int suffix;
    };
    const std::vector<Case> cases = {
        {"20261217 143005 events.csv", true, 1},
        {"20261217 143005_2 events.csv", true, 2},
        {"20261217 143005.csv", false, 0},               // a log
        {"20261217 143005_2.csv", false, 0},             // a log
        {"20261217 143005 events.txt", false, 0},        // another program's
        {"20260230 143005 events.csv", false, 0},        // the 30th of February
        {"20261217 143005_x events.csv", false, 0},      // no suffix
        {"20261217 143005 notes events.csv", false, 0},  // words in between
        {" events.csv", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = PartsOfDiaryName(c.name);
        // An ASSERT leaves the whole test at the first mismatch, so the lines below read the parts
        // only where a diary was expected and found.
        ASSERT_EQ(parts.has_value(), c.diary);
        if (!parts) continue;
        // These values are fixed for the loop, so an accepted name with another moment needs its
        // own expected stamp, year and second.
        EXPECT_EQ(parts->Stamp, "20261217 143005");
        EXPECT_EQ(parts->Suffix, c.suffix);
        EXPECT_EQ(parts->Time.Year, 2026);
        EXPECT_EQ(parts->Time.Second, 5);
    }
}

TEST(DiaryFormatTest, TheHeader) {
    // The row begins with the three bytes of the UTF-8 byte order mark. The escaped quote after
    // \xBF also ends that escape, which would otherwise take in a following hex digit such as the
    // D of Date.
    EXPECT_EQ(DiaryHeaderLine(), "\xEF\xBB\xBF\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n");
}

TEST(DiaryFormatTest, RowsAsTheyStandInTheFile) {
    struct Case {
        const char* what;
        DiaryEvent event;
        // This is the decimal separator only; fields are parted by commas whichever it is. With
        // ',' the value -0.25 becomes -0,2500000 and needs quotes to stay one field.
        char separator;
        std::string row;
    };
    // The text is quoted even when empty, a channel only when it needs it, and a missing value
    // leaves its field empty. The NUL case gives its length of 3, since a string built from the
    // bare literal would stop after the "a".
    const std::vector<Case> cases = {
        {"a message: no channel, no value",
         {Moment, DiaryKind::Message, "", std::nullopt, "Acquisition started"},
         '.',
         "2026-12-17,14:30:05,Message,,,\"Acquisition started\"\r\n"},
        {"an alarm, the value as the log writes it",
         {Moment, DiaryKind::Alarm, "AIM3", 12.5, "AIM3 above 10"},
         '.',
         "2026-12-17,14:30:05,Alarm,AIM3,12.5000000,\"AIM3 above 10\"\r\n"},
        {"a comma for the separator: the value in quotes, one field",
         {Moment, DiaryKind::Back, "LVDT1", -0.25, "LVDT1 back"},
         ',',
         "2026-12-17,14:30:05,Back,LVDT1,\"-0,2500000\",\"LVDT1 back\"\r\n"},
        {"every kind by its word",
         {Moment, DiaryKind::Acknowledged, "Temp", std::nullopt, ""},
         '.',
         "2026-12-17,14:30:05,Acknowledged,Temp,,\"\"\r\n"},
        {"ended",
         {Moment, DiaryKind::Ended, "AIM5", std::nullopt, "x"},
         '.',
         "2026-12-17,14:30:05,Ended,AIM5,,\"x\"\r\n"},
        {"a note with a tab, quotes, a comma and every line break, kept inside its quotes",
         {Moment, DiaryKind::Note, "", std::nullopt, "a\tb \"q\", c\r\nd\ne\rf"},
         '.',
         "2026-12-17,14:30:05,Note,,,\"a\tb \"\"q\"\", c\r\nd\ne\rf\"\r\n"},
        {"a NUL as a space",
         {Moment, DiaryKind::Note, "", std::nullopt, std::string("a\0b", 3)},
         '.',
         "2026-12-17,14:30:05,Note,,,\"a b\"\r\n"},
        {"the last second of a year, with its full date",
         {{2026, 12, 31, 23, 59, 59}, DiaryKind::Message, "", std::nullopt, "y"},
         '.',
         "2026-12-31,23:59:59,Message,,,\"y\"\r\n"},
        {"the first of the next",
         {{2027, 1, 1, 0, 0, 0}, DiaryKind::Message, "", std::nullopt, "y"},
         '.',
         "2027-01-01,00:00:00,Message,,,\"y\"\r\n"},
        {"a channel that would not stay one field is quoted",
         {Moment, DiaryKind::Alarm, "A,B", 1.0, "z"},
         '.',
         "2026-12-17,14:30:05,Alarm,\"A,B\",1.0000000,\"z\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatDiaryRow(c.event, c.separator), c.row);
    }
}

TEST(DiaryFormatTest, ALongNoteIsWrittenWhole) {
    std::string note;
    for (int i = 0; i < 1000; ++i) note += "0123456\"89";  // 10,000 characters, 1,000 quotes
    const std::string row = FormatDiaryRow({Moment, DiaryKind::Note, "", std::nullopt, note}, '.');
    std::string expected = "2026-12-17,14:30:05,Note,,,\"";
    for (int i = 0; i < 1000; ++i) expected += "0123456\"\"89";
    expected += "\"\r\n";
    EXPECT_EQ(row, expected);
    // The 28 are the characters up to and including the opening quote, the 11,000 are the note's
    // 10,000 plus one more for each doubled quote, and the 3 are the closing quote, CR and LF.
    EXPECT_EQ(row.size(), 28u + 11000u + 3u);
}

TEST(DiaryFormatTest, KindsByTheirWordsBothWays) {
    const std::vector<std::pair<DiaryKind, std::string_view>> kinds = {
        {DiaryKind::Message, "Message"}, {DiaryKind::Alarm, "Alarm"},
        {DiaryKind::Back, "Back"},       {DiaryKind::Acknowledged, "Acknowledged"},
        {DiaryKind::Ended, "Ended"},     {DiaryKind::Note, "Note"}};
    for (const auto& [kind, word] : kinds) {
        EXPECT_EQ(DiaryKindName(kind), word);
        // The lookup returns an optional, and an empty one does not equal a kind, so an unknown
        // word fails here too.
        EXPECT_EQ(DiaryKindNamed(word), kind);
    }
    // Words are matched with their case: "Note" is a kind, "note" is none.
    EXPECT_EQ(DiaryKindNamed("note"), std::nullopt);
    EXPECT_EQ(DiaryKindNamed(""), std::nullopt);
}

}  // namespace
}  // namespace quenlo
