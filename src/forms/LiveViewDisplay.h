// The Live View as its window shows it: what the operator has chosen there, when the window
// repaints, where its two painted controls go, and what they show, as pictures. The window hands
// over what the operator does (each call answers which of the two controls to repaint) and paints
// the pictures; it decides nothing itself.
#pragma once

#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/LiveViewRules.h"
#include "forms/Picture.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "trend/LiveViewData.h"

namespace quenlo {

// Which of the Live View's painted controls to repaint.
struct LiveViewRepaint {
    bool Table = false;
    bool Plot = false;
    bool operator==(const LiveViewRepaint&) const = default;
};

class LiveViewDisplay {
  public:
    // `data` takes the records; `channels` and `regional` give the headings and the separator as
    // they are at each paint; `clock` paces the repaints. All must outlive the display.
    LiveViewDisplay(LiveViewData& data, const ChannelTable& channels,
                    const RegionalSettings& regional, Clock& clock)
        : data_(data), channels_(channels), regional_(regional), clock_(clock) {}

    const LiveViewChoices& Choices() const { return choices_; }

    // What the operator does in the window.
    LiveViewRepaint TraceTicked(int channel, bool ticked);
    LiveViewRepaint SpanChosen(int span);
    LiveViewRepaint ResetClicked();
    LiveViewRepaint HoldScaleClicked(bool hold);
    // The mouse at `x` in a plot control of `width` x `height` pixels, moved or clicked: the
    // cursor goes to its column while it is over the data area, and stays where it was outside.
    LiveViewRepaint PlotPointed(int x, int width, int height);
    // Left (-1) or Right (+1) in the plot control.
    LiveViewRepaint CursorStepped(int step, int width, int height);
    // After every tick, or at once (`now`: after Acquire or Stop, when the window is shown): what
    // to repaint of a window that is `visible`, at the pace of RepaintPace.
    LiveViewRepaint Refresh(bool visible, bool now = false);

    // The table control: the latest record's time, the swatches, headings and figures.
    Picture TableToPaint() const;
    // A plot control of `width` x `height` pixels: the plot and the cursor's readout below it. The
    // value scale follows the data as it is painted.
    Picture PlotToPaint(int width, int height);
    std::vector<TableRow> Rows() const;
    // Ctrl+C: the table as tab-separated lines.
    std::string CopyText() const { return TableCopyText(Rows()); }

    // Where the two painted controls go in a client area of the given size: the table at the
    // top left, the plot filling the rest below it, never smaller than 100 x 80.
    static Rect TableControl();
    static Rect PlotControl(int clientWidth, int clientHeight);

  private:
    LiveViewData& data_;
    const ChannelTable& channels_;
    const RegionalSettings& regional_;
    Clock& clock_;
    LiveViewChoices choices_;
    RepaintPace pace_;
};

}  // namespace quenlo
