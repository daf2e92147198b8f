#include "forms/ValueAxis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "forms/PlotLayout.h"
#include "forms/ValueTable.h"
#include "platform/FloatingPoint.h"

namespace quenlo {
namespace {

// high - low, or the largest double where the difference lies beyond it, so that data near the
// ends of the double range still have an axis of finite numbers.
double RangeOf(double low, double high) {
    return std::min(Stored(high - low), DBL_MAX);
}

// A grid step of the value axis: 1, 2 or 5 times 10^Exponent.
struct AxisStep {
    double Size;
    int Exponent;
    int Decimals() const { return std::clamp(-Exponent, 0, 7); }
};

// The step near a `divisions`th of the range. The power of ten is found by exact multiplications
// and divisions rather than log10 and pow, whose last bits differ from one C library to another.
AxisStep NiceStep(double range, int divisions = 5) {
    const double rough = Quotient(range, divisions);
    double power = 1;
    int exponent = 0;
    while (exponent < DBL_MAX_10_EXP && Stored(power * 10) <= rough) {
        power = Stored(power * 10);
        ++exponent;
    }
    while (exponent > DBL_MIN_10_EXP && power > rough) {
        power = Quotient(power, 10);
        --exponent;
    }
    for (double multiple : {1.0, 2.0, 5.0})
        if (Stored(multiple * power) >= rough) return {Stored(multiple * power), exponent};
    return {Stored(10 * power), exponent + 1};
}

// A value axis label: as many decimals as the step needs, the regional separator.
std::string AxisText(double value, int decimals, char separator) {
    std::string text = FigureText(value, separator);  // seven decimals
    if (text.find('E') != std::string::npos || text.find("INF") != std::string::npos) return text;
    const size_t point = text.find(separator);
    if (point == std::string::npos) return text;
    text.resize(decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals));
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

void ValueScale::Follow(double low, double high) {
    if (Hold && axis_) return;
    if (axis_ && low >= axis_->first && high <= axis_->second) return;  // still inside
    // Beyond the double range, the axis's ends are the largest double (and so is the range).
    const double range = RangeOf(low, high);
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    const double shown = range > magnitude * 1e-9 ? range : magnitude > 0 ? magnitude * 0.02 : 1;
    // A tenth of the range on either side, rounded out to half steps of the axis's grid.
    const double step = NiceStep(shown).Size / 2;
    auto end = [step](double edge, double (*outward)(double)) {
        return std::clamp(Stored(outward(Quotient(Stored(edge), step)) * step), -DBL_MAX, DBL_MAX);
    };
    axis_ = {end(low - shown * 0.1, std::floor), end(high + shown * 0.1, std::ceil)};
}

int YOf(double value, const ValueScale& scale, const Rect& area) {
    const int bottom = area.Top + std::max(area.Height, 1) - 1;
    // In halves, so that an axis from -DBL_MAX to DBL_MAX has a finite height.
    const double fraction =
        Quotient(Stored(scale.High() / 2 - value / 2), Stored(scale.High() / 2 - scale.Low() / 2));
    const double y = area.Top + fraction * (bottom - area.Top);
    return static_cast<int>(std::lround(std::clamp(y, double(area.Top), double(bottom))));
}

std::vector<AxisLabel> ValueLabels(const ValueScale& scale, const Rect& lane, char separator) {
    std::vector<AxisLabel> labels;
    if (!scale.Set() || lane.Height <= 0) return labels;
    const int divisions = std::clamp(lane.Height / (plot::LabelSpacing + 6), 1, 5);
    const AxisStep grid = NiceStep(RangeOf(scale.Low(), scale.High()), divisions);
    const double step = grid.Size;
    for (double v = std::ceil(scale.Low() / step) * step; v <= scale.High() + step * 1e-9;
         v += step) {
        const int y = YOf(v, scale, lane);
        if (!labels.empty() && std::abs(labels.back().Position - y) < plot::LabelSpacing) continue;
        labels.push_back({y, AxisText(v, grid.Decimals(), separator)});
    }
    return labels;
}

}  // namespace quenlo
