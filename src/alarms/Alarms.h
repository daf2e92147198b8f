// A low and a high limit for each channel, and one state machine for each limit that says when
// a channel has left its range, when it is back, and whether somebody has seen it.
//
// A record's values are judged as the log writes them, to seven decimals, so that whoever checks
// the file finds the crossings where the alarms said them. A limit is crossed when the value is
// beyond it (a value exactly on the limit is not), for as long as its on-delay at least; it is
// back when the value is inside the limit by its deadband or more (a value exactly there is
// back). A value that is not a number neither crosses a limit nor comes back: it breaks an
// on-delay under way and leaves an alarm as it is.
//
//   Normal --beyond for the on-delay--> Active --acknowledged--> Active acknowledged
//     ^                                   |                          |
//     |                                 back                       back
//     |                                   v                          |
//     +-------acknowledged-------------Returned                      |
//     +--------------------------------------------------------------+
//   Returned --beyond again for the on-delay--> Active
//
// Durations come from the tick counts the records are made at, so that a clock set back does not
// make an alarm last less than nothing; the times of day said are the records' own stamps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "platform/Clock.h"

namespace quenlo {

enum class AlarmState : uint8_t { Normal, Active, ActiveAcknowledged, Returned };
enum class LimitSide : uint8_t { Low, High };

// A change the operator is told of: its message line, and what the run's diary files it under.
struct AlarmChange {
    enum class Kind : uint8_t {
        Alarm,         // a value beyond a limit for its on-delay: the alarm is on
        Back,          // the value back inside by the deadband
        Ended,         // the limit of an alarm still on taken away
        Acknowledged,  // every alarm seen
    };
    Kind What;
    int Channel = -1;  // none for Acknowledged
    LimitSide Side = LimitSide::High;
    std::optional<double> Value;  // the value that started the alarm or brought it back
    std::string Line;
};
using AlarmChanges = std::vector<AlarmChange>;

struct LimitSetting {
    std::optional<double> Limit;  // none: not watched
    double Deadband = 0;          // how far back inside the limit a value must be to be back
    uint32_t OnDelayMs = 0;       // how long a value must stay beyond before the alarm starts
    bool operator==(const LimitSetting&) const = default;
};
struct ChannelLimits {
    LimitSetting Low, High;
    bool operator==(const ChannelLimits&) const = default;
};

class Alarms {
  public:
    // `names`: each channel as the message log names it ("AIM3"). The numbers said are written
    // with the regional separator handed to each call, a limit in general form ("3000", "-2,5"),
    // a value as the log writes it ("3012.0000000").
    explicit Alarms(std::array<std::string, ChannelCount> names);

    // A limit changed (also while its alarm is on): the next record is judged by the new one,
    // and an on-delay under way on that side starts again (a change of the other side's leaves
    // it going). A limit taken away ends its alarm at once. A limit
    // that is not a finite number is none; a deadband below 0 or not a number is 0. Answers the
    // changes.
    AlarmChanges SetLimits(int channel, const ChannelLimits& limits, char separator);
    const ChannelLimits& Limits(int channel) const { return limits_[channel]; }

    // A record made at tick count `tick`, stamped `stamp`: the changes it brings, in channel
    // order, the low limit before the high.
    AlarmChanges Check(uint32_t tick, const LocalTime& stamp,
                       std::span<const double, ChannelCount> values, char separator);
    // Every alarm seen: the active ones stay on until their values are back, the returned ones
    // end. "Alarms acknowledged", or nothing where there was nothing to acknowledge.
    AlarmChanges Acknowledge();
    // The acquisition stopped: an on-delay under way is forgotten, as the next acquisition's
    // records do not continue this one's; the alarms stay as they are.
    void Stopped();

    AlarmState State(int channel, LimitSide side) const { return Of(channel, side).State; }
    // Alarms on (active, seen or not), and alarms nobody has acknowledged yet (active or back).
    int ActiveCount() const { return CountOf(AlarmState::Active, AlarmState::ActiveAcknowledged); }
    int UnacknowledgedCount() const { return CountOf(AlarmState::Active, AlarmState::Returned); }

    // The value as the log writes it with seven decimals, as the nearest double: what a limit
    // is compared with.
    static double AsLogged(double value);

  private:
    struct Machine {
        AlarmState State = AlarmState::Normal;
        std::optional<uint64_t>
            BeyondSince;           // when the first record beyond came, on-delay under way
        LocalTime BeyondStamp{};   // its stamp
        uint64_t ActiveSince = 0;  // when the alarm's first record beyond came
    };
    Machine& Of(int channel, LimitSide side) {
        return side == LimitSide::Low ? low_[channel] : high_[channel];
    }
    const Machine& Of(int channel, LimitSide side) const {
        return side == LimitSide::Low ? low_[channel] : high_[channel];
    }
    // Where each limit and its deadband fall among the doubles, once the log's rounding is
    // taken into account: a value is judged by comparisons with these alone, as its logged text
    // would be judged (none: no double is logged beyond that point).
    struct Thresholds {
        std::optional<double> LowBeyondBelow, LowBackFrom, HighBeyondFrom, HighBackBelow;
    };
    static Thresholds ThresholdsOf(const ChannelLimits& limits);
    // The machines in either of two states.
    int CountOf(AlarmState a, AlarmState b) const;
    void Judge(int channel, LimitSide side, uint64_t now, const LocalTime& stamp, double value,
               char separator, AlarmChanges& changes);

    std::array<std::string, ChannelCount> names_;
    std::array<ChannelLimits, ChannelCount> limits_{};
    std::array<Thresholds, ChannelCount> thresholds_{};
    std::array<Machine, ChannelCount> low_{}, high_{};
    // The milliseconds of the records' tick counts, summed from record to record so that an
    // alarm may last past the counter's wrap (records less than 49.7 days apart, a Stop between
    // them included).
    uint64_t now_ = 0;
    std::optional<uint32_t> lastTick_;
};

}  // namespace quenlo
