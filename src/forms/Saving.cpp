#include "forms/Saving.h"

#include <algorithm>

#include "datalog/LogFormat.h"
#include "review/RowPlacer.h"

namespace quenlo {
namespace {

// The rows wait in memory up to this much before they are written.
constexpr size_t WriteBytes = 1u << 20;

}  // namespace

std::string SpanFileName(const LocalTime& from, const LocalTime& to, std::string_view extension) {
    // The stamps as a log's name spells them: "YYYYMMDD HHMMSS".
    return LogFileNameFor(from).substr(0, 15) + " to " + LogFileNameFor(to).substr(0, 15) +
           std::string(extension);
}

std::optional<std::string> RefusedTarget(const std::string& path, const SaveRefusals& refusals) {
    const std::string name = FileNameOf(path);
    for (const std::string& written : refusals.Written)
        if (SameFile(path, written))
            return name + " is a file Quenlo writes in this run: choose another name";
    for (const std::string& read : refusals.Read)
        if (SameFile(path, read)) return name + " is one of the logs shown: choose another name";
    return std::nullopt;
}

std::string SavePicture(const std::string& path, std::string_view png, const SaveRefusals& refusals,
                        FileCalls& calls) {
    if (const auto refused = RefusedTarget(path, refusals)) return *refused;
    try {
        SaveWholeFile(path, png, calls);
    } catch (const SaveError& error) {
        return error.what();
    }
    return "Saved the picture to " + FileNameOf(path);
}

void RecordPlaces::Start() {
    places_.clear();
    placer_.reset();
    next_ = 0;
    stride_ = 1;
}

void RecordPlaces::Add(uint64_t elapsedMs, const LocalTime& stamp) {
    if (!placer_) placer_.emplace(stamp.Year, stamp);
    LogRow row;
    row.Month = stamp.Month;
    row.Day = stamp.Day;
    row.Hour = stamp.Hour;
    row.Minute = stamp.Minute;
    row.Second = stamp.Second;
    places_.push_back({next_++, elapsedMs, placer_->Place(row)});
    if (places_.size() > MostPlaces) Thin();
}

void RecordPlaces::Thin() {
    const uint64_t recent = next_ - MostPlaces / 2;  // from this number on, all are kept
    for (;;) {
        std::erase_if(places_,
                      [&](const Place& p) { return p.Number < recent && p.Number % stride_ != 0; });
        if (places_.size() <= MostPlaces * 3 / 4) return;
        stride_ *= 2;
    }
}

std::pair<size_t, size_t> RecordPlaces::Kept(uint64_t from, uint64_t to) const {
    if (from > to) return {0, 0};
    const auto byElapsed = [](const Place& p, uint64_t ms) { return p.ElapsedMs < ms; };
    const auto byTo = [](uint64_t ms, const Place& p) { return ms < p.ElapsedMs; };
    auto first = std::lower_bound(places_.begin(), places_.end(), from, byElapsed);
    auto after = std::upper_bound(first, places_.end(), to, byTo);
    // Where places next to an edge were let go, some of them may be in the span: the edge goes
    // out to the kept one beyond it.
    const auto gapBefore = [&](auto at) { return at->Number != (at - 1)->Number + 1; };
    if (first != places_.begin() && first != places_.end() && gapBefore(first)) --first;
    if (after != places_.end() && after != places_.begin() && gapBefore(after)) ++after;
    if (first >= after) return {0, 0};
    return {static_cast<size_t>(first - places_.begin()),
            static_cast<size_t>(after - places_.begin())};
}

std::optional<std::pair<int64_t, int64_t>> RecordPlaces::Span(uint64_t from, uint64_t to) const {
    const auto [first, after] = Kept(from, to);
    if (first >= after) return std::nullopt;
    return std::pair{places_[first].PlacedMs, places_[after - 1].PlacedMs};
}

std::optional<std::pair<int64_t, int64_t>> RecordPlaces::Edges(uint64_t from, uint64_t to) const {
    const auto [first, after] = Kept(from, to);
    if (first >= after) return std::nullopt;
    const Place& left = places_[first];
    const Place& right = places_[after - 1];
    return std::pair{
        left.PlacedMs - static_cast<int64_t>(left.ElapsedMs - std::min(from, left.ElapsedMs)),
        right.PlacedMs + static_cast<int64_t>(std::max(to, right.ElapsedMs) - right.ElapsedMs)};
}

RowsSaving::RowsSaving(const std::string& path, FileCalls& calls) : path_(path), calls_(calls) {}
RowsSaving::~RowsSaving() = default;

std::unique_ptr<RowsSaving> RowsSaving::FromReview(const LogReview& review, uint64_t fromMs,
                                                   uint64_t toMs, const std::string& path,
                                                   const SaveRefusals& refusals, FileCalls& calls) {
    std::unique_ptr<RowsSaving> saving(new RowsSaving(path, calls));
    SaveRefusals all = refusals;
    for (const LogFile& file : review.Files()) all.Read.push_back(file.Path);
    if (const auto refused = RefusedTarget(path, all))
        saving->Fail(*refused);
    else
        saving->Begin(review, fromMs, toMs);
    return saving;
}

std::unique_ptr<RowsSaving> RowsSaving::FromLogs(const std::vector<std::string>& logs, int year,
                                                 int64_t fromMs, int64_t toMs,
                                                 const std::string& path,
                                                 const SaveRefusals& refusals, FileCalls& calls) {
    std::unique_ptr<RowsSaving> saving(new RowsSaving(path, calls));
    SaveRefusals all = refusals;
    all.Read.insert(all.Read.end(), logs.begin(), logs.end());
    if (const auto refused = RefusedTarget(path, all)) {
        saving->Fail(*refused);
        return saving;
    }
    saving->own_ = std::make_unique<LogReview>(logs, year);
    if (!saving->own_->Shown()) {
        saving->Fail(saving->own_->Refused().empty() ? std::string("No log of this run is left")
                                                     : saving->own_->Refused().front());
        return saving;
    }
    saving->fromLocalMs_ = fromMs;
    saving->toLocalMs_ = toMs;
    return saving;
}

void RowsSaving::Fail(std::string why) {
    file_.reset();  // the temporary file goes with it
    rows_.reset();
    own_.reset();
    ended_ = true;
    outcome_ = std::move(why);
}

void RowsSaving::Begin(const LogReview& review, uint64_t fromMs, uint64_t toMs) {
    auto span = SpanRows::Of(review, fromMs, toMs);
    if (auto* problem = std::get_if<std::string>(&span)) return Fail(*problem);
    rows_.emplace(std::move(std::get<SpanRows>(span)));
    try {
        file_ = std::make_unique<ReplacingFile>(path_, calls_);
        file_->Write(rows_->Header());
    } catch (const SaveError& error) {
        Fail(error.what());
    }
}

void RowsSaving::Flush() {
    if (out_.empty()) return;
    file_->Write(out_);
    out_.clear();
}

bool RowsSaving::SaveOn(Clock& clock, uint32_t budgetMs) {
    if (ended_) return true;
    const uint32_t began = clock.GetTickCount();
    const auto spent = [&] { return clock.GetTickCount() - began >= budgetMs; };
    if (own_ && !rows_) {
        if (!own_->ReadOn(clock, budgetMs)) return false;
        // Read whole: the span in the review's own time, from its first row.
        const int64_t origin = own_->OriginMs().value_or(0);
        const auto since = [&](int64_t ms) {
            return ms <= origin ? uint64_t{0} : static_cast<uint64_t>(ms - origin);
        };
        if (*toLocalMs_ < origin) {
            // Nothing of the logs is in the span: the header alone.
            Begin(*own_, 1, 0);
        } else {
            Begin(*own_, since(*fromLocalMs_), since(*toLocalMs_));
        }
        if (ended_ || spent()) return ended_;
    }
    try {
        for (;;) {
            const auto step = rows_->CopyOn(ReadBytes, [&](std::string_view bytes) {
                // A run of whole buckets goes to the file as it was read; rows one by one
                // gather first.
                if (bytes.size() >= WriteBytes) {
                    Flush();
                    file_->Write(bytes);
                    return;
                }
                out_.append(bytes);
                if (out_.size() >= WriteBytes) Flush();
            });
            if (step == SpanRows::Step::Changed) {
                Fail(rows_->ChangedFile() +
                     " has changed since it was read: its rows were not saved");
                return true;
            }
            if (step == SpanRows::Step::Done) {
                Finish();
                return true;
            }
            if (spent()) return false;
        }
    } catch (const SaveError& error) {
        Fail(error.what());
        return true;
    }
}

void RowsSaving::Finish() {
    Flush();
    file_->Commit();
    std::string said = "Saved " + CountText(rows_->Rows()) +
                       (rows_->Rows() == 1 ? " row to " : " rows to ") + FileNameOf(path_);
    if (rows_->Damaged() > 0)
        said += ", " + CountText(rows_->Damaged()) +
                (rows_->Damaged() == 1 ? " damaged line" : " damaged lines") + " left out";
    file_.reset();
    rows_.reset();
    own_.reset();
    ended_ = true;
    outcome_ = std::move(said);
}

void RowsSaving::Cancel() {
    if (!ended_) Fail("Saving " + FileNameOf(path_) + " was cancelled");
}

double RowsSaving::Fraction() const {
    if (ended_) return 1.0;
    // A run's logs are read first: that is the first half.
    if (own_ && !rows_) return own_->Fraction() / 2;
    return (own_ ? 0.5 : 0.0) + (own_ ? 0.5 : 1.0) * (rows_ ? rows_->Fraction() : 0.0);
}

}  // namespace quenlo
