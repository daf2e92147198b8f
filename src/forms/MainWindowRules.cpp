#include "forms/MainWindowRules.h"

#include <algorithm>
#include <iterator>

namespace quenlo {

std::vector<const char*> StartUpMessages(bool simulatedDriver) {
    std::vector<const char*> lines(std::begin(StartUpLines), std::end(StartUpLines));
    if (simulatedDriver) lines.push_back(SimulatedBoardLine);
    return lines;
}

std::string RecordCountText(int32_t count) {
    return "Got Data x" + std::to_string(count);
}

std::optional<Rgb> StatusFade::AfterTick(bool recordWritten) {
    if (recordWritten) {
        FadeLevel = Steps;
    } else if (FadeLevel == 0) {
        return std::nullopt;
    } else {
        --FadeLevel;
    }
    const auto grey = static_cast<uint8_t>(5 * FadeLevel);
    return Rgb{grey, grey, grey};
}

MainWindowDocking DockMainWindow(int w, int h) {
    using namespace mainwindow;
    const int panelTop = h - PanelHeight;
    const int statusTop = panelTop - StatusHeight;
    const int rightGap = ClientWidth - NewLogButton.Left - NewLogButton.Width;
    return {
        {0, 0, w, std::max(0, statusTop)},
        {0, statusTop, w, StatusHeight},
        {0, panelTop, w, PanelHeight},
        {w - rightGap - NewLogButton.Width, NewLogButton.Top, NewLogButton.Width,
         NewLogButton.Height},
    };
}

}  // namespace quenlo
