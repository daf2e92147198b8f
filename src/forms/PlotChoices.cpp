#include "forms/PlotChoices.h"

#include <algorithm>

namespace quenlo {

void PlotChoices::SetTicked(int channel, bool ticked) {
    if (Ticked[channel] == ticked) return;
    Ticked[channel] = ticked;
    Scales[channel].Refit();
    OverlayScale.Refit();
}

void PlotChoices::ChooseSpan(int span) {
    if (span == Span || span < 0 || span >= static_cast<int>(PlotSpans.size())) return;
    Span = span;
    Navigation.SetWidth(PlotSpans[static_cast<size_t>(span)].Ms);
    Refit();
}

void PlotChoices::SetOverlay(bool overlay) {
    if (Overlay == overlay) return;
    Overlay = overlay;
    Refit();
}

void PlotChoices::SetHold(bool hold) {
    HoldScale = hold;
    for (ValueScale& scale : Scales) scale.Hold = hold;
    OverlayScale.Hold = hold;
}

void PlotChoices::Refit() {
    for (ValueScale& scale : Scales) scale.Refit();
    OverlayScale.Refit();
}

bool RepaintPace::Due(uint32_t now, uint64_t version, bool force) {
    if (version == shown_ && !force) return false;
    if (!force && shown_ != UINT64_MAX && now - last_ < RepaintMs) return false;
    shown_ = version;
    last_ = now;
    return true;
}

int StepCursor(std::optional<int> column, int step, int columns) {
    columns = std::max(columns, 1);
    if (!column) return columns - 1;
    return std::clamp(*column + step, 0, columns - 1);
}

}  // namespace quenlo
