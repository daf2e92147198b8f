// The Alarms window's rules beside its fields: the colours of a channel's state as its alarms
// go on, come back and are acknowledged, the rows' names, and the note that OK writes.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "alarms/Alarms.h"
#include "forms/AlarmsWindowRules.h"
#include "forms/LiveViewRules.h"

namespace quenlo {
namespace {

constexpr int Channel = 9;  // AIM3
const StateColours On{{255, 255, 255}, {192, 0, 0}};
const StateColours Returned{{0, 0, 0}, {255, 192, 0}};

// The state colours after each record of AIM3 with a low limit of 10 and a high one of 100.
TEST(AlarmsWindowRulesTest, TheStateIsRedWhileAnyAlarmIsOnAndAmberWhenOneIsBackUnseen) {
    std::array<std::string, ChannelCount> names;
    Alarms alarms(names);
    ChannelLimits limits;
    limits.Low.Limit = 10;
    limits.High.Limit = 100;
    alarms.SetLimits(Channel, limits, '.');
    struct Step {
        const char* what;
        std::optional<double> value;  // none: Acknowledge
        std::optional<StateColours> colours;
    } steps[] = {
        {"inside", 50, std::nullopt},
        {"below the low limit", 5, On},
        {"back, not seen", 50, Returned},
        // The low alarm still waits to be seen, and the high one is on: the row says on.
        {"above the high limit", 150, On},
        {"acknowledged, still above", std::nullopt, On},
        {"back, after it was seen", 50, std::nullopt},
    };
    uint32_t tick = 0;
    std::array<double, ChannelCount> values{};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.value) {
            values[Channel] = *step.value;
            alarms.Check(tick += 1000, {2026, 3, 5, 14, 3, 0}, values, '.');
        } else
            alarms.Acknowledge();
        EXPECT_EQ(AlarmStateColours(alarms, Channel), step.colours);
        EXPECT_EQ(AlarmStateColours(alarms, Channel + 1), std::nullopt);
    }
}

TEST(AlarmsWindowRulesTest, TheRowsAreNamedByTheirLogHeadings) {
    EXPECT_EQ(AlarmRowHeading(0), "LVDT1");
    EXPECT_EQ(AlarmRowHeading(8), "Temp(\u00b0F)");
    EXPECT_EQ(AlarmRowHeading(9), "AIM3");
    EXPECT_EQ(AlarmRowHeading(12), "AIM8");
}

TEST(AlarmsWindowRulesTest, ANoteOfBlanksAloneIsNotWritten) {
    struct Case {
        const char* text;
        bool written;
    } cases[] = {{"", false},   {"   ", false}, {" \t ", false}, {"valve opened", true},
                 {" x ", true}, {"0", true}};
    for (const Case& c : cases) EXPECT_EQ(NoteToWrite(c.text), c.written) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quenlo
