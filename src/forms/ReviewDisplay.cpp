#include "forms/ReviewDisplay.h"

#include <algorithm>
#include <cmath>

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
    return PlotDisplay::PlotControl(clientWidth, clientHeight - StatusHeight);
}

}  // namespace review

ReviewDisplay::ReviewDisplay(std::unique_ptr<LogReview> review, const ChannelTable& channels,
                             const RegionalSettings& regional, Clock& clock)
    : PlotDisplay(channels, regional, static_cast<int>(PlotSpans.size()) - 1),
      review_(std::move(review)),
      clock_(clock),
      began_(clock.GetTickCount()),
      looked_(began_) {}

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

LiveViewRepaint ReviewDisplay::TimerFired() {
    if (!review_->Reading() && clock_.GetTickCount() - looked_ >= LookMs) {
        looked_ = clock_.GetTickCount();
        review_->LookAgain();
        began_ = looked_;  // a read of new rows shows its progress only if it is long itself
    }
    bool now = false;
    if (review_->Reading()) now = review_->ReadOn(clock_, SliceMs);  // its end shows at once
    if (!pace_.Due(clock_.GetTickCount(), review_->Version(), now)) return {};
    return {true, true};
}

std::optional<int> ReviewDisplay::Progress() const {
    if (!review_->Reading() || clock_.GetTickCount() - began_ < ProgressAfterMs) return std::nullopt;
    return static_cast<int>(std::floor(review_->Fraction() * 100));
}

std::string ReviewDisplay::StatusText() const {
    std::string text = review_->Reading() ? "Reading... " : "";
    text += CountText(review_->Count()) + (review_->Count() == 1 ? " row" : " rows");
    for (const std::string& note : review_->Notes()) text += "; " + note;
    return text;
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
