#include "forms/ReviewDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/TimeText.h"

namespace quenlo {
namespace review {

Rect StatusLine(int clientWidth, int clientHeight, bool progress) {
    const int right = progress ? ProgressBar(clientWidth, clientHeight).Left - 8 : clientWidth - 8;
    return {8, clientHeight - StatusHeight + 4, std::max(right - 8, 0), 16};
}

Rect ProgressBar(int clientWidth, int clientHeight) {
    return {CancelButton(clientWidth, clientHeight).Left - 8 - ProgressWidth,
            clientHeight - StatusHeight + 3, ProgressWidth, 18};
}

Rect CancelButton(int clientWidth, int clientHeight) {
    return {clientWidth - 8 - CancelWidth, clientHeight - StatusHeight + 1, CancelWidth, 22};
}

Rect PlotControl(int clientWidth, int clientHeight) {
    return PlotDisplay::PlotControl(clientWidth - ListWidth - 8, clientHeight - StatusHeight);
}

Rect EventList(int clientWidth, int clientHeight) {
    const int top = liveview::LatestLabel.Top;
    return {std::max(clientWidth - 8 - ListWidth, 0), top, ListWidth,
            std::max(clientHeight - StatusHeight - 8 - top, 40)};
}

}  // namespace review

ReviewDisplay::ReviewDisplay(std::unique_ptr<LogReview> review, const ChannelTable& channels,
                             const RegionalSettings& regional, Clock& clock)
    : PlotDisplay(channels, regional, static_cast<int>(PlotSpans.size()) - 1),
      review_(std::move(review)),
      clock_(clock),
      began_(clock.GetTickCount()),
      looked_(began_),
      events_(
          [this] {
              std::vector<std::string> paths;
              for (const LogFile& file : review_->Files()) paths.push_back(file.Path);
              return paths;
          }(),
          channels) {}

std::string ReviewDisplay::Title() const {
    const std::vector<std::string> names = review_->Names();
    std::string title = std::string(ReviewTitle) + " - " + names.front();
    if (names.size() > 1) title += " to " + names.back();
    return title;
}

std::array<const char*, PlotSpans.size()> ReviewDisplay::SpanCaptions() const {
    auto captions = PlotDisplay::SpanCaptions();
    captions.back() = "All";
    return captions;
}

PlotRepaint ReviewDisplay::TimerFired() {
    if (saving_) {
        // A save takes the slice alone: the rows it reads are the ones the review has.
        if (saving_->SaveOn(clock_, SliceMs)) {
            saved_ = saving_->Outcome();
            saving_.reset();
            return {true, false};  // the status line
        }
        return {};
    }
    if (!review_->Reading() && clock_.GetTickCount() - looked_ >= LookMs) {
        looked_ = clock_.GetTickCount();
        review_->LookAgain();
        began_ = looked_;  // a read of new rows shows its progress only if it is long itself
        diaryLook_ = true;
    }
    bool now = false;
    if (review_->Reading())
        now = review_->ReadOn(clock_, SliceMs);  // its end shows at once
    else if (review_->Refining())
        now = review_->Refine(clock_, SliceMs);  // the shown range's own envelope, at once
    PlotRepaint marks;
    // The diaries once the logs' span is known, and again at each look once the new rows are in.
    // The events are copied to the marks only when they changed; a band still open follows the
    // rows.
    if (!review_->Reading() && review_->Count() > 0) {
        if (events_.Update(review_->Started(), review_->Files().front().Begun, review_->LastMs(),
                           review_->TimeAt(review_->LastMs()), std::exchange(diaryLook_, false))) {
            PlotMarks diary;
            diary.Events = events_.PlotEvents();
            diary.Bands = events_.Bands();
            marks = SetMarks(std::move(diary));
        } else if (events_.Found()) {
            marks = SetBands(events_.Bands());
        }
    }
    if (!pace_.Due(clock_.GetTickCount(), review_->Version(), now)) return marks;
    Refit();  // the rows read, in the plot and the value at the cursor
    return {true, true};
}

PlotRepaint ReviewDisplay::EventChosen(size_t row, int width, int height) {
    if (row >= events_.Count()) return {};
    return CentreOn(static_cast<uint64_t>(events_.At(row).Ms), width, height);
}

std::optional<int> ReviewDisplay::Progress() const {
    if (saving_) {
        if (clock_.GetTickCount() - savingBegan_ < ProgressAfterMs) return std::nullopt;
        return static_cast<int>(std::floor(saving_->Fraction() * 100));
    }
    if (!review_->Reading() || clock_.GetTickCount() - began_ < ProgressAfterMs)
        return std::nullopt;
    return static_cast<int>(std::floor(review_->Fraction() * 100));
}

namespace {

// "1:00:00", "0:00:05": a duration of whole seconds.
std::string HoursMinutesSeconds(uint64_t ms) {
    const uint64_t seconds = ms / 1000;
    auto two = [](uint64_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

}  // namespace

bool ReviewDisplay::CancelClicked() {
    if (!saving_) return true;
    saving_->Cancel();
    saved_ = saving_->Outcome();
    saving_.reset();
    return false;
}

void ReviewDisplay::SaveRows(const std::string& path, const SaveRefusals& refusals) {
    if (saving_) return;
    const PlotWindow window = Window();
    saving_ = RowsSaving::FromReview(*review_, window.From, window.To, path, refusals);
    savingBegan_ = clock_.GetTickCount();
    if (saving_->Ended()) {
        saved_ = saving_->Outcome();
        saving_.reset();
    }
}

void ReviewDisplay::SavePicture(const std::string& path, std::string_view png,
                                const SaveRefusals& refusals) {
    SaveRefusals all = refusals;
    for (const LogFile& file : review_->Files()) all.Read.push_back(file.Path);
    saved_ = quenlo::SavePicture(path, png, all);
}

std::string ReviewDisplay::StatusText() const {
    const LogReview& review = *review_;
    std::string text = saving_          ? "Saving " + FileNameOf(saving_->Path()) + "... "
                       : saved_.empty() ? std::string()
                                        : saved_ + "; ";
    if (review.Reading()) text += "Reading... ";
    text += CountText(review.Count()) + (review.Count() == 1 ? " row" : " rows");
    for (const std::string& refused : review.Refused()) text += "; " + refused;
    const auto ofFile = [&](size_t file) {
        return review.Files().size() > 1 ? " of " + review.Files()[file].Name : std::string();
    };
    struct Wording {
        const char* One;
        const char* Many;
    };
    // By RowDamage: NUL bytes, fields, the stamp, a value, too long.
    static constexpr Wording Words[] = {
        {"row with NUL bytes skipped", "rows with NUL bytes skipped"},
        {"damaged row skipped", "damaged rows skipped"},
        {"row with a date or time that is none skipped",
         "rows with a date or time that is none skipped"},
        {"row with a value that is not a number skipped",
         "rows with a value that is not a number skipped"},
        {"line too long for a row skipped", "lines too long for a row skipped"},
    };
    static_assert(std::size(Words) == LogReview::DamageKinds);
    for (size_t kind = 0; kind < LogReview::DamageKinds; ++kind) {
        const LogReview::Trouble& t = review.Troubles()[kind];
        if (t.Count == 0) continue;
        text += "; " + CountText(t.Count) + " " +
                (t.Count == 1 ? Words[kind].One : Words[kind].Many) +
                (t.Count == 1 ? ", at line " : ", the first at line ") + CountText(t.Line) +
                ofFile(t.File);
    }
    if (const LogReview::ClockBack& back = review.ClockBacks(); back.Count > 0) {
        text += "; The clock went back " + HoursMinutesSeconds(back.ByMs) + " at line " +
                CountText(back.Line) + ofFile(back.File);
        if (back.Count > 1) text += " (and " + CountText(back.Count - 1) + " more times)";
        text += ": the rows after it are placed after the ones before";
    }
    if (review.Unfinished())
        text += "; the last line of " + review.Files().back().Name + " is not finished: not shown";
    for (const LogReview::Change& change : review.Changes())
        text += "; " + change.Name +
                (change.What == FileChange::Gone ? " is gone" : " has shrunk since it was read") +
                ": what was read of it is still shown";
    return text + events_.TroubleText();
}

std::vector<TableRow> ReviewDisplay::Rows() const {
    std::array<std::optional<double>, ChannelCount> atCursor{};
    if (const auto ms = CursorMs())
        if (const auto row = review_->Nearest(*ms))
            for (int c = 0; c < ChannelCount; ++c) atCursor[c] = row->Values[c];
    return FigureTable(atCursor, review_->Figures(), channels_, regional_.DecimalSeparator);
}

Picture ReviewDisplay::TableToPaint() const {
    std::string label = "No rows";
    if (review_->Count() > 0)
        label = "From " + StampText(review_->Started()) + " to " +
                StampText(review_->TimeAt(review_->LastMs()));
    return TablePicture(std::move(label), ReviewHeadings, Rows());
}

std::string ReviewDisplay::CopyText() const {
    return TableCopyText(Rows(), ReviewHeadings);
}

ReviewOpening OpenReview(const std::vector<std::string>& paths, const ChannelTable& channels,
                         const RegionalSettings& regional, Clock& clock) {
    auto review = std::make_unique<LogReview>(paths, clock.GetLocalTime().Year);
    ReviewOpening opening;
    if (!review->Shown()) {
        for (const std::string& refused : review->Refused())
            opening.Problem += (opening.Problem.empty() ? "" : "\n") + refused;
        return opening;
    }
    opening.Display = std::make_unique<ReviewDisplay>(std::move(review), channels, regional, clock);
    return opening;
}

}  // namespace quenlo
