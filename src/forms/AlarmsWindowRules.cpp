/*
 * Turns the text of a channel's alarm fields into settings and back, and words the channel's alarm
 * state and the window title. Text goes through ReadAlarmField, whose result WithField puts into a
 * copy of the limits; AlarmFieldText goes the other way. Both directions split a field into its
 * side and its part, so they agree on which setting it names. The state functions read the alarms
 * afresh at each call, and nothing is kept between calls.
 */
#include "forms/AlarmsWindowRules.h"

#include <cmath>

#include "platform/Numbers.h"

namespace quenlo {
namespace {

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Relies on the order of AlarmField: the three low fields come first, so LowDelay (2) gives Low
// and HighLimit (3) gives High. Reordering the enum would send values to the wrong side.
const LimitSetting& SideOf(const ChannelLimits& limits, AlarmField field) {
    return field <= AlarmField::LowDelay ? limits.Low : limits.High;
}
LimitSetting& SideOf(ChannelLimits& limits, AlarmField field) {
    return field <= AlarmField::LowDelay ? limits.Low : limits.High;
}

enum class Part { Limit, Deadband, Delay };
Part PartOf(AlarmField field) {
    switch (field) {
        case AlarmField::LowLimit:
        case AlarmField::HighLimit:
            return Part::Limit;
        case AlarmField::LowDeadband:
        case AlarmField::HighDeadband:
            return Part::Deadband;
        // Both delays land here, and so would any field added to the enum without a case of its
        // own.
        default:
            return Part::Delay;
    }
}

}  // namespace

std::optional<AlarmFieldValue> ReadAlarmField(AlarmField field, std::string_view text,
                                              char separator) {
    const Part part = PartOf(field);
    // Blank text is settled before parsing, since here it is a value and not an error. A delay
    // also gets a Number of 0, which WithField ignores.
    if (Blank(text))
        return AlarmFieldValue{part == Part::Limit ? std::nullopt : std::optional<double>(0.0), 0};
    const std::optional<long double> number = ParseFloat(text, separator);
    if (!number) return std::nullopt;
    const double value = static_cast<double>(*number);
    // Tested after the narrowing: a number that fits a long double may be infinite as a double.
    if (!std::isfinite(value)) return std::nullopt;
    switch (part) {
        case Part::Limit:
            return AlarmFieldValue{value, 0};
        case Part::Deadband:
            if (value < 0) return std::nullopt;
            // Minus zero passes the test above; it is stored as plain 0 so that no sign comes back
            // in the field.
            return AlarmFieldValue{value == 0 ? 0.0 : value, 0};
        case Part::Delay: {
            // The range is judged on the rounded milliseconds, not on the text: 2.5 gives 2500,
            // and 86400.0001 still counts as a day. The upper bound also makes the cast to 32 bits
            // lossless.
            const std::optional<int64_t> ms = RoundToInt64(*number, 1000);
            if (!ms || *ms < 0 || *ms > MostOnDelayMs) return std::nullopt;
            return AlarmFieldValue{std::nullopt, static_cast<uint32_t>(*ms)};
        }
    }
    return std::nullopt;
}

std::string AlarmFieldText(const ChannelLimits& limits, AlarmField field, char separator) {
    const LimitSetting& setting = SideOf(limits, field);
    switch (PartOf(field)) {
        case Part::Limit:
            return setting.Limit ? FormatGeneral(*setting.Limit, separator) : std::string();
        case Part::Deadband:
            return FormatGeneral(setting.Deadband, separator);
        case Part::Delay:
            // Divided as a double to keep the fraction: 1500 ms shows as 1.5, not 1.
            return FormatGeneral(setting.OnDelayMs / 1000.0, separator);
    }
    return {};
}

// `limits` is taken by value, so the caller's own settings stay as they were until it uses the
// result.
ChannelLimits WithField(ChannelLimits limits, AlarmField field, const AlarmFieldValue& value) {
    LimitSetting& setting = SideOf(limits, field);
    switch (PartOf(field)) {
        case Part::Limit:
            setting.Limit = value.Number;
            break;
        case Part::Deadband:
            setting.Deadband = value.Number.value_or(0);
            break;
        case Part::Delay:
            setting.OnDelayMs = value.DelayMs;
            break;
    }
    return limits;
}

std::string AlarmStateText(const Alarms& alarms, int channel, char separator) {
    std::string text;
    for (LimitSide side : {LimitSide::Low, LimitSide::High}) {
        const ChannelLimits& limits = alarms.Limits(channel);
        const LimitSetting& setting = side == LimitSide::Low ? limits.Low : limits.High;
        const AlarmState state = alarms.State(channel, side);
        // The limit test also guards the dereference below, as a state other than Normal may stand
        // beside an absent limit.
        if (state == AlarmState::Normal || !setting.Limit) continue;
        if (!text.empty()) text += "; ";
        if (state == AlarmState::Returned) text += "was ";
        text += side == LimitSide::Low ? "below " : "above ";
        text += FormatGeneral(*setting.Limit, separator);
        if (state == AlarmState::ActiveAcknowledged) text += ", acknowledged";
        if (state == AlarmState::Returned) text += ", not acknowledged";
    }
    return text;
}

AlarmLook AlarmStateLook(const Alarms& alarms, int channel) {
    AlarmLook look = AlarmLook::Quiet;
    for (LimitSide side : {LimitSide::Low, LimitSide::High}) {
        const ChannelLimits& limits = alarms.Limits(channel);
        if (!(side == LimitSide::Low ? limits.Low : limits.High).Limit) continue;
        switch (alarms.State(channel, side)) {
            case AlarmState::Active:
            case AlarmState::ActiveAcknowledged:
                // Returns at once, so a high alarm that is on overrides a low one already noted as
                // Returned.
                return AlarmLook::On;
            case AlarmState::Returned:
                look = AlarmLook::Returned;
                break;
            case AlarmState::Normal:
                break;
        }
    }
    return look;
}

bool NoteHasText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

std::string TitleWithAlarms(int active, int unacknowledged) {
    std::string title = "Quenlo";
    if (active == 0 && unacknowledged == 0) return title;
    title += " - ";
    if (active > 0) {
        title += std::to_string(active) + (active == 1 ? " alarm on" : " alarms on");
        // The second count is not a share of the first: 1 and 2 give "Quenlo - 1 alarm on, 2 not
        // acknowledged".
        if (unacknowledged > 0)
            title += ", " + std::to_string(unacknowledged) + " not acknowledged";
        return title;
    }
    return title + std::to_string(unacknowledged) +
           (unacknowledged == 1 ? " alarm not acknowledged" : " alarms not acknowledged");
}

}  // namespace quenlo
