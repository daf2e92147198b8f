// The Live View as its window shows it: the acquisition's records as they come, the table of
// each channel's latest value and its figures since Acquire or Reset, and when the window
// repaints. Everything else a plot window does is PlotDisplay's.
#pragma once

#include <string>
#include <vector>

#include "forms/PlotDisplay.h"
#include "platform/Clock.h"
#include "trend/LiveViewData.h"

namespace quenlo {

class LiveViewDisplay final : public PlotDisplay {
  public:
    // `data` takes the records; `clock` paces the repaints. All must outlive the display.
    LiveViewDisplay(LiveViewData& data, const ChannelTable& channels,
                    const RegionalSettings& regional, Clock& clock)
        : PlotDisplay(channels, regional, DefaultSpan), data_(data), clock_(clock) {}

    PlotRepaint ResetClicked();
    // After every tick, or at once (`now`: after Acquire or Stop, when the window is shown): what
    // to repaint of a window that is `visible`, at the pace of RepaintPace.
    PlotRepaint Refresh(bool visible, bool now = false);

    Picture TableToPaint() const override;
    std::vector<TableRow> Rows() const;
    std::string CopyText() const override;

  protected:
    const TrendSource& Source() const override { return data_.Store(); }
    LocalTime Started() const override { return data_.Started(); }

  private:
    LiveViewData& data_;
    Clock& clock_;
    RepaintPace pace_;
};

}  // namespace quenlo
