// The alarms as tables of transitions: records (tick, time of day, value) and the operator's
// actions in, the message lines and the state after each step out, written out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "alarms/Alarms.h"
#include "datalog/LogFormat.h"
#include "platform/TimeText.h"

namespace quenlo {
namespace {

// Indexes both the values of a record and Names(), so the tables' lines begin with "AIM3"; another
// index needs those texts changed too.
constexpr int Channel = 9;  // AIM3

std::array<std::string, ChannelCount> Names() {
    return {"LVDT1", "LVDT2",         "LVDT3", "LVDT4", "LVDT5", "LVDT6", "LVDT7",
            "LVDT8", "Temp(\u00b0F)", "AIM3",  "AIM5",  "AIM7",  "AIM8"};
}

// Each action is one call on Alarms: Record is Check, Acknowledge is Acknowledge, Stop is Stopped
// and Limits is SetLimits.
enum class Do { Record, Acknowledge, Stop, Limits };
// The tables fill this by position, so the order of the fields matters, and fields left off at the
// end take their defaults. The tick, second and value count only for Record; the other actions
// give 0 for them.
struct Step {
    Do action;
    // Given apart from the second because the two are used apart: on-delays and the length of an
    // alarm come from ticks, the time of day in a line from the stamp.
    uint32_t tick = 0;  // ms
    int second = 0;     // the record's stamp: 14:03:00 plus this many seconds
    double value = 0;   // in the channel, the others 0
    // The exact lines expected from this step, in order; empty means that the step must say
    // nothing.
    std::vector<std::string> lines;
    // Expected on the high side of Channel after the step, also when the step says nothing.
    AlarmState high = AlarmState::Normal;
    ChannelLimits limits{};  // for Do::Limits
};

// The changes' message lines, which the tables spell out.
std::vector<std::string> Lines(const AlarmChanges& changes) {
    std::vector<std::string> lines;
    for (const AlarmChange& change : changes) lines.push_back(change.Line);
    return lines;
}

// Seconds past 59 carry into the minutes: 164 is 2 minutes and 44 seconds, so 14:05:44. Nothing
// carries into the hour, so the argument must stay from 0 to 3419.
LocalTime At(int second) {
    return {2026, 3, 5, 14, 3 + second / 60, second % 60};
}

// The limits are set before the first step, and the steps then run in order on one Alarms, so each
// starts from the state the one before it left.
struct Scenario {
    const char* what;
    ChannelLimits limits;
    std::vector<Step> steps;
};

// Only the high side is set. With the defaults an alarm starts at the first record beyond the
// limit and is back at the limit itself.
ChannelLimits High(double limit, double deadband = 0, uint32_t delayMs = 0) {
    ChannelLimits limits;
    limits.High = {limit, deadband, delayMs};
    return limits;
}

// Changes its own copy of the limits and gives the low side no limit, only a deadband, so the step
// that uses it alters nothing about the high side.
ChannelLimits WithLowDeadband(ChannelLimits limits, double deadband) {
    limits.Low.Deadband = deadband;
    return limits;
}

// Every ordered comparison with it is false, so a value that is NaN is neither beyond a limit nor
// back from it.
const double Nan = std::numeric_limits<double>::quiet_NaN();
using S = AlarmState;

// An alarm's length runs between ticks: on at 2000 and back at 164000 is 162000 ms, 0:02:42. With
// an on-delay of 2000, a value beyond from tick 4000 is said at 6000, with the time of the first
// record and the value of the last (3300), and its length too counts from 4000. With a limit of
// 3000 and a deadband of 10, 2990.0000001 is still on and 2990 is back. In doubles 0.3 - 0.1 falls
// just short of 0.2, so plain subtraction would leave 0.2 still on.
const Scenario Scenarios[] = {
    {"on the limit is not beyond; beyond at once without an on-delay; back with no deadband",
     High(3000),
     {{Do::Record, 1000, 1, 3000, {}, S::Normal},
      {Do::Record,
       2000,
       2,
       3000.0000001,
       {"AIM3 above 3000 since 14:03:02 (3000.0000001)"},
       S::Active},
      {Do::Record, 3000, 3, 3012, {}, S::Active},
      {Do::Record,
       164000,
       164,
       3000,
       {"AIM3 back below 3000 at 14:05:44, after 0:02:42"},
       S::Returned},
      {Do::Acknowledge, 0, 0, 0, {"Alarms acknowledged"}, S::Normal},
      {Do::Acknowledge, 0, 0, 0, {}, S::Normal}}},
    {"the deadband: back only at the limit less the deadband",
     High(3000, 10),
     {{Do::Record, 1000, 5, 3012, {"AIM3 above 3000 since 14:03:05 (3012.0000000)"}, S::Active},
      {Do::Record, 2000, 6, 2995, {}, S::Active},
      {Do::Record, 3000, 7, 2990.0000001, {}, S::Active},
      {Do::Record,
       163000,
       167,
       2990,
       {"AIM3 back below 2990 at 14:05:47, after 0:02:42"},
       S::Returned}}},
    {"the on-delay: beyond for less breaks off, for as long starts it from the first record",
     High(3000, 0, 2000),
     {{Do::Record, 1000, 1, 3100, {}, S::Normal},
      {Do::Record, 2000, 2, 3100, {}, S::Normal},
      {Do::Record, 2500, 2, 2900, {}, S::Normal},
      {Do::Record, 4000, 4, 3100, {}, S::Normal},
      {Do::Record, 5000, 5, 3200, {}, S::Normal},
      {Do::Record, 6000, 6, 3300, {"AIM3 above 3000 since 14:03:04 (3300.0000000)"}, S::Active},
      {Do::Record,
       10000,
       10,
       0,
       {"AIM3 back below 3000 at 14:03:10, after 0:00:06"},
       S::Returned}}},
    {"a change of the other side's setting leaves an on-delay going; of its own starts it again",
     High(3000, 0, 2000),
     {{Do::Record, 1000, 1, 3100, {}, S::Normal},
      {Do::Limits, 0, 0, 0, {}, S::Normal, WithLowDeadband(High(3000, 0, 2000), 1)},
      {Do::Record, 3000, 3, 3100, {"AIM3 above 3000 since 14:03:01 (3100.0000000)"}, S::Active},
      {Do::Record, 4000, 4, 2900, {"AIM3 back below 3000 at 14:03:04, after 0:00:03"}, S::Returned},
      {Do::Record, 5000, 5, 3100, {}, S::Returned},
      {Do::Limits, 0, 0, 0, {}, S::Returned, High(3000, 0, 2500)},
      {Do::Record, 7000, 7, 3100, {}, S::Returned},
      {Do::Record, 9000, 9, 3100, {}, S::Returned},
      {Do::Record, 9500, 9, 3100, {"AIM3 above 3000 since 14:03:07 (3100.0000000)"}, S::Active}}},
    {"a deadband as wide as the doubles is back at the last of them, not at an infinity",
     High(-1e308, 1e308),
     {{Do::Record, 1000, 1, 0, {"AIM3 above -1E308 since 14:03:01 (0.0000000)"}, S::Active},
      {Do::Record,
       2000,
       2,
       -HUGE_VAL,
       {"AIM3 back below -1.79769313486232E308 at 14:03:02, after 0:00:01"},
       S::Returned}}},
    {"a NaN breaks an on-delay and leaves an alarm on",
     High(3000, 0, 1000),
     {{Do::Record, 1000, 1, 3100, {}, S::Normal},
      {Do::Record, 1500, 1, Nan, {}, S::Normal},
      {Do::Record, 2000, 2, 3100, {}, S::Normal},
      {Do::Record, 3000, 3, 3100, {"AIM3 above 3000 since 14:03:02 (3100.0000000)"}, S::Active},
      {Do::Record, 4000, 4, Nan, {}, S::Active},
      {Do::Record, 5000, 5, 1, {"AIM3 back below 3000 at 14:03:05, after 0:00:03"}, S::Returned}}},
    {"acknowledged while on: back ends it; beyond again while returned starts it again",
     High(3000),
     {{Do::Record, 1000, 1, 3100, {"AIM3 above 3000 since 14:03:01 (3100.0000000)"}, S::Active},
      {Do::Acknowledge, 0, 0, 0, {"Alarms acknowledged"}, S::ActiveAcknowledged},
      {Do::Record, 2000, 2, 3100, {}, S::ActiveAcknowledged},
      {Do::Record, 3000, 3, 10, {"AIM3 back below 3000 at 14:03:03, after 0:00:02"}, S::Normal},
      {Do::Record, 4000, 4, 3001, {"AIM3 above 3000 since 14:03:04 (3001.0000000)"}, S::Active},
      {Do::Record, 5000, 5, 10, {"AIM3 back below 3000 at 14:03:05, after 0:00:01"}, S::Returned},
      {Do::Record, 6000, 6, 3002, {"AIM3 above 3000 since 14:03:06 (3002.0000000)"}, S::Active}}},
    {"a limit changed while on is the next record's; taken away, the alarm ends",
     High(3000),
     {{Do::Record, 1000, 1, 3100, {"AIM3 above 3000 since 14:03:01 (3100.0000000)"}, S::Active},
      {Do::Limits, 0, 0, 0, {}, S::Active, High(3200)},
      {Do::Record, 2000, 2, 3100, {"AIM3 back below 3200 at 14:03:02, after 0:00:01"}, S::Returned},
      {Do::Record, 3000, 3, 3300, {"AIM3 above 3200 since 14:03:03 (3300.0000000)"}, S::Active},
      {Do::Limits,
       0,
       0,
       0,
       {"AIM3 above 3200: the alarm ended, its limit taken away"},
       S::Normal,
       ChannelLimits{}},
      {Do::Record, 4000, 4, 9999, {}, S::Normal}}},
    {"Stop forgets an on-delay under way and keeps the alarms; Acquire again judges afresh",
     High(3000, 0, 2000),
     {{Do::Record, 1000, 1, 3100, {}, S::Normal},
      {Do::Stop, 0, 0, 0, {}, S::Normal},
      {Do::Record, 90000, 90, 3100, {}, S::Normal},
      {Do::Record, 91000, 91, 3100, {}, S::Normal},
      {Do::Record, 92000, 92, 3100, {"AIM3 above 3000 since 14:04:30 (3100.0000000)"}, S::Active},
      {Do::Stop, 0, 0, 0, {}, S::Active},
      {Do::Record,
       200000,
       200,
       5,
       {"AIM3 back below 3000 at 14:06:20, after 0:01:50"},
       S::Returned}}},
    {"the tick counter wraps while an alarm is on",
     High(3000),
     {{Do::Record,
       0xFFFFF000u,
       1,
       3100,
       {"AIM3 above 3000 since 14:03:01 (3100.0000000)"},
       S::Active},
      {Do::Record,
       0x00001000u,
       9,
       5,
       {"AIM3 back below 3000 at 14:03:09, after 0:00:08"},
       S::Returned}}},
    {"back at the limit less the deadband as decimals: 0.3 less 0.1 is 0.2",
     High(0.3, 0.1),
     {{Do::Record, 1000, 1, 0.31, {"AIM3 above 0.3 since 14:03:01 (0.3100000)"}, S::Active},
      {Do::Record, 2000, 2, 0.2, {"AIM3 back below 0.2 at 14:03:02, after 0:00:01"}, S::Returned}}},
    {"a deadband below 0 or not a number is none: a steady value beyond stays on",
     High(10, -1),
     {{Do::Record, 1000, 1, 10.5, {"AIM3 above 10 since 14:03:01 (10.5000000)"}, S::Active},
      {Do::Record, 2000, 2, 10.5, {}, S::Active},
      {Do::Limits, 0, 0, 0, {}, S::Active, High(10, Nan)},
      {Do::Record, 3000, 3, 10.5, {}, S::Active},
      {Do::Record, 4000, 4, 10, {"AIM3 back below 10 at 14:03:04, after 0:00:03"}, S::Returned}}},
    {"a limit that is not a finite number is none",
     High(Nan),
     {{Do::Record, 1000, 1, 5, {}, S::Normal},
      {Do::Limits, 0, 0, 0, {}, S::Normal, High(HUGE_VAL)},
      {Do::Record, 2000, 2, HUGE_VAL, {}, S::Normal}}},
    {"a limit taken away once its alarm is back says nothing more",
     High(10),
     {{Do::Record, 1000, 1, 11, {"AIM3 above 10 since 14:03:01 (11.0000000)"}, S::Active},
      {Do::Record, 2000, 2, 9, {"AIM3 back below 10 at 14:03:02, after 0:00:01"}, S::Returned},
      {Do::Limits, 0, 0, 0, {}, S::Normal, ChannelLimits{}}}},
    {"a value judged as the log writes it: 3000.00000004 is logged as 3000.0000000",
     High(3000),
     {{Do::Record, 1000, 1, 3000.00000004, {}, S::Normal},
      {Do::Record,
       2000,
       2,
       3000.00000006,
       {"AIM3 above 3000 since 14:03:02 (3000.0000001)"},
       S::Active}}},
};

TEST(AlarmsTest, EachStepSaysItsChangesAndLeavesItsState) {
    for (const Scenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.what);
        // A fresh object for each scenario, so that no alarm or on-delay reaches the next one.
        Alarms alarms(Names());
        // The first limits end no alarm, so there is nothing to say.
        EXPECT_TRUE(alarms.SetLimits(Channel, scenario.limits, '.').empty());
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE(::testing::Message() << "step " << i);
            // Stays empty for Stop, which gives no lines here, so a Stop step in the tables must
            // expect none.
            std::vector<std::string> lines;
            switch (step.action) {
                case Do::Record: {
                    // The other channels read 0 and have no limits, so every line comes from
                    // Channel.
                    std::array<double, ChannelCount> values{};
                    values[Channel] = step.value;
                    lines = Lines(alarms.Check(step.tick, At(step.second), values, '.'));
                    break;
                }
                case Do::Acknowledge:
                    lines = Lines(alarms.Acknowledge());
                    break;
                case Do::Stop:
                    alarms.Stopped();
                    break;
                case Do::Limits:
                    lines = Lines(alarms.SetLimits(Channel, step.limits, '.'));
                    break;
            }
            EXPECT_EQ(lines, step.lines);
            // Only the high side is looked at, as no scenario sets a low limit; the tests below
            // cover the low side.
            EXPECT_EQ(alarms.State(Channel, LimitSide::High), step.high);
        }
    }
}

// The low limit mirrors the high one; both on one channel, a record says the low one first, and
// the counts take every limit of every channel.
TEST(AlarmsTest, LowAndHighLimitsOfSeveralChannelsAndTheirCounts) {
    Alarms alarms(Names());
    ChannelLimits band;
    // Limit, deadband and on-delay. The deadband points inwards on both sides: a low alarm is back
    // at -5 + 1 = -4, a high one at 5 - 1 = 4.
    band.Low = {-5, 1, 0};
    band.High = {5, 1, 0};
    // The first and the last channel, so a count that missed either end would show. The comma is
    // the decimal separator of the values in the lines.
    for (int c : {0, 12}) alarms.SetLimits(c, band, ',');
    std::array<double, ChannelCount> values{};
    values[0] = -5.5;
    values[12] = 7.25;
    const AlarmChanges first = alarms.Check(1000, At(1), values, ',');
    EXPECT_EQ(Lines(first), (std::vector<std::string>{"LVDT1 below -5 since 14:03:01 (-5,5000000)",
                                                      "AIM8 above 5 since 14:03:01 (7,2500000)"}));
    // What the diary files them under.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].What, AlarmChange::Kind::Alarm);
    EXPECT_EQ(first[0].Channel, 0);
    EXPECT_EQ(first[0].Side, LimitSide::Low);
    EXPECT_EQ(first[0].Value, -5.5);
    EXPECT_EQ(first[1].Channel, 12);
    EXPECT_EQ(first[1].Side, LimitSide::High);
    EXPECT_EQ(alarms.ActiveCount(), 2);
    EXPECT_EQ(alarms.UnacknowledgedCount(), 2);
    values[0] = -4.5;  // inside, but not by the deadband
    // Exactly the limit less the deadband, which already counts as back.
    values[12] = 4;
    EXPECT_EQ(Lines(alarms.Check(2000, At(2), values, ',')),
              (std::vector<std::string>{"AIM8 back below 4 at 14:03:02, after 0:00:01"}));
    EXPECT_EQ(alarms.State(0, LimitSide::Low), AlarmState::Active);
    EXPECT_EQ(alarms.State(0, LimitSide::High), AlarmState::Normal);
    // Channel 0 is still on; channel 12 is back and so no longer active, but it stays
    // unacknowledged.
    EXPECT_EQ(alarms.ActiveCount(), 1);
    EXPECT_EQ(alarms.UnacknowledgedCount(), 2) << "the one back is still to be seen";
    values[0] = 9;  // from below the low limit straight above the high one
    // One record both ends the low alarm and starts the high one. The low alarm ran from tick 1000
    // to 3000, hence 0:00:02.
    EXPECT_EQ(Lines(alarms.Check(3000, At(3), values, ',')),
              (std::vector<std::string>{"LVDT1 back above -4 at 14:03:03, after 0:00:02",
                                        "LVDT1 above 5 since 14:03:03 (9,0000000)"}));
    // The alarms that are back end here, while the high one on channel 0 is still beyond its
    // limit: it stays active and only stops counting as unacknowledged.
    alarms.Acknowledge();
    EXPECT_EQ(alarms.ActiveCount(), 1);
    EXPECT_EQ(alarms.UnacknowledgedCount(), 0);
}

TEST(AlarmsTest, TheInfinitiesAreBeyondAndNaNIsNeither) {
    Alarms alarms(Names());
    ChannelLimits band;
    // Limits near the end of the range of doubles, so that the infinities are tested against
    // limits that are themselves finite.
    band.Low = {-1e300, 0, 0};
    band.High = {1e300, 0, 0};
    alarms.SetLimits(3, band, '.');
    std::array<double, ChannelCount> values{};
    values[3] = HUGE_VAL;
    EXPECT_EQ(Lines(alarms.Check(1, At(1), values, '.')),
              (std::vector<std::string>{"LVDT4 above 1E300 since 14:03:01 (INF)"}));
    values[3] = -HUGE_VAL;
    // The low side comes first even though its alarm starts and the high one ends. The ticks are 1
    // ms apart, which is written as 0:00:00.
    EXPECT_EQ(Lines(alarms.Check(2, At(2), values, '.')),
              (std::vector<std::string>{"LVDT4 below -1E300 since 14:03:02 (-INF)",
                                        "LVDT4 back below 1E300 at 14:03:02, after 0:00:00"}));
    // Neither side may change: the low alarm stays on, and the high one, already back, does not
    // start again.
    values[3] = NAN;
    EXPECT_TRUE(alarms.Check(3, At(3), values, '.').empty());
    EXPECT_EQ(alarms.State(3, LimitSide::Low), AlarmState::Active);
}

// Beyond and back are judged as the log's text of the value: against a brute force that writes
// each value as the log does and reads the text back, for values a few ulps and a few
// ten-millionths about limits where the rounding to seven decimals decides.
TEST(AlarmsTest, AValueIsJudgedAsTheLogWritesIt) {
    // The model the alarms are held to. It writes with '.' because strtod expects that in the C
    // locale, in which a program starts.
    auto logged = [](double value) {
        std::string text;
        AppendValue(text, value, '.');
        return std::strtod(text.c_str(), nullptr);
    };
    // Includes one unit of the last logged decimal (1e-7) and half of one (-0.00000005), where
    // rounding decides. At 1e11 and 1e18 neighbouring doubles lie further apart than the offsets
    // added below, so there only nextafter moves the value off the limit.
    for (double limit : {3000.0, -2.5, 0.0, 1e-7, 123.45678905, -0.00000005, 1e11, 1e18}) {
        std::vector<double> values;
        // Quarter steps of the last logged decimal, up to 30 x 0.25e-7 = 7.5e-7 each way, so the
        // points half way between two logged values are among them.
        for (int k = -30; k <= 30; ++k) {
            double v = limit + k * 0.25e-7;
            values.push_back(v);
            // The next three doubles above each point, to catch a rounding that goes wrong just
            // past a half.
            for (int ulps = 0; ulps < 3; ++ulps) {
                v = std::nextafter(v, HUGE_VAL);
                values.push_back(v);
            }
        }
        for (double value : values) {
            // 17 significant digits tell any two doubles apart, so a failure names the exact
            // value.
            SCOPED_TRACE(::testing::Message() << std::setprecision(17) << limit << " " << value);
            Alarms alarms(Names());
            alarms.SetLimits(0, High(limit), '.');
            std::array<double, ChannelCount> record{};
            record[0] = value;
            // There is no on-delay and no alarm on yet, so any change means that the value was
            // judged beyond.
            const bool beyond = !alarms.Check(1, At(1), record, '.').empty();
            EXPECT_EQ(beyond, logged(value) > limit);
            ChannelLimits low;
            low.Low = {limit, 0, 0};
            // Uses channel 1 of the same object. Channel 0 keeps its value and has no deadband, so
            // it cannot change again, and any change in the second check is the low alarm of
            // channel 1.
            alarms.SetLimits(1, low, '.');
            record[1] = value;
            const bool below = !alarms.Check(2, At(2), record, '.').empty();
            EXPECT_EQ(below, logged(value) < limit);
            // Back, from an alarm on: at the limit or inside it, as logged.
            Alarms on(Names());
            on.SetLimits(0, High(limit), '.');
            // Beyond every limit in the list, so the alarm is on whatever the value under test.
            record[0] = HUGE_VAL;
            ASSERT_EQ(on.Check(1, At(1), record, '.').size(), 1u);
            record[0] = value;
            // Without a deadband, back is the exact opposite of beyond: a value logged as equal to
            // the limit ends the alarm.
            EXPECT_EQ(on.Check(2, At(2), record, '.').size() == 1, logged(value) <= limit);
        }
    }
}

// An alarm on for longer than the tick counter's 49.7 days, a record every six minutes: its
// length is the sum of the records' steps, not the counter's difference.
TEST(AlarmsTest, AnAlarmLongerThanTheTickCounterWrapsIsSaidAtItsLength) {
    Alarms alarms(Names());
    alarms.SetLimits(Channel, High(10), '.');
    std::array<double, ChannelCount> values{};
    values[Channel] = 11;
    // Close below the counter's wrap at 4,294,967,296, so the tick wraps during the loop; unsigned
    // addition makes that well defined.
    uint32_t tick = 4'000'000'000u;
    EXPECT_EQ(alarms.Check(tick, At(0), values, '.').size(), 1u);
    // 13,888 steps, 4,999,680,000 ms in all. The sum needs 64 bits, as it passes what a 32-bit
    // tick can hold.
    for (uint64_t ms = 360'000; ms < 5'000'000'000; ms += 360'000) {
        tick += 360'000;
        // Nothing is said while the alarm stays on, yet every call matters, as each adds its step
        // to the length.
        ASSERT_TRUE(alarms.Check(tick, At(0), values, '.').empty());
    }
    values[Channel] = 9;
    // The remainder is 320,000 ms, which makes 5,000,000 s, or 1388:53:20. The plain difference of
    // the two ticks would be 705,032,704 ms and read 195:50:32.
    tick += static_cast<uint32_t>(5'000'000'000 % 360'000);  // to 5,000,000 s after the first
    EXPECT_EQ(Lines(alarms.Check(tick, At(20), values, '.')),
              (std::vector<std::string>{"AIM3 back below 10 at 14:03:20, after 1388:53:20"}));
}

// A low limit that is no number never fires, nor does a deadband that is none on the low side.
TEST(AlarmsTest, ALowLimitThatIsNoNumberIsNone) {
    Alarms alarms(Names());
    ChannelLimits limits;
    limits.Low = {Nan, 0, 0};
    alarms.SetLimits(Channel, limits, '.');
    std::array<double, ChannelCount> values{};
    values[Channel] = 5;
    EXPECT_TRUE(alarms.Check(1000, At(1), values, '.').empty());
    // With this deadband, limit plus deadband would be NaN and no value could ever be back; it
    // counts as 0 instead, so the alarm ends at 0.3 itself.
    limits.Low = {0.3, Nan, 0};
    alarms.SetLimits(Channel, limits, '.');
    values[Channel] = 0.1;
    EXPECT_EQ(Lines(alarms.Check(2000, At(2), values, '.')),
              (std::vector<std::string>{"AIM3 below 0.3 since 14:03:02 (0.1000000)"}));
    values[Channel] = 0.3;
    EXPECT_EQ(Lines(alarms.Check(3000, At(3), values, '.')),
              (std::vector<std::string>{"AIM3 back above 0.3 at 14:03:03, after 0:00:01"}));
}

// Milliseconds are cut off, not rounded (999 is still 0:00:00), and hours run on past a day:
// 93,605 s is 26:00:05. The last length is more than 32 bits hold, so the argument must be wider
// than a tick.
TEST(AlarmsTest, ElapsedTimesAreHoursMinutesAndSeconds) {
    EXPECT_EQ(ElapsedText(0), "0:00:00");
    EXPECT_EQ(ElapsedText(999), "0:00:00");
    EXPECT_EQ(ElapsedText(162'000), "0:02:42");
    EXPECT_EQ(ElapsedText(93'605'000), "26:00:05");
    EXPECT_EQ(ElapsedText(UINT32_MAX), "1193:02:47");
    EXPECT_EQ(ElapsedText(5'000'000'000), "1388:53:20");
}

}  // namespace
}  // namespace quenlo
