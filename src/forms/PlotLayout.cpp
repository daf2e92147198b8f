#include "forms/PlotLayout.h"

#include <algorithm>

#include "forms/ValueTable.h"

namespace quenlo {

const std::array<Rgb, ChannelCount> TraceColours{{{0, 90, 200},
                                                  {200, 40, 40},
                                                  {0, 140, 60},
                                                  {150, 60, 190},
                                                  {230, 120, 0},
                                                  {0, 150, 160},
                                                  {160, 110, 40},
                                                  {220, 60, 150},
                                                  {90, 90, 90},
                                                  {120, 160, 0},
                                                  {40, 40, 150},
                                                  {170, 0, 80},
                                                  {0, 100, 110}}};

std::vector<Rect> LaneAreas(const Rect& area, int count) {
    std::vector<Rect> lanes;
    if (count <= 0 || area.Height <= 0) return lanes;
    const int fit = (area.Height + plot::LaneGap) / (plot::MinLaneHeight + plot::LaneGap);
    count = std::clamp(count, 1, std::max(fit, 1));
    const int room = area.Height - (count - 1) * plot::LaneGap;
    int top = area.Top;
    for (int i = 0; i < count; ++i) {
        const int height = room / count + (i < room % count ? 1 : 0);
        lanes.push_back({area.Left, top, area.Width, height});
        top += height + plot::LaneGap;
    }
    return lanes;
}

PlotLayout LayOut(const Rect& area, const std::vector<int>& shown, bool overlay) {
    PlotLayout layout{area, {}, {}};
    const int wanted =
        overlay ? std::min<int>(1, static_cast<int>(shown.size())) : static_cast<int>(shown.size());
    const std::vector<Rect> lanes = LaneAreas(area, wanted);
    for (size_t i = 0; i < lanes.size(); ++i)
        layout.Lanes.push_back({lanes[i], overlay ? -1 : shown[i]});
    if (!overlay)
        layout.Hidden.assign(shown.begin() + static_cast<std::ptrdiff_t>(lanes.size()),
                             shown.end());
    return layout;
}

std::string HiddenText(const std::vector<int>& hidden, const ChannelTable& channels) {
    if (hidden.empty()) return {};
    const std::string first = HeadingText(channels[hidden.front()].Heading);
    const std::string last = HeadingText(channels[hidden.back()].Heading);
    std::string which = first;
    if (hidden.size() == 2)
        which += " and " + last;
    else if (hidden.size() > 2)
        which += " to " + last + " (" + std::to_string(hidden.size()) + " traces)";
    return which + " hidden: too little height";
}

}  // namespace quenlo
