// What the operator chooses in a plot window (the traces, the span, lanes or one overlaid axis,
// whether the axes hold, where the plot is in the run, the cursor) and how its window repaints:
// which of its two painted controls, and how often while records come.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "acquisition/Channels.h"
#include "forms/PlotNavigation.h"
#include "forms/ValueAxis.h"

namespace quenlo {

// The spans the plot offers; the last one is everything since Acquire.
struct PlotSpan {
    const char* Caption;
    uint64_t Ms;  // 0: since Acquire
};
inline constexpr std::array<PlotSpan, 6> PlotSpans{{{"1 min", 60'000},
                                                    {"10 min", 600'000},
                                                    {"1 h", 3'600'000},
                                                    {"8 h", 28'800'000},
                                                    {"24 h", 86'400'000},
                                                    {"Since Acquire", 0}}};
inline constexpr int DefaultSpan = 1;  // 10 min

// Which rows are ticked: LVDT1 at start.
using TickedTraces = std::array<bool, ChannelCount>;
inline constexpr TickedTraces DefaultTicked{true};

// What the operator has chosen in the window: the ticked rows, the span, lanes or one overlaid
// axis, whether the axes hold, where the plot is in the run, and the cursor. A change of what is
// shown fits the axes afresh.
struct PlotChoices {
    TickedTraces Ticked = DefaultTicked;
    int Span = DefaultSpan;
    bool Overlay = false;
    bool HoldScale = false;
    std::array<ValueScale, ChannelCount> Scales;  // each channel's lane
    ValueScale OverlayScale;
    PlotNavigation Navigation{PlotSpans[DefaultSpan].Ms};
    std::optional<int> Cursor;  // pixel column in the data area

    void SetTicked(int channel, bool ticked);
    // The span chooser sets the width; the right edge stays where it is.
    void ChooseSpan(int span);
    void SetOverlay(bool overlay);
    void SetHold(bool hold);
    // Every axis fits the next data afresh: the stretch shown has moved.
    void Refit();
};

// Which of a plot window's painted controls to repaint.
struct PlotRepaint {
    bool Table = false;
    bool Plot = false;
    bool operator==(const PlotRepaint&) const = default;
};

// When a window that follows the records repaints: at most every RepaintMs, so that a record
// every tenth of a second costs no more than four repaints a second, and at once when asked
// (an Acquire or Stop, the window shown). Nothing waits: the records are in the view already.
class RepaintPace {
  public:
    static constexpr uint32_t RepaintMs = 250;
    // Whether to repaint at tick count `now` for data of `version` (LiveViewData::Version).
    bool Due(uint32_t now, uint64_t version, bool force = false);

  private:
    uint64_t shown_ = UINT64_MAX;
    uint32_t last_ = 0;
};

// The cursor moved by the keyboard: Left and Right step one pixel column, staying in the data
// area `columns` wide; the first step puts it at the latest end.
int StepCursor(std::optional<int> column, int step, int columns);

}  // namespace quenlo
