// The configuration window's design, for either front-end to apply: its captions, where the
// interval controls go, and where each channel row goes.
#pragma once

#include "acquisition/Channels.h"
#include "forms/ChannelRow.h"
#include "forms/Look.h"

namespace quenlo::configwindow {

inline constexpr const char* Caption = "ConfigForm";
inline constexpr const char* IntervalCaption = "    Interval";
inline constexpr const char* SecondsCaption = "seconds";
inline constexpr int LabelHeight = 17;
inline constexpr int PanelHeight = 41;
// Relative to the interval panel, which lies right below the label.
inline constexpr Rect IntervalEdit{8, 8, 48, 24};
inline constexpr Rect IntervalUpDown{56, 8, 16, 24};
inline constexpr Rect SecondsLabel{80, 8, 97, 25};

inline constexpr int RowsTop = LabelHeight + PanelHeight;                  // 58
inline constexpr int ClientHeight = RowsTop + ChannelCount * row::Height;  // 487
inline constexpr int ClientWidth = row::Width;

// The top of channel `channel`'s row in the window's contents.
constexpr int RowTop(int channel) {
    return RowsTop + row::Height * channel;
}

}  // namespace quenlo::configwindow
