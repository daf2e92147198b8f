// What goes to the broker as text: a record's JSON with the log's values, events and the run's
// state, strings escaped whatever their bytes, and the broker and prefix the operator writes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "publish/Payloads.h"

namespace quenlo {
namespace {

TEST(PayloadsTest, ARecordIsItsNumberTimeAndTheLogsValuesByHeading) {
    const std::vector<std::string> headings{"LVDT1",
                                            "Temp(\xC2\xB0"
                                            "F)",
                                            "AIM3", "AIM5", "A\"B"};
    const std::array<double, 5> values{0.12345678, -1e-9, std::numeric_limits<double>::infinity(),
                                       std::nan(""), 2e18};
    EXPECT_EQ(RecordPayload(12, {2026, 12, 31, 23, 59, 9}, headings, values),
              "{\"time\":\"2026-12-31T23:59:09\",\"record\":12,\"values\":{\"LVDT1\":0.1234568,"
              "\"Temp(\xC2\xB0"
              "F)\":0.0000000,\"AIM3\":\"INF\",\"AIM5\":\"NAN\",\"A\\\"B\":2E18}}");
}

TEST(PayloadsTest, EventsAndTheRunsState) {
    EXPECT_EQ(EventPayload({2027, 1, 1, 0, 0, 5}, "Alarm", "AIM3", 3012.0,
                           "AIM3 above 3000 since 00:00:05 (3012.0000000)"),
              "{\"time\":\"2027-01-01T00:00:05\",\"kind\":\"Alarm\",\"channel\":\"AIM3\","
              "\"value\":3012.0000000,\"text\":\"AIM3 above 3000 since 00:00:05 (3012.0000000)\"}");
    EXPECT_EQ(EventPayload({2027, 1, 1, 0, 0, 5}, "Note", std::nullopt, std::nullopt, "a\r\nb\t"),
              "{\"time\":\"2027-01-01T00:00:05\",\"kind\":\"Note\",\"text\":\"a\\r\\nb\\t\"}");
    EXPECT_EQ(RunPayload(true, 100, "20261214 060000.csv"),
              "{\"state\":\"acquiring\",\"interval\":0.1,\"log\":\"20261214 060000.csv\"}");
    EXPECT_EQ(RunPayload(false, 360000, ""),
              "{\"state\":\"stopped\",\"interval\":360,\"log\":\"\"}");
    EXPECT_EQ(RunPayload(true, 1250, "x"),
              "{\"state\":\"acquiring\",\"interval\":1.25,\"log\":\"x\"}");
}

TEST(PayloadsTest, StringsAreJsonWhateverTheirBytes) {
    struct Case {
        std::string In, Out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"\"\\", "\"\\\"\\\\\""},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xB0", "\"\xEF\xBF\xBD\""},                  // Windows-1252's degree sign alone
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong slash
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.In), c.Out) << c.In;
}

TEST(PayloadsTest, TheBrokerAndThePrefixAsTheOperatorWritesThem) {
    struct Case {
        const char* Text;
        const char* Host;  // nullptr: refused
        int Port;
    };
    const Case cases[] = {
        {"broker.lab", "broker.lab", 1883},
        {" broker.lab:8883 ", "broker.lab", 8883},
        {"10.0.0.5:1", "10.0.0.5", 1},
        {"[fe80::1]:1884", "fe80::1", 1884},
        {"[::1]", "::1", 1883},
        {"", nullptr, 0},
        {"host:", nullptr, 0},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:99999999999", nullptr, 0},
        {"fe80::1", nullptr, 0},
        {"ho st", nullptr, 0},
        {"[::1", nullptr, 0},
        {":1883", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto address = ParseBroker(c.Text);
        if (!c.Host) {
            EXPECT_FALSE(address) << c.Text;
            continue;
        }
        ASSERT_TRUE(address) << c.Text;
        EXPECT_EQ(address->Host, c.Host);
        EXPECT_EQ(address->Port, c.Port);
    }
    EXPECT_TRUE(PrefixUsable("quenlo/LAB-PC-3"));
    for (const char* refused : {"", "quenlo/", "quenlo/#", "lab/+/x", "$lab/pc", "/lab/pc",
                                 "lab//pc", "lab/\tpc", "lab/\xB0pc"})
        EXPECT_FALSE(PrefixUsable(refused)) << refused;
    EXPECT_TRUE(PrefixUsable("lab/Temp\xC2\xB0"));
    EXPECT_EQ(DefaultPrefix("LAB-PC-3"), "quenlo/LAB-PC-3");
    EXPECT_EQ(DefaultPrefix("a/b+c#"), "quenlo/a_b_c_");
    EXPECT_EQ(TopicOf("quenlo/LAB-PC-3", "record"), "quenlo/LAB-PC-3/record");
}

}  // namespace
}  // namespace quenlo
