// The colours of a channel's state in the Alarms window, from the alarms' machines driven by
// records, and which of the operator's notes are written at all.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "alarms/Alarms.h"
#include "forms/AlarmsWindowRules.h"

namespace quenlo {
namespace {

constexpr int Channel = 9;  // AIM3

std::array<std::string, ChannelCount> Names() {
    return {"LVDT1", "LVDT2", "LVDT3", "LVDT4", "LVDT5", "LVDT6", "LVDT7",
            "LVDT8", "Temp",  "AIM3",  "AIM5",  "AIM7",  "AIM8"};
}

constexpr double Acknowledge = -1e300;  // a step that acknowledges instead of recording

struct LookCase {
    const char* what;
    std::optional<double> low, high;
    std::vector<double> steps;  // values of the channel recorded, or Acknowledge
    AlarmLook look;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.what;
}

class AlarmStateLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(AlarmStateLookTest, FollowsTheMachinesOfBothLimits) {
    const LookCase& c = GetParam();
    Alarms alarms(Names());
    ChannelLimits limits;
    limits.Low.Limit = c.low;
    limits.High.Limit = c.high;
    alarms.SetLimits(Channel, limits, '.');
    uint32_t tick = 0;
    for (double step : c.steps) {
        if (step == Acknowledge) {
            alarms.Acknowledge();
            continue;
        }
        std::array<double, ChannelCount> values{};
        values[Channel] = step;
        tick += 500;
        alarms.Check(tick, {2026, 3, 5, 14, 3, static_cast<int>(tick / 1000)}, values, '.');
    }
    EXPECT_EQ(AlarmStateLook(alarms, Channel), c.look);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmStateLookTest,
    ::testing::Values(
        LookCase{"no limit", {}, {}, {5000}, AlarmLook::Quiet},
        LookCase{"inside", 50, 100, {75}, AlarmLook::Quiet},
        LookCase{"above", {}, 100, {150}, AlarmLook::On},
        LookCase{"above, seen", {}, 100, {150, Acknowledge}, AlarmLook::On},
        LookCase{"back, not seen", {}, 100, {150, 50}, AlarmLook::Returned},
        LookCase{"back, seen", {}, 100, {150, 50, Acknowledge}, AlarmLook::Quiet},
        LookCase{"below", 50, {}, {10}, AlarmLook::On},
        // The row's text begins "was below 50": the high limit's alarm on still makes it red.
        LookCase{"low back, then above", 50, 100, {10, 60, 150}, AlarmLook::On},
        LookCase{"above, then below", 50, 100, {150, 10}, AlarmLook::On}));

TEST(NoteHasText, BlanksAloneAreNotWritten) {
    struct Case {
        const char* text;
        bool written;
    };
    for (const Case& c :
         {Case{"", false}, Case{" ", false}, Case{" \t\r\n ", false}, Case{"x", true},
          Case{"  valve 3 opened ", true}, Case{"\xc2\xb0", true}}) {
        EXPECT_EQ(NoteHasText(c.text), c.written) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace quenlo
