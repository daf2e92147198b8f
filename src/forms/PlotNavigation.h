// Which stretch of the run a trend plot shows, and whether it follows the latest record. The
// plot is a window of a width (a span's, or the whole run) whose right edge either follows the
// latest record or stays on a chosen time while records arrive. Any move back stops following;
// a move forward to the latest record, Follow and End follow again. The window never reaches
// before the run's start nor past its latest record (a run shorter than the width is shown from
// its start), and it is never narrower than about ten records.
#pragma once

#include <cstdint>
#include <optional>

namespace quenlo {

// The plot's time window in milliseconds since the start of the data: [From, To).
struct PlotWindow {
    uint64_t From = 0;
    uint64_t To = 1;
    uint64_t Width() const { return To - From; }
    bool operator==(const PlotWindow&) const = default;
};

// What the data are, as far as moving over them goes: the latest record's time and the time
// between records.
struct PlotExtent {
    uint64_t LastMs = 0;
    uint64_t RecordMs = 100;
};

class PlotNavigation {
  public:
    // The whole run, and no less than a second, is the widest a window gets.
    static constexpr uint64_t ShortestRunMs = 1000;
    // The narrowest window holds this many records.
    static constexpr uint64_t FewestRecords = 10;

    // A width of `ms` (0: the whole run); the right edge stays where it is.
    explicit PlotNavigation(uint64_t widthMs) : width_(widthMs) {}
    void SetWidth(uint64_t ms) { width_ = ms; }
    bool Following() const { return !right_; }

    PlotWindow Window(const PlotExtent& data) const;

    // Moves the window by `ms` (negative: back), within the run.
    void Pan(int64_t ms, const PlotExtent& data);
    // Makes the window `factor` times as wide (below 1: zooms in), keeping the time `at` where it
    // is in it; within the narrowest window and the whole run.
    void Zoom(double factor, uint64_t at, const PlotExtent& data);
    // Home: the window at the start of the run.
    void GoToStart(const PlotExtent& data);
    // End, and the Follow button.
    void Follow() { right_.reset(); }
    // The window, of the width it has, with `at` in its middle, within the run.
    void Centre(uint64_t at, const PlotExtent& data);

  private:
    uint64_t WidthFor(const PlotExtent& data) const;
    // Puts the right edge at `right`, kept within the run; at the latest record it follows.
    void PlaceRight(uint64_t right, const PlotExtent& data);

    uint64_t width_;                 // 0: the whole run
    std::optional<uint64_t> right_;  // none: following the latest record
};

}  // namespace quenlo
