// The Live View as its window shows it: what the operator has chosen there, when the window
// repaints, where its two painted controls go, and what they show, as pictures. The window hands
// over what the operator does (each call answers which of the two controls to repaint) and paints
// the pictures; it decides nothing itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/LiveViewRules.h"
#include "forms/Picture.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "trend/LiveViewData.h"

namespace quenlo {

// The plot's keys, when it has the focus: Left and Right move the cursor, Page Up and Page Down
// move a width back and forward, + and - zoom about the cursor (the middle without one), Home
// goes to the start of the run and End follows the latest record again.
enum class PlotKey { Left, Right, PageUp, PageDown, ZoomIn, ZoomOut, Home, End };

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
    LiveViewRepaint OverlayClicked(bool overlay);
    LiveViewRepaint FollowClicked();
    // The mouse at `x` in a plot control of `width` x `height` pixels, moved or clicked: the
    // cursor goes to its column while it is over the data area, and stays where it was outside.
    LiveViewRepaint PlotPointed(int x, int width, int height);
    // Dragging with the left button from `x`: the plot moves with the mouse, back in time to the
    // right, as a sheet of paper would.
    LiveViewRepaint DragStarted(int x, int width, int height);
    LiveViewRepaint Dragged(int x, int width, int height);
    LiveViewRepaint DragEnded();
    // The wheel turned `steps` notches over the plot at `x` (positive: away from the operator):
    // zooms the time axis about the pointer, in and out; with `pan` (Shift) moves a tenth of the
    // width a notch instead, back for a turn away.
    LiveViewRepaint WheelTurned(int x, int steps, bool pan, int width, int height);
    LiveViewRepaint KeyPressed(PlotKey key, int width, int height);
    // After every tick, or at once (`now`: after Acquire or Stop, when the window is shown): what
    // to repaint of a window that is `visible`, at the pace of RepaintPace.
    LiveViewRepaint Refresh(bool visible, bool now = false);

    // The table control: the latest record's time, the swatches, headings and figures.
    Picture TableToPaint() const;
    // A plot control of `width` x `height` pixels: the plot and the cursor's readout below it. The
    // value scale follows the data as it is painted.
    Picture PlotToPaint(int width, int height);
    std::vector<TableRow> Rows() const;
    // The plot's window onto the run, as it is now.
    PlotWindow Window() const { return choices_.Navigation.Window(ExtentOf(data_.Store())); }
    // Ctrl+C: the table as tab-separated lines.
    std::string CopyText() const { return TableCopyText(Rows()); }

    // Where the two painted controls go in a client area of the given size: the table at the
    // top left, the plot filling the rest below it, never smaller than 100 x 80.
    static Rect TableControl();
    static Rect PlotControl(int clientWidth, int clientHeight);

  private:
    // The data area of a plot control of this size: the one painted last, whose label column
    // follows its labels, or the narrowest before the first paint.
    Rect AreaOf(int width, int height) const;
    // The time at pixel `x` of the control.
    uint64_t TimeAt(int x, const Rect& area) const;
    LiveViewRepaint Moved();

    LiveViewData& data_;
    const ChannelTable& channels_;
    const RegionalSettings& regional_;
    Clock& clock_;
    LiveViewChoices choices_;
    RepaintPace pace_;
    struct Painted {
        int Width, Height;
        Rect Area;
    };
    std::optional<Painted> painted_;
    std::optional<int> dragX_;
};

}  // namespace quenlo
