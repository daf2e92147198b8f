// A log review window as it shows one or several log files: the Live View's plot and navigation
// over the files, a table of each channel's value at the cursor and its minimum, maximum and mean
// over the files, a status line with what was wrong in them, and a progress bar with Cancel
// while a long read goes on. The window's one timer drives the reading: a slice at a time, so
// that the window (and the acquisition, on the same thread) never waits long, then a look at the
// files once a second for new rows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/PlotDisplay.h"
#include "forms/ReviewEvents.h"
#include "forms/Saving.h"
#include "platform/Clock.h"
#include "review/LogReview.h"

namespace quenlo {

inline constexpr const char* ReviewTitle = "Log Review";
// Alt+O is Overlay's in both plot windows: Open Log takes its P.
inline constexpr const char* OpenLogCaption = "O&pen Log...";
inline constexpr const char* OpenLogTitle = "Open Log";
inline constexpr const char* LogFilesFilter = "Quenlo logs (*.csv)";
inline constexpr const char* CancelCaption = "Cancel";
inline constexpr std::array<const char*, 4> ReviewHeadings{"At cursor", "Minimum", "Maximum",
                                                           "Mean"};

// The review window's design, in pixels of its client area: the Live View's, with the list of
// the run's diary at its right, a status line at the bottom, and the progress bar and Cancel at
// its right while they show.
namespace review {
inline constexpr int ListWidth = 292;
inline constexpr int ClientWidth = liveview::ClientWidth + ListWidth + 8;
inline constexpr int ClientHeight = 600;
inline constexpr int StatusHeight = 24;
inline constexpr int ProgressWidth = 160;
inline constexpr int CancelWidth = 80;
// The status line, the progress bar and Cancel in a client area of the given size.
Rect StatusLine(int clientWidth, int clientHeight, bool progress);
Rect ProgressBar(int clientWidth, int clientHeight);
Rect CancelButton(int clientWidth, int clientHeight);
// The plot control, above the status line and left of the list.
Rect PlotControl(int clientWidth, int clientHeight);
// The diary's list: at the right, from the top down to the status line.
Rect EventList(int clientWidth, int clientHeight);
}  // namespace review

class ReviewDisplay final : public PlotDisplay {
  public:
    // Each slice of reading takes about this long before the window's other work goes on.
    static constexpr uint32_t SliceMs = 30;
    // A file is looked at again for new rows this often once it is read.
    static constexpr uint32_t LookMs = 1000;
    // A read that goes on longer than this shows its progress.
    static constexpr uint32_t ProgressAfterMs = 500;

    // Shows `review`, read with `clock`; `channels` and `regional` as for any plot window.
    ReviewDisplay(std::unique_ptr<LogReview> review, const ChannelTable& channels,
                  const RegionalSettings& regional, Clock& clock);

    // "Log Review - 20261214 100000.csv", or with the first and last of several files.
    std::string Title() const;
    std::array<const char*, PlotSpans.size()> SpanCaptions() const override;

    // The window's timer went off: reads a slice, or looks at the files again: what to repaint.
    PlotRepaint TimerFired();
    // How long until the timer should go off again: at once while reading, saving or refining
    // the shown range's envelope, LookMs after.
    uint32_t TimerMs() const {
        return review_->Reading() || saving_ || review_->Refining() || events_.Pending() ? 0
                                                                                         : LookMs;
    }
    // How far the read or the save is, in percent, while the progress bar shows.
    std::optional<int> Progress() const;
    // Cancel, beside the progress bar: the save going on ends, the file at its path left as it
    // was, and the answer is false; while the files are read, the answer is true: the window
    // closes.
    bool CancelClicked();

    // Save Rows...: the rows of the span the plot shows, both its edges included, saved to `path`
    // as one log, a slice at each timer; never to one of `refusals` nor to a file shown. The
    // status line says how it ended.
    void SaveRows(const std::string& path, const SaveRefusals& refusals);
    bool Saving() const { return saving_ != nullptr; }
    // Save Picture...: `png` (the plot control as painted, encoded by the window) saved to
    // `path`; the status line says how.
    void SavePicture(const std::string& path, std::string_view png, const SaveRefusals& refusals);
    // The rows shown, and each kind of trouble found, once.
    std::string StatusText() const;

    Picture TableToPaint() const override;
    std::vector<TableRow> Rows() const;
    std::string CopyText() const override;
    const LogReview& Review() const { return *review_; }

    // The run's diary beside the logs: its list's lines are Events().At(row).Line.
    const ReviewEvents& Events() const { return events_; }
    // A line of the list chosen: the plot moved to have its event in the middle, the cursor on it,
    // in a plot control of `width` x `height` pixels.
    PlotRepaint EventChosen(size_t row, int width, int height);

  protected:
    const TrendSource& Source() const override { return *review_; }
    LocalTime Started() const override { return review_->Started(); }
    bool TableFollowsCursor() const override { return true; }

  private:
    std::unique_ptr<LogReview> review_;
    Clock& clock_;
    uint32_t began_;  // when the read going on began
    uint32_t looked_;
    RepaintPace pace_;
    ReviewEvents events_;
    bool diaryLook_ = false;  // the files were looked at: the diaries are to be, too
    std::unique_ptr<RowsSaving> saving_;
    uint32_t savingBegan_ = 0;
    std::string saved_;  // what the last save said
};

// Log files chosen for review: the display of those that are logs, or, when none is, why not
// (a line for each file).
struct ReviewOpening {
    std::unique_ptr<ReviewDisplay> Display;
    std::string Problem;
};
ReviewOpening OpenReview(const std::vector<std::string>& paths, const ChannelTable& channels,
                         const RegionalSettings& regional, Clock& clock);

}  // namespace quenlo
