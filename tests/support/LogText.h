// Logs as Quenlo writes them, for the tests and benches that read them back: the header, then
// rows made by the log format's own writer, at whole seconds from a start, some rows a second.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/Channels.h"
#include "datalog/LogFormat.h"
#include "platform/Clock.h"

namespace quenlo::test {

inline std::string LogHeader() {
    std::vector<std::string_view> headings;
    for (const auto& channel : DefaultChannels) headings.emplace_back(channel.Heading);
    return HeaderLine(headings);
}

// `time` moved on by `seconds`, across days, months and years.
inline LocalTime Later(LocalTime time, int64_t seconds) {
    // Days since 1970 and back (the civil calendar's usual algorithms).
    auto daysOf = [](int y, int m, int d) {
        y -= m <= 2;
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yoe = y - era * 400;
        const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    };
    int64_t total = daysOf(time.Year, time.Month, time.Day) * 86400 +
                    (time.Hour * 60 + time.Minute) * 60 + time.Second + seconds;
    int64_t days = total / 86400;
    int64_t rest = total % 86400;
    if (rest < 0) rest += 86400, --days;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    time.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    time.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    time.Year = static_cast<int>(yoe + era * 400 + (time.Month <= 2));
    time.Hour = static_cast<int>(rest / 3600);
    time.Minute = static_cast<int>(rest / 60 % 60);
    time.Second = static_cast<int>(rest % 60);
    return time;
}

using ValueOf = std::function<double(size_t row, int channel)>;

// Rows `first` to `first + count - 1` of a log begun at `start`: `perSecond` rows with the same
// stamp, the stamps `secondsApart` seconds apart.
inline std::string LogRows(const LocalTime& start, size_t first, size_t count, int perSecond,
                           const ValueOf& value, char separator = '.', int secondsApart = 1) {
    std::string text;
    std::array<double, ChannelCount> values{};
    for (size_t row = first; row < first + count; ++row) {
        for (int c = 0; c < ChannelCount; ++c) values[c] = value(row, c);
        const auto second = static_cast<int64_t>(row / static_cast<size_t>(perSecond)) * secondsApart;
        text += FormatRow(Later(start, second), values, separator);
    }
    return text;
}

}  // namespace quenlo::test
