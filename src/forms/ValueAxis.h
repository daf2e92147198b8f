// A lane's value axis: where its top and bottom are in the channels' units, the grid steps
// between them, their labels, and where a value lies on it in pixels.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Look.h"

namespace quenlo {

// A label of an axis: at x for the time axis, at y for a value axis.
struct AxisLabel {
    int Position;
    std::string Text;
};

// The value axis: where the plot's top and bottom are in the channels' units. It follows the
// visible data with a margin, and moves only when the data leave it (or when what is shown
// changes, through Refit); held, it stays where it is.
class ValueScale {
  public:
    bool Hold = false;
    // The axis for data from `low` to `high` (the visible range of every ticked trace).
    void Follow(double low, double high);
    // Fits the next data afresh: the traces or the span shown have changed.
    void Refit() { axis_.reset(); }
    bool Set() const { return axis_.has_value(); }
    double Low() const { return axis_ ? axis_->first : 0; }
    double High() const { return axis_ ? axis_->second : 1; }

  private:
    std::optional<std::pair<double, double>> axis_;
};

// The row of `area` where `value` lies on `scale`, kept within the area (its top in an area of
// no height).
int YOf(double value, const ValueScale& scale, const Rect& area);

// The value labels of a lane: at whole steps of its axis, at least LabelSpacing apart, with as
// many decimals as the step needs and the regional `separator`.
std::vector<AxisLabel> ValueLabels(const ValueScale& scale, const Rect& lane, char separator);

}  // namespace quenlo
