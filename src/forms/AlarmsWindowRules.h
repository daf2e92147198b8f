// The Alarms window's design and its fields' rules, for either front-end to apply: each
// channel's low and high limit with its deadband and on-delay, the channel's state beside them,
// and Acknowledge below. Its fields keep the configuration window's rules: the regional
// separator, maroon on a text that cannot be used, and the last good value kept. A field's text
// is judged at every change but used only when the operator leaves the field or presses Enter,
// so that typing 3000 into a limit while acquiring never passes through limits of 3, 30 and 300.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/Channels.h"
#include "alarms/Alarms.h"
#include "forms/Look.h"

namespace quenlo {

inline constexpr const char* AlarmsButtonCaption = "Alar&ms...";
inline constexpr const char* AlarmsTitle = "Alarms";
inline constexpr const char* AcknowledgeCaption = "Ac&knowledge";

// The six fields of a channel's row, left to right.
enum class AlarmField : uint8_t {
    LowLimit,
    LowDeadband,
    LowDelay,
    HighLimit,
    HighDeadband,
    HighDelay
};
inline constexpr int AlarmFieldCount = 6;
inline constexpr std::array<const char*, AlarmFieldCount> AlarmFieldHeadings{
    "Low limit", "Deadband", "Delay (s)", "High limit", "Deadband", "Delay (s)"};
inline constexpr const char* AlarmChannelHeading = "Channel";
inline constexpr const char* AlarmStateHeading = "State";

// The longest on-delay a field takes: a day.
inline constexpr uint32_t MostOnDelayMs = 86'400'000;

// What a field's text sets, when it can be used: a limit field empty (or blanks) is no limit,
// and a deadband or delay field empty is 0. A limit is any finite number; a deadband a finite
// number of 0 or more; a delay seconds from 0 to a day, to the millisecond. Nothing otherwise.
struct AlarmFieldValue {
    std::optional<double> Number;  // a limit or a deadband; none: no limit
    uint32_t DelayMs = 0;
};
std::optional<AlarmFieldValue> ReadAlarmField(AlarmField field, std::string_view text,
                                              char separator);

// What a field shows for the setting: a limit and a deadband in general form ("3000", "2,5"), a
// delay in seconds; an empty text for no limit.
std::string AlarmFieldText(const ChannelLimits& limits, AlarmField field, char separator);

// `limits` with `field` set to `value`.
ChannelLimits WithField(ChannelLimits limits, AlarmField field, const AlarmFieldValue& value);

// The channel's state as its row says it: empty when nothing is to be seen, otherwise each
// limit's ("above 3000", "above 3000, acknowledged", "was above 3000, not acknowledged"),
// the low one first, joined by "; ".
std::string AlarmStateText(const Alarms& alarms, int channel, char separator);

// How a channel's state is coloured (AlarmOnInk and AlarmOnBar, AlarmReturnedInk and
// AlarmReturnedBar): On while either of its limits' alarms is on, seen or not, which outweighs a
// returned one on the other limit; Returned when one is back and not yet acknowledged; Quiet (the
// window's own colours) otherwise. A limit taken away counts for nothing, as in its text.
enum class AlarmLook : uint8_t { Quiet, On, Returned };
AlarmLook AlarmStateLook(const Alarms& alarms, int channel);

// Whether a note the operator wrote says anything: one of blanks alone (spaces, tabs, line
// breaks) or nothing is not written.
bool NoteHasText(std::string_view text);

// The main window's title: "Quenlo", or with the alarms on and those nobody has acknowledged yet,
// "Quenlo - 2 alarms on, 1 not acknowledged", "Quenlo - 1 alarm not acknowledged".
std::string TitleWithAlarms(int active, int unacknowledged);

// A beep at each new alarm, and again every five minutes while any is not acknowledged.
inline constexpr uint32_t AlarmReminderMs = 300'000;

namespace alarmswindow {
inline constexpr int HeadingTop = 8;
inline constexpr int RowsTop = 28;
inline constexpr int RowHeight = 26;
inline constexpr int FieldHeight = 21;
inline constexpr Rect ChannelLabel{8, 0, 72, FieldHeight};
inline constexpr std::array<Rect, AlarmFieldCount> Fields{
    Rect{84, 0, 72, FieldHeight},  Rect{160, 0, 60, FieldHeight}, Rect{224, 0, 52, FieldHeight},
    Rect{284, 0, 72, FieldHeight}, Rect{360, 0, 60, FieldHeight}, Rect{424, 0, 52, FieldHeight}};
inline constexpr Rect StateLabel{484, 0, 260, FieldHeight};
inline constexpr int ClientWidth = 752;
inline constexpr int ButtonsTop = RowsTop + ChannelCount * RowHeight + 8;  // 374
inline constexpr Rect AcknowledgeButton{8, ButtonsTop, 97, 25};
inline constexpr int ClientHeight = ButtonsTop + 25 + 8;  // 407

// Row `channel`'s part at `at` (whose Top is within the row).
constexpr Rect InRow(int channel, Rect at) {
    return {at.Left, RowsTop + channel * RowHeight + at.Top, at.Width, at.Height};
}
// A heading above the part at `at`.
constexpr Rect HeadingOver(Rect at) {
    return {at.Left, HeadingTop, at.Width, 16};
}
}  // namespace alarmswindow

}  // namespace quenlo
