// A window with a value table and a trend plot over a source, as the Live View and the log review
// show them: what the operator has chosen there, where the two painted controls go, and what
// they show, as pictures. The window hands over what the operator does (each call answers which
// of the two controls to repaint) and paints the pictures; it decides nothing itself. What the
// plot is drawn from, and what the table says, is the kind of window's own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/LiveViewRules.h"
#include "forms/Picture.h"
#include "forms/PlotChoices.h"
#include "forms/PlotMarks.h"
#include "forms/PlotRenderer.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "trend/Statistics.h"
#include "trend/TrendSource.h"

namespace quenlo {

// The plot's keys, when it has the focus: Left and Right move the cursor, Page Up and Page Down
// move a width back and forward, + and - zoom about the cursor (the middle without one), Home
// goes to the start of the run and End follows the latest record again.
enum class PlotKey { Left, Right, PageUp, PageDown, ZoomIn, ZoomOut, Home, End };

class PlotDisplay {
  public:
    // `channels` and `regional` give the headings and the separator as they are at each paint;
    // both must outlive the display.
    PlotDisplay(const ChannelTable& channels, const RegionalSettings& regional, int span)
        : channels_(channels), regional_(regional) {
        choices_.ChooseSpan(span);
    }
    virtual ~PlotDisplay() = default;
    PlotDisplay(const PlotDisplay&) = delete;
    PlotDisplay& operator=(const PlotDisplay&) = delete;

    const PlotChoices& Choices() const { return choices_; }
    // The span chooser's captions: the last one is the whole of the data.
    virtual std::array<const char*, PlotSpans.size()> SpanCaptions() const;

    // What the operator does in the window.
    PlotRepaint TraceTicked(int channel, bool ticked);
    PlotRepaint SpanChosen(int span);
    PlotRepaint HoldScaleClicked(bool hold);
    PlotRepaint OverlayClicked(bool overlay);
    PlotRepaint FollowClicked();
    // The mouse at `x` in a plot control of `width` x `height` pixels, moved or clicked: the
    // cursor goes to its column while it is over the data area, and stays where it was outside.
    PlotRepaint PlotPointed(int x, int width, int height);
    // Dragging with the left button from `x`: the plot moves with the mouse, back in time to the
    // right, as a sheet of paper would.
    PlotRepaint DragStarted(int x, int width, int height);
    PlotRepaint Dragged(int x, int width, int height);
    PlotRepaint DragEnded();
    // The wheel turned `steps` notches over the plot at `x` (positive: away from the operator):
    // zooms the time axis about the pointer, in and out; with `pan` (Shift) moves a tenth of the
    // width a notch instead, back for a turn away.
    PlotRepaint WheelTurned(int x, int steps, bool pan, int width, int height);
    PlotRepaint KeyPressed(PlotKey key, int width, int height);
    // The plot moved so that the time `ms` is in the middle of its window (the width kept, within
    // the run) and the cursor on it, in a plot control of `width` x `height` pixels.
    PlotRepaint CentreOn(uint64_t ms, int width, int height);

    // What the plot and the table mark beside the data (limits, alarms' looks, events, bands),
    // as the session says them now: what to repaint, the table where a look changed, the plot
    // where anything it draws did. The events may come in any order.
    PlotRepaint SetMarks(PlotMarks marks);
    const PlotMarks& Marks() const { return marks_; }
    // The bands alone changed (or not): SetMarks's answer, without a copy of the events.
    PlotRepaint SetBands(std::vector<PlotBand> bands);

    // The table control: the line above it, the swatches, headings and figures.
    virtual Picture TableToPaint() const = 0;
    // The plot control is `width` x `height` pixels now: the plot fits itself to it. Every call
    // above fits the plot again, as a tick with new data does; the window calls this when the
    // control is resized.
    void Fit(int width, int height);
    // A plot control of `width` x `height` pixels: the plot as it was fitted, and the cursor's
    // readout below it. Painting changes nothing; a size that was never fitted (a paint before
    // the window said its size) is fitted on the side, for this picture alone.
    Picture PlotToPaint(int width, int height) const;
    // The plot's window onto the data, as it is now.
    PlotWindow Window() const { return choices_.Navigation.Window(ExtentOf(Source())); }
    // Ctrl+C: the table as tab-separated lines.
    virtual std::string CopyText() const = 0;
    // The name the save dialogs offer for what the plot shows: its span's local times, as
    // "20261214 060000 to 20261214 070000.csv" (`extension` with its dot).
    std::string SpanName(std::string_view extension) const;

    // Where the two painted controls go in a client area of the given size: the table at the
    // top left, the plot filling the rest below it, never smaller than 100 x 80.
    static Rect TableControl();
    static Rect PlotControl(int clientWidth, int clientHeight);

  protected:
    virtual const TrendSource& Source() const = 0;
    // The local time of the source's time 0.
    virtual LocalTime Started() const = 0;
    // Whether the table shows what is at the cursor, and so repaints with it.
    virtual bool TableFollowsCursor() const { return false; }
    // The time under the cursor, where there is one on the fitted plot.
    std::optional<uint64_t> CursorMs() const;
    // Fits the plot again at the size it was given last (the data or what is shown changed).
    void Refit();
    // The table as painted: `label` on the line above it, the four columns' headings, the rows.
    Picture TablePicture(std::string label, const std::array<const char*, 4>& headings,
                         std::vector<TableRow> rows) const;

    const ChannelTable& channels_;
    const RegionalSettings& regional_;

  private:
    // The data area of a plot control of this size, fitted to it first where it was another.
    Rect AreaOf(int width, int height);
    // The time at pixel `x` of the control.
    uint64_t TimeAt(int x, const Rect& area) const;
    PlotRepaint Moved();
    PlotRepaint CursorOnly() const { return {TableFollowsCursor(), true}; }

    PlotChoices choices_;
    // The control's size as the window last said it, and the plot fitted to it.
    std::optional<std::pair<int, int>> size_;
    PlotFrame frame_;
    std::optional<int> dragX_;
    PlotMarks marks_;
};

}  // namespace quenlo
