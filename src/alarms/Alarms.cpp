#include "alarms/Alarms.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

#include "datalog/LogFormat.h"
#include "platform/Numbers.h"
#include "platform/TimeText.h"

namespace quenlo {
namespace {

std::string Logged(double value, char separator) {
    std::string text;
    AppendValue(text, value, separator);
    return text;
}

// The order of the doubles as integers: -0 and 0 alike, the infinities at the ends.
int64_t KeyOf(double value) {
    const auto bits = std::bit_cast<int64_t>(value);
    return bits < 0 ? -(bits & INT64_MAX) : bits;
}
double OfKey(int64_t key) {
    return key < 0 ? std::bit_cast<double>(-key | INT64_MIN) : std::bit_cast<double>(key);
}

// The least double whose logged value is above `limit` (`orOn`: or on it); none where no double
// is. As the log's rounding never goes down where the value goes up, every larger double is
// logged so too: one comparison with it judges a value as its logged text would be judged.
std::optional<double> LeastLoggedAbove(double limit, bool orOn) {
    auto holds = [&](int64_t key) {
        const double logged = Alarms::AsLogged(OfKey(key));
        return logged > limit || (orOn && logged == limit);
    };
    int64_t low = KeyOf(-HUGE_VAL), high = KeyOf(HUGE_VAL);
    if (holds(low)) return -HUGE_VAL;
    if (!holds(high)) return std::nullopt;
    // holds(high), not holds(low); their distance is more than an int64 holds at first.
    for (uint64_t apart; (apart = static_cast<uint64_t>(high) - static_cast<uint64_t>(low)) > 1;) {
        const auto middle = static_cast<int64_t>(static_cast<uint64_t>(low) + apart / 2);
        (holds(middle) ? high : low) = middle;
    }
    return OfKey(high);
}

// A limit that is no finite number is none; a deadband below 0 or no number is 0.
LimitSetting Sound(LimitSetting setting) {
    if (setting.Limit && !std::isfinite(*setting.Limit)) setting.Limit.reset();
    if (!(setting.Deadband >= 0) || !std::isfinite(setting.Deadband)) setting.Deadband = 0;
    return setting;
}

// Where a value is back: the limit less (or plus) the deadband, as a decimal of at most 15
// significant digits, as the operator typed both: 0.3 less 0.1 is 0.2, not the double below it.
double BackAt(LimitSide side, const LimitSetting& setting) {
    double sum = side == LimitSide::High ? *setting.Limit - setting.Deadband
                                         : *setting.Limit + setting.Deadband;
    // A deadband as wide as the doubles: back at the last of them, not at an infinity that no
    // value (or every one) would reach.
    if (std::isinf(sum)) sum = std::copysign(DBL_MAX, sum);
    const auto decimal = ParseFloat(FormatGeneral(sum, '.'), '.');
    // 15 digits of the last double round past it.
    return decimal && std::isfinite(static_cast<double>(*decimal)) ? static_cast<double>(*decimal)
                                                                   : sum;
}

const LimitSetting& SettingOf(const ChannelLimits& limits, LimitSide side) {
    return side == LimitSide::Low ? limits.Low : limits.High;
}

const char* BeyondWord(LimitSide side) {
    return side == LimitSide::High ? "above" : "below";
}
const char* BackWord(LimitSide side) {
    return side == LimitSide::High ? "back below" : "back above";
}

}  // namespace

double Alarms::AsLogged(double value) {
    if (!std::isfinite(value)) return value;
    const auto read = ParseFloat(Logged(value, '.'), '.');
    return read ? static_cast<double>(*read) : value;
}

Alarms::Alarms(std::array<std::string, ChannelCount> names) : names_(std::move(names)) {}

AlarmChanges Alarms::SetLimits(int channel, const ChannelLimits& given, char separator) {
    const ChannelLimits limits{Sound(given.Low), Sound(given.High)};
    AlarmChanges changes;
    for (LimitSide side : {LimitSide::Low, LimitSide::High}) {
        const LimitSetting& before = SettingOf(limits_[channel], side);
        const LimitSetting& after = SettingOf(limits, side);
        Machine& machine = Of(channel, side);
        if (before == after) continue;  // the other side's setting changed: its delay goes on
        machine.BeyondSince.reset();
        if (before.Limit && !after.Limit) {
            // An alarm back already was said to be back; one still on ends here.
            if (machine.State == AlarmState::Active ||
                machine.State == AlarmState::ActiveAcknowledged)
                changes.push_back({AlarmChange::Kind::Ended, channel, side, std::nullopt,
                                   names_[channel] + " " + BeyondWord(side) + " " +
                                       FormatGeneral(*before.Limit, separator) +
                                       ": the alarm ended, its limit taken away"});
            machine.State = AlarmState::Normal;
        }
    }
    limits_[channel] = limits;
    thresholds_[channel] = ThresholdsOf(limits);
    return changes;
}

Alarms::Thresholds Alarms::ThresholdsOf(const ChannelLimits& limits) {
    Thresholds at;
    if (limits.Low.Limit) {
        at.LowBeyondBelow = LeastLoggedAbove(*limits.Low.Limit, true);
        at.LowBackFrom = LeastLoggedAbove(BackAt(LimitSide::Low, limits.Low), true);
    }
    if (limits.High.Limit) {
        at.HighBeyondFrom = LeastLoggedAbove(*limits.High.Limit, false);
        at.HighBackBelow = LeastLoggedAbove(BackAt(LimitSide::High, limits.High), false);
    }
    return at;
}

void Alarms::Judge(int channel, LimitSide side, uint64_t now, const LocalTime& stamp, double value,
                   char separator, AlarmChanges& changes) {
    const LimitSetting& setting = SettingOf(limits_[channel], side);
    if (!setting.Limit) return;
    const Thresholds& at = thresholds_[channel];
    // A NaN compares false either way: neither beyond nor back.
    const bool beyond = side == LimitSide::High ? at.HighBeyondFrom && value >= *at.HighBeyondFrom
                                                : !at.LowBeyondBelow || value < *at.LowBeyondBelow;
    const bool back = side == LimitSide::High ? !at.HighBackBelow || value < *at.HighBackBelow
                                              : at.LowBackFrom && value >= *at.LowBackFrom;
    Machine& machine = Of(channel, side);
    const bool on =
        machine.State == AlarmState::Active || machine.State == AlarmState::ActiveAcknowledged;
    if (on) {
        if (std::isnan(value) || !back) return;
        changes.push_back({AlarmChange::Kind::Back, channel, side, value,
                           names_[channel] + " " + BackWord(side) + " " +
                               FormatGeneral(BackAt(side, setting), separator) + " at " +
                               TimeOfDayText(stamp) + ", after " +
                               ElapsedText(now - machine.ActiveSince)});
        machine.State =
            machine.State == AlarmState::Active ? AlarmState::Returned : AlarmState::Normal;
        return;
    }
    // Normal or Returned: beyond for the on-delay starts the alarm (again).
    if (std::isnan(value) || !beyond) {
        machine.BeyondSince.reset();
        return;
    }
    if (!machine.BeyondSince) {
        machine.BeyondSince = now;
        machine.BeyondStamp = stamp;
    }
    if (now - *machine.BeyondSince < setting.OnDelayMs) return;
    changes.push_back({AlarmChange::Kind::Alarm, channel, side, value,
                       names_[channel] + " " + BeyondWord(side) + " " +
                           FormatGeneral(*setting.Limit, separator) + " since " +
                           TimeOfDayText(machine.BeyondStamp) + " (" + Logged(value, separator) +
                           ")"});
    machine.State = AlarmState::Active;
    machine.ActiveSince = *machine.BeyondSince;
    machine.BeyondSince.reset();
}

AlarmChanges Alarms::Check(uint32_t tick, const LocalTime& stamp,
                           std::span<const double, ChannelCount> values, char separator) {
    AlarmChanges changes;
    // The tick counter wraps every 49.7 days; the milliseconds since the first record do not.
    if (lastTick_) now_ += tick - *lastTick_;
    lastTick_ = tick;
    for (int c = 0; c < ChannelCount; ++c) {
        if (!limits_[c].Low.Limit && !limits_[c].High.Limit) continue;
        const double value = values[static_cast<size_t>(c)];
        Judge(c, LimitSide::Low, now_, stamp, value, separator, changes);
        Judge(c, LimitSide::High, now_, stamp, value, separator, changes);
    }
    return changes;
}

AlarmChanges Alarms::Acknowledge() {
    bool any = false;
    for (auto* machines : {&low_, &high_})
        for (Machine& machine : *machines) {
            if (machine.State == AlarmState::Active) {
                machine.State = AlarmState::ActiveAcknowledged;
                any = true;
            } else if (machine.State == AlarmState::Returned) {
                machine.State = AlarmState::Normal;
                any = true;
            }
        }
    if (!any) return {};
    return {{AlarmChange::Kind::Acknowledged, -1, LimitSide::High, std::nullopt,
             "Alarms acknowledged"}};
}

void Alarms::Stopped() {
    for (auto* machines : {&low_, &high_})
        for (Machine& machine : *machines) machine.BeyondSince.reset();
}

int Alarms::CountOf(AlarmState a, AlarmState b) const {
    int count = 0;
    for (const auto* machines : {&low_, &high_})
        for (const Machine& machine : *machines) count += machine.State == a || machine.State == b;
    return count;
}

}  // namespace quenlo
