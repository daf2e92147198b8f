// The Live View as its window shows it: the acquisition's records as they come, the table of
// each channel's latest value and its figures since Acquire or Reset, and when the window
// repaints. Everything else a plot window does is PlotDisplay's.
#pragma once

#include <string>
#include <vector>

#include "forms/PlotDisplay.h"
#include "forms/Saving.h"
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
    // Where the run's records are in its logs' time, for the names the save dialogs offer.
    void UsePlaces(const RecordPlaces* places) { places_ = places; }
    // After every tick, or at once (`now`: after Acquire or Stop, when the window is shown): what
    // to repaint of a window that is `visible`, at the pace of RepaintPace.
    PlotRepaint Refresh(bool visible, bool now = false);

    Picture TableToPaint() const override;
    std::vector<TableRow> Rows() const;
    std::string CopyText() const override;

  protected:
    const TrendSource& Source() const override { return data_.Store(); }
    LocalTime Started() const override { return data_.Started(); }
    std::optional<std::pair<int64_t, int64_t>> SpanInLogs() const override {
        if (!places_) return std::nullopt;
        const PlotWindow window = Window();
        return places_->Edges(window.From, window.To);
    }

  private:
    LiveViewData& data_;
    Clock& clock_;
    RepaintPace pace_;
    const RecordPlaces* places_ = nullptr;
};

}  // namespace quenlo
