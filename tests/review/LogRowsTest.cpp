// Quenlo's log format read back: rows as the log writes them (the writer's own output, for every
// kind of value), and every kind of damage a line can hold, as a table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>

#include "datalog/LogFormat.h"
#include "review/LogRows.h"

namespace quenlo {
namespace {

// The values the log writes in every form it has: fixed point both ways, negative, tiny, large,
// scientific, infinite and not a number.
TEST(LogRowsTest, EveryValueTheLogWritesReadsBack) {
    const double values[] = {
        0.0,  1.4628571, -1.4628571, 1e-7,      -0.00000049, 123456.7890123, 99999999999.9999999,
        1e18, -1.5e20,   HUGE_VAL,   -HUGE_VAL, 2800.0,      76.82,          0.1};
    for (char separator : {'.', ','}) {
        for (double v : values) {
            SCOPED_TRACE(std::string(1, separator) + " " + std::to_string(v));
            std::string field;
            AppendLogValue(field, v, separator);
            const auto read = ParseLogValue(field);
            ASSERT_TRUE(read) << field;
            // The log keeps seven decimals; what it wrote is what is read, to the last bit of
            // the nearest double to that decimal.
            std::string again;
            AppendLogValue(again, *read, separator);
            EXPECT_EQ(again, field);
        }
    }
    EXPECT_TRUE(std::isnan(*ParseLogValue("NAN")));
    EXPECT_EQ(*ParseLogValue("1.4628571"), 1.4628571);
    EXPECT_EQ(*ParseLogValue("\"-0,5000000\""), -0.5);
    // More whole digits than the log writes in fixed point: the general parse, no overflow.
    EXPECT_EQ(*ParseLogValue("15333333333333333333333.0000000"), 1.5333333333333333e22);
    EXPECT_FALSE(ParseLogValue("1.00000000"));
    EXPECT_FALSE(ParseLogValue("1.000000"));
    EXPECT_FALSE(ParseLogValue("-.0000000"));
}

// Ten-millionths of 2^53 and more are no longer exact doubles, so they are not divided by 10^7
// as doubles but rounded once in integers. The expectations are Python's float() of the text.
TEST(LogRowsTest, TheFixedPointFromTwoToThe53TenMillionthsUpIsRoundedOnce) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"900719925.4740992", 0x1.ad7f29abcaf48p+29},  // 2^53 ten-millionths
        {"900719925.4740993", 0x1.ad7f29abcaf49p+29},  // one more
        {"987654321.1234567", 0x1.d6f34588fcd6ep+29},
        {"-99999999999.9999999", -0x1.74876e8000000p+36},  // the most the log writes so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLogValue(c.text), c.value);
        std::string line = "03/05,09:07:03";
        for (int i = 0; i < ChannelCount; ++i) line += std::string(",") + c.text;
        const auto parsed = ParseRow(line);
        ASSERT_TRUE(std::holds_alternative<LogRow>(parsed));
        EXPECT_EQ(std::get<LogRow>(parsed).Values[12], c.value);
    }
}

// The first value of a row, where the rest of the line is long enough to be read a word at a
// time: every count of whole digits the log writes, and spellings next to them that are not the
// log's. The expectation is the C library's reading of the text; a refused value is damage.
TEST(LogRowsTest, EveryCountOfWholeDigitsAndItsNearMisses) {
    const std::string rest =
        ",2.0000000,3.0000000,4.0000000,5.0000000,6.0000000,7.0000000,"
        "8.0000000,9.0000000,10.0000000,11.0000000,12.0000000,13.0000000";
    const char* good[] = {"0.0000000",         "7.0000001",          "-42.5000000",
                          "123.4567890",       "4095.9999999",       "12345.0000009",
                          "-654321.1000000",   "1234567.7654321",    "-12345678.0000001",
                          "123456789.9999999", "9876543210.0000000", "-99999999999.9999999",
                          "00000001.0000000",  "-0.0000000"};
    for (const char* text : good) {
        SCOPED_TRACE(text);
        const auto parsed = ParseRow(std::string("03/05,09:07:03,") + text + rest);
        ASSERT_TRUE(std::holds_alternative<LogRow>(parsed));
        EXPECT_EQ(std::get<LogRow>(parsed).Values[0], std::strtod(text, nullptr));
    }
    const char* refused[] = {".5000000",    "-.5000000",   "1a3.0000000", "+12.0000000",
                             " 12.0000000", "12 .0000000", "1-2.0000000", "12.000000a",
                             "12..0000000", "12.00000",    "1,2.0000000", "12:0000000"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        const auto parsed = ParseRow(std::string("03/05,09:07:03,") + text + rest);
        ASSERT_TRUE(std::holds_alternative<RowDamage>(parsed));
        EXPECT_NE(std::get<RowDamage>(parsed), RowDamage::Stamp);
    }
}

TEST(LogRowsTest, ARowsStampAndValues) {
    std::array<double, ChannelCount> values{};
    for (int c = 0; c < ChannelCount; ++c) values[c] = c * 1.25 - 3;
    for (char separator : {'.', ','}) {
        std::string row = FormatRow({2026, 12, 31, 23, 59, 58}, values, separator);
        row.resize(row.size() - 2);  // the line end is the reader's, not the row's
        const auto parsed = ParseRow(row);
        ASSERT_TRUE(std::holds_alternative<LogRow>(parsed)) << row;
        const LogRow& r = std::get<LogRow>(parsed);
        EXPECT_EQ(r.Month, 12);
        EXPECT_EQ(r.Day, 31);
        EXPECT_EQ(r.Hour, 23);
        EXPECT_EQ(r.Minute, 59);
        EXPECT_EQ(r.Second, 58);
        EXPECT_EQ(r.Values, values);
        EXPECT_TRUE(std::holds_alternative<LogRow>(ParseRow(row + "\r"))) << "CR LF";
    }
}

TEST(LogRowsTest, EveryKindOfDamageIsNamed) {
    const std::string values =
        ",1.0000000,2.0000000,3.0000000,4.0000000,5.0000000,6.0000000,"
        "7.0000000,8.0000000,9.0000000,10.0000000,11.0000000,12.0000000,"
        "13.0000000";
    const std::string good = "03/05,09:07:03" + values;
    struct Case {
        const char* what;
        std::string line;
        RowDamage damage;
    } cases[] = {
        {"a row cut short", good.substr(0, 40), RowDamage::FieldCount},
        {"14 fields", "03/05,09:07:03" + values.substr(0, values.rfind(',')),
         RowDamage::FieldCount},
        {"16 fields", good + ",14.0000000", RowDamage::FieldCount},
        {"two rows run together", good + good, RowDamage::FieldCount},
        {"NUL bytes", good.substr(0, 20) + std::string(30, '\0'), RowDamage::Nul},
        {"only NUL bytes", std::string(146, '\0'), RowDamage::Nul},
        {"a word for a value", "03/05,09:07:03,abc" + values.substr(values.find(',', 1)),
         RowDamage::Value},
        {"six decimals", "03/05,09:07:03,1.000000" + values.substr(values.find(',', 1)),
         RowDamage::Value},
        {"a comma value without its quotes", "03/05,09:07:03,\"1,0000000" + values.substr(10),
         RowDamage::FieldCount},
        {"month 13", "13/05,09:07:03" + values, RowDamage::Stamp},
        {"the 30th of February", "02/30,09:07:03" + values, RowDamage::Stamp},
        {"the 31st of April", "04/31,09:07:03" + values, RowDamage::Stamp},
        {"day 0", "03/00,09:07:03" + values, RowDamage::Stamp},
        {"hour 24", "03/05,24:00:00" + values, RowDamage::Stamp},
        {"a time without its colons", "03/05,090703xx" + values, RowDamage::Stamp},
        {"the header again", "\"Date\",\"Time\",\"LVDT1\"", RowDamage::FieldCount},
        {"an empty line", "", RowDamage::FieldCount},
        {"a line of 10 MB", std::string(10'000'000, 'x'), RowDamage::FieldCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = ParseRow(c.line);
        ASSERT_TRUE(std::holds_alternative<RowDamage>(parsed));
        EXPECT_EQ(std::get<RowDamage>(parsed), c.damage);
    }
    // The last days of months, the leap day among them (a row does not say its year).
    for (const char* date : {"02/29", "04/30", "12/31", "01/31"}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(std::holds_alternative<LogRow>(ParseRow(date + (",23:59:59" + values))));
    }
}

TEST(LogRowsTest, TheHeaderOfAQuenloLogAndWhatIsWrongWithAnyOther) {
    const std::string header =
        "\"Date\",\"Time\",\"LVDT1\",\"LVDT2\",\"LVDT3\",\"LVDT4\",\"LVDT5\",\"LVDT6\",\"LVDT7\","
        "\"LVDT8\",\"Temp(\xB0"
        "F)\",\"AIM3\",\"AIM5\",\"AIM7\",\"AIM8\"";
    EXPECT_EQ(HeaderProblem(header), std::nullopt);
    EXPECT_EQ(HeaderProblem(header + "\r"), std::nullopt);
    EXPECT_EQ(HeaderProblem("name,age"), "it does not begin with \"Date\",\"Time\"");
    EXPECT_EQ(HeaderProblem("\"Date\",\"Time\",\"V\""), "it has 3 columns, not 15");
    EXPECT_EQ(HeaderProblem("\"Date\",\"Time\",\"V"), "a quotation mark is left open");
}

}  // namespace
}  // namespace quenlo
