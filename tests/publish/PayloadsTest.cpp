// What goes to the broker as text: a record's JSON with the log's values, events and the run's
// state, strings escaped whatever their bytes, and the broker and prefix the operator writes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/PublishWindowRules.h"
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

// A prefix or a user name passed here that libmosquitto refuses fails every connection ("a topic,
// client id or user name is not UTF-8") with the field never maroon. Its rules, code point by code
// point (lib/utf8_mosq.c, mosquitto_validate_utf8), each case on either side of a bound.
TEST(PayloadsTest, APrefixAndAUserNameAreUsableOnlyWhereTheMqttLibraryTakesThem) {
    struct Case {
        const char* Text;
        bool Usable;
        const char* Guards;
    };
    const Case cases[] = {
        {"lab/\x1F", false, "C0, last"},
        {"lab/ ", true, "U+0020, after C0"},
        {"lab/~", true, "U+007E, before DEL"},
        {"lab/\x7F", false, "DEL"},
        {"lab/\xC2\x80", false, "C1, first (U+0080)"},
        {"lab/\xC2\x85", false, "C1, NEL"},
        {"lab/\xC2\x9F", false, "C1, last (U+009F)"},
        {"lab/\xC2\xA0", true, "U+00A0, after C1"},
        {"lab/\xEF\xB7\x8F", true, "U+FDCF, before the non-characters"},
        {"lab/\xEF\xB7\x90", false, "U+FDD0, first non-character of the block"},
        {"lab/\xEF\xB7\xAF", false, "U+FDEF, last of the block"},
        {"lab/\xEF\xB7\xB0", true, "U+FDF0, after the block"},
        {"lab/\xEF\xBF\xBD", true, "U+FFFD, the replacement character itself"},
        {"lab/\xEF\xBF\xBE", false, "U+FFFE"},
        {"lab/\xEF\xBF\xBF", false, "U+FFFF"},
        {"lab/\xF0\x90\x80\x80", true, "U+10000, the first of plane 1"},
        {"lab/\xF0\x9F\xBF\xBD", true, "U+1FFFD"},
        {"lab/\xF0\x9F\xBF\xBE", false, "U+1FFFE"},
        {"lab/\xF0\x9F\xBF\xBF", false, "U+1FFFF"},
        {"lab/\xF3\xAF\xBF\xBF", false, "U+EFFFF"},
        {"lab/\xF4\x8F\xBF\xBE", false, "U+10FFFE"},
        {"lab/\xF4\x8F\xBF\xBD", true, "U+10FFFD, the last that is a character"},
        {"lab/\xF4\x90\x80\x80", false, "past U+10FFFF"},
        {"lab/\xED\x9F\xBF", true, "U+D7FF, before the surrogates"},
        {"lab/\xED\xA0\x80", false, "a surrogate"},
        {"lab/\xC0\xAF", false, "an overlong '/'"},
        {"lab/\xE0\x80\xAF", false, "an overlong '/' in three bytes"},
        {"lab/\xE2\x82", false, "a sequence cut short"},
        {"lab/\xB0", false, "a continuation byte alone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefixUsable(c.Text), c.Usable) << c.Guards;
        // The library judges a user name alike; a password it sends as it is.
        EXPECT_EQ(PublishFieldUsable(PublishField::User, c.Text), c.Usable) << c.Guards;
        EXPECT_TRUE(PublishFieldUsable(PublishField::Password, c.Text)) << c.Guards;
    }
    EXPECT_TRUE(MqttTextUsable("")) << "no user name";
    EXPECT_TRUE(MqttTextUsable(std::string(65535, 'u')));
    EXPECT_FALSE(MqttTextUsable(std::string(65536, 'u'))) << "past MQTT's string length";
    EXPECT_FALSE(MqttTextUsable(std::string("lab\0pc", 6)));
}

// Two programs on computers of one name (a cloned image) connect under ids of their own; the
// name's part is cut so that the whole stays within the 23 bytes MQTT 3.1.1 promises.
TEST(PayloadsTest, AClientIdIsTheComputersNameAndTheRunsOwnNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"LAB-PC3", "quenlo-LAB-PC3-00c0ffee"},
        {"LAB-PC-03", "quenlo-B-PC-03-00c0ffee"},  // the end, where a lab's names differ
        {"pc3.lab.example.com", "quenlo-pc3-00c0ffee"},
        {"lab pc/3+#", "quenlo-labpc3-00c0ffee"},
        {"Pr\xC3\xBC"
         "fstand_7",
         "quenlo-stand_7-00c0ffee"},
        {"\xE3\x83\xA9\xE3\x83\x9C", "quenlo-pc-00c0ffee"},
        {"", "quenlo-pc-00c0ffee"},
    };
    for (const auto& [computer, id] : cases)
        EXPECT_EQ(ClientIdOf(computer, 0xC0FFEE), id) << computer;
    EXPECT_EQ(ClientIdOf("localhost", 0xFFFFFFFF), "quenlo-calhost-ffffffff");
    EXPECT_EQ(std::string_view("quenlo-calhost-ffffffff").size(), 23u);
}

}  // namespace
}  // namespace quenlo
