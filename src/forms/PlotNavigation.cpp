#include "forms/PlotNavigation.h"

#include <algorithm>
#include <cmath>

namespace quenlo {
namespace {

uint64_t WholeRun(const PlotExtent& data) {
    return std::max(data.LastMs, PlotNavigation::ShortestRunMs);
}

}  // namespace

uint64_t PlotNavigation::WidthFor(const PlotExtent& data) const {
    return width_ == 0 ? WholeRun(data) : width_;
}

PlotWindow PlotNavigation::Window(const PlotExtent& data) const {
    const uint64_t width = WidthFor(data);
    const uint64_t latest = std::max(data.LastMs, width);
    const uint64_t right = right_ ? std::clamp(*right_, width, latest) : latest;
    return {right - width, right};
}

void PlotNavigation::PlaceRight(uint64_t right, const PlotExtent& data) {
    const uint64_t width = WidthFor(data);
    right = std::max(right, width);
    if (right >= data.LastMs)
        right_.reset();
    else
        right_ = right;
}

void PlotNavigation::Pan(int64_t ms, const PlotExtent& data) {
    const PlotWindow now = Window(data);
    const uint64_t right = ms < 0 ? now.To - std::min<uint64_t>(now.To, static_cast<uint64_t>(-ms))
                                  : now.To + static_cast<uint64_t>(ms);
    PlaceRight(right, data);
}

void PlotNavigation::Zoom(double factor, uint64_t at, const PlotExtent& data) {
    const PlotWindow now = Window(data);
    const uint64_t whole = WholeRun(data);
    const uint64_t narrowest =
        std::min(whole, FewestRecords * std::max<uint64_t>(data.RecordMs, 1));
    const double wanted = std::round(static_cast<double>(now.Width()) * factor);
    const uint64_t width = wanted >= static_cast<double>(whole)
                               ? whole
                               : std::max(narrowest, static_cast<uint64_t>(std::max(wanted, 1.0)));
    if (width >= whole) {  // all of it: the window grows with the run again
        width_ = 0;
        right_.reset();
        return;
    }
    at = std::clamp(at, now.From, now.To);
    // The time `at` keeps its place: as far from the new left edge, in the new width's terms.
    const double share = static_cast<double>(at - now.From) / static_cast<double>(now.Width());
    const auto before = static_cast<uint64_t>(std::llround(share * static_cast<double>(width)));
    const uint64_t from = at > before ? at - before : 0;
    width_ = width;
    PlaceRight(from + width, data);
}

void PlotNavigation::GoToStart(const PlotExtent& data) {
    PlaceRight(WidthFor(data), data);
}

// A moment chosen stays in the middle also near the latest record: the plot stops following
// there (its right edge held at the data's end at most), so that rows still coming do not slide
// the moment away from the cursor.
void PlotNavigation::Centre(uint64_t at, const PlotExtent& data) {
    const uint64_t width = WidthFor(data);
    right_ = std::min(std::max(at + width / 2, width), std::max(data.LastMs, width));
}

}  // namespace quenlo
