#include "review/LogReview.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "datalog/LogFormat.h"

namespace quenlo {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (a day past the month's
// end counts on into the next month).
int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<int64_t>(year - era * 400);
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of a day since 1970-01-01, the other way round.
LocalTime CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    LocalTime date;
    date.Day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.Year = static_cast<int>(yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0));
    return date;
}

int64_t SecondOf(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * 86400 + (hour * 60 + minute) * 60 + second;
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A line of a log as the review takes it: a row, or the trouble it holds.
std::variant<LogRow, ReviewTrouble> Classify(std::string_view line) {
    const size_t length = line.size() - (line.ends_with('\r') ? 1 : 0);
    if (length > LogReview::MostLineBytes) return ReviewTrouble::TooLong;
    const auto parsed = ParseRow(line);
    if (const LogRow* row = std::get_if<LogRow>(&parsed)) return *row;
    switch (std::get<RowDamage>(parsed)) {
        case RowDamage::Nul:
            return ReviewTrouble::Nul;
        case RowDamage::FieldCount:
            return ReviewTrouble::FieldCount;
        case RowDamage::Stamp:
            return ReviewTrouble::Stamp;
        case RowDamage::Value:
            break;
    }
    return ReviewTrouble::Value;
}

// Puts a bucket's or a row's range into its column; a column that it begins says whether the data
// begin again there after a break.
void Put(TrendColumns& columns, uint64_t ms, const TrendRange& range, bool resumes) {
    const auto at = static_cast<size_t>(columns.ColumnOf(ms));
    auto& column = columns.Ranges[at];
    if (!column) {
        column = range;
        columns.Breaks[at] = resumes;
        return;
    }
    column->Widen(range);
}

}  // namespace

std::string CountText(uint64_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

LogReview::LogReview(const std::vector<std::string>& paths, int year) {
    std::vector<std::pair<int64_t, File>> opened;
    for (const std::string& path : paths) {
        const std::string name = NameOf(path);
        auto file = SharedFile::Open(path);
        const auto size = file ? file->Size() : std::nullopt;
        if (!size) {
            refused_.push_back(name + " cannot be opened");
            continue;
        }
        if (*size == 0) {
            refused_.push_back(name + " is not a Quenlo log: it is empty");
            continue;
        }
        // The header, and the rows of the file's first 64 KiB for its place in time.
        std::string start(static_cast<size_t>(std::min<uint64_t>(*size, 65536)), '\0');
        const auto got = file->ReadAt(0, start.data(), start.size());
        start.resize(got ? *got : 0);
        const size_t end = start.find('\n');
        if (end == std::string::npos) {
            refused_.push_back(name + " is not a Quenlo log: its first line " +
                               (start.size() < 4096 ? "does not end" : "is far too long"));
            continue;
        }
        if (const auto problem = HeaderProblem(std::string_view(start).substr(0, end))) {
            refused_.push_back(name + " is not a Quenlo log: " + *problem);
            continue;
        }
        File shown;
        shown.Path = path;
        shown.Name = name;
        shown.Year = year;
        const auto parts = PartsOfLogName(name);
        if (parts) shown.Year = parts->Time.Year;
        shown.DataStart = shown.Next = end + 1;
        // In time order by the first row; a file without one by the time in its name.
        int64_t key = INT64_MAX;
        if (parts) {
            const LocalTime& t = parts->Time;
            key = SecondOf(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
        }
        for (size_t at = end + 1; at < start.size();) {
            const size_t next = start.find('\n', at);
            if (next == std::string::npos) break;
            const auto row = Classify(std::string_view(start).substr(at, next - at));
            if (const LogRow* r = std::get_if<LogRow>(&row)) {
                key = SecondOf(shown.Year, r->Month, r->Day, r->Hour, r->Minute, r->Second);
                break;
            }
            at = next + 1;
        }
        bytesTotal_ += *size - shown.DataStart;
        opened.emplace_back(key, std::move(shown));
    }
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, file] : opened) files_.push_back(std::move(file));
    // A bucket for every second of rows, as far as the bytes tell (a row takes some 150), up to
    // the most there can be: the summary then grows without copying itself.
    buckets_.reserve(static_cast<size_t>(std::min<uint64_t>(MostBuckets, bytesTotal_ / 150 / 10 + 1)));
    if (!files_.empty()) placing_.Year = files_.front().Year;
}

LocalTime LogReview::TimeAt(uint64_t ms) const {
    if (!originMs_) return started_;
    const int64_t second = (*originMs_ + static_cast<int64_t>(ms)) / 1000;
    int64_t days = second / 86400, rest = second % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    LocalTime time = CivilFromDays(days);
    time.Hour = static_cast<int>(rest / 3600);
    time.Minute = static_cast<int>(rest / 60 % 60);
    time.Second = static_cast<int>(rest % 60);
    return time;
}

std::vector<std::string> LogReview::Names() const {
    std::vector<std::string> names;
    for (const File& file : files_) names.push_back(file.Name);
    return names;
}

double LogReview::Fraction() const {
    return bytesTotal_ == 0 ? 1.0
                            : std::min(1.0, static_cast<double>(bytesDone_) /
                                                static_cast<double>(bytesTotal_));
}

bool LogReview::ReadOn(Clock& clock, uint32_t budgetMs) {
    const uint32_t began = clock.GetTickCount();
    std::string chunk(ChunkBytes, '\0');
    while (current_ < files_.size()) {
        File& file = files_[current_];
        const auto shared = SharedFile::Open(file.Path);
        const auto size = shared ? shared->Size() : std::nullopt;
        while (size && file.Next < *size) {
            const auto want = static_cast<size_t>(std::min<uint64_t>(ChunkBytes, *size - file.Next));
            const auto got = shared->ReadAt(file.Next, chunk.data(), want);
            if (!got || *got == 0) break;
            const std::string_view bytes(chunk.data(), *got);
            for (size_t at = 0; at < bytes.size();) {
                const size_t end = bytes.find('\n', at);
                const uint64_t offset = file.Next + at;
                if (end == std::string_view::npos) {
                    if (!skipping_) {
                        if (carry_.empty()) carryAt_ = offset;
                        carry_.append(bytes.substr(at));
                        if (carry_.size() > MostLineBytes + 1) {
                            skipping_ = true;
                            carry_.clear();
                        }
                    }
                    break;
                }
                if (skipping_) {
                    skipping_ = false;
                    Say(ReviewTrouble::TooLong, ++file.Line);
                } else if (carry_.empty()) {
                    TakeLine(bytes.substr(at, end - at), offset);
                } else {
                    carry_.append(bytes.substr(at, end - at));
                    TakeLine(carry_, carryAt_);
                    carry_.clear();
                }
                at = end + 1;
            }
            file.Next += *got;
            bytesDone_ += *got;
            if (clock.GetTickCount() - began >= budgetMs) {
                ++version_;
                return false;
            }
        }
        if (current_ + 1 == files_.size()) {
            // The last file may be the current log: a line not yet ended waits for its end.
            current_ = files_.size();
            break;
        }
        // An earlier file is what it is: a last line without its end is a row cut short.
        if (!carry_.empty() || skipping_)
            Say(skipping_ ? ReviewTrouble::TooLong : ReviewTrouble::FieldCount, ++file.Line);
        carry_.clear();
        skipping_ = false;
        ++current_;
        fileStarts_ = true;
        placing_.Year = files_[current_].Year;
        placing_.Month = 0;
    }
    ++version_;
    return true;
}

void LogReview::TakeLine(std::string_view line, uint64_t offset) {
    File& file = files_[current_];
    ++file.Line;
    const auto row = Classify(line);
    if (const LogRow* r = std::get_if<LogRow>(&row))
        AddRow(*r, offset, file.Line);
    else
        Say(std::get<ReviewTrouble>(row), file.Line);
    file.LinesEnd = offset + line.size() + 1;
}

void LogReview::Say(ReviewTrouble trouble, uint64_t line) {
    Trouble& t = troubles_[static_cast<size_t>(trouble)];
    if (t.Count++ == 0) {
        t.Line = line;
        t.File = current_;
    }
}

int64_t LogReview::Place(Placing& placing, const LogRow& row, bool* back) {
    // The log's dates have no year: one that goes from December to January is the next year's,
    // one that goes back from January to December (a clock set back over the new year) the last.
    if (placing.Month == 12 && row.Month == 1) ++placing.Year;
    if (placing.Month == 1 && row.Month == 12) --placing.Year;
    placing.Month = row.Month;
    int64_t second = SecondOf(placing.Year, row.Month, row.Day, row.Hour, row.Minute, row.Second);
    if (back) *back = placing.Second != INT64_MIN && second < placing.Second;
    if (second <= placing.Second) {
        second = placing.Second;
        ++placing.InSecond;
    } else {
        placing.Second = second;
        placing.InSecond = 0;
    }
    return second * 1000 + std::min(placing.InSecond, 9) * 100;
}

void LogReview::AddRow(const LogRow& row, uint64_t offset, uint64_t line) {
    bool back = false;
    const int64_t absolute = Place(placing_, row, &back);
    if (back) Say(ReviewTrouble::Backwards, line);
    if (!originMs_) {
        originMs_ = absolute;
        started_ = {placing_.Year, row.Month, row.Day, row.Hour, row.Minute, row.Second};
    }
    const auto ms = static_cast<uint64_t>(absolute - *originMs_);
    auto joins = [&] {
        const Bucket& last = buckets_.back();
        return !fileStarts_ && last.Index == ms / bucketMs_ && last.Rows < MostRowsPerBucket;
    };
    if (buckets_.empty() || !joins()) {
        while (buckets_.size() >= MostBuckets) Coarsen();
        if (buckets_.empty() || !joins()) {
            Bucket bucket;
            bucket.Index = ms / bucketMs_;
            bucket.FirstMs = ms;
            bucket.Offset = offset;
            bucket.Second = placing_.Second;
            bucket.Year = placing_.Year;
            bucket.File = static_cast<uint16_t>(current_);
            bucket.Month = static_cast<uint8_t>(row.Month);
            bucket.InSecond = static_cast<uint8_t>(std::min(placing_.InSecond, 255));
            bucket.Break = fileStarts_ && count_ > 0;
            for (int c = 0; c < ChannelCount; ++c) bucket.Ranges[c] = {row.Values[c], row.Values[c]};
            buckets_.push_back(bucket);
        }
    }
    Bucket& bucket = buckets_.back();
    if (bucket.Rows++ > 0)
        for (int c = 0; c < ChannelCount; ++c) bucket.Ranges[c].Take(row.Values[c]);
    File& file = files_[current_];
    if (file.Rows++ == 0) file.FirstMs = ms;
    file.LastMs = ms;
    figures_.Add(row.Values);
    ++count_;
    lastMs_ = ms;
    fileStarts_ = false;
    levelsBuilt_ = false;
}

void LogReview::Coarsen() {
    bucketMs_ *= 2;
    size_t kept = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
        Bucket bucket = buckets_[i];
        bucket.Index /= 2;
        if (kept > 0 && buckets_[kept - 1].Index == bucket.Index &&
            buckets_[kept - 1].File == bucket.File) {
            Bucket& into = buckets_[kept - 1];
            for (int c = 0; c < ChannelCount; ++c) into.Ranges[c].Widen(bucket.Ranges[c]);
            into.Rows += bucket.Rows;
            continue;
        }
        buckets_[kept++] = bucket;
    }
    buckets_.resize(kept);
    levelsBuilt_ = false;
}

void LogReview::BuildLevels() const {
    if (levelsBuilt_) return;
    levelsBuilt_ = true;
    size_t level = 0;
    size_t below = buckets_.size();
    while (below > 1) {
        if (levels_.size() <= level) levels_.emplace_back();
        std::vector<Coarse>& into = levels_[level];
        into.clear();
        auto take = [&](uint64_t index, bool resumes, const auto& ranges) {
            if (!into.empty() && into.back().Index == index / 4) {
                for (int c = 0; c < ChannelCount; ++c) into.back().Ranges[c].Widen(ranges[c]);
                return;
            }
            into.push_back({index / 4, resumes, ranges});
        };
        if (level == 0)
            for (const Bucket& b : buckets_) take(b.Index, b.Break, b.Ranges);
        else
            for (const Coarse& b : levels_[level - 1]) take(b.Index, b.Break, b.Ranges);
        below = into.size();
        ++level;
    }
    levels_.resize(level);
}

uint64_t LogReview::RecordMs() const {
    uint64_t span = 0, gaps = 0;
    for (const File& file : files_) {
        if (file.Rows < 2) continue;
        span += file.LastMs - file.FirstMs;
        gaps += file.Rows - 1;
    }
    return gaps == 0 ? 100 : std::max<uint64_t>(span / gaps, 1);
}

bool LogReview::ReadRows(size_t first, size_t last, ReadBack& into) const {
    into.Rows.clear();
    into.Starts.clear();
    for (size_t b = first; b <= last;) {
        const Bucket& start = buckets_[b];
        size_t end = b;
        uint64_t expected = start.Rows;
        while (end < last && buckets_[end + 1].File == start.File) expected += buckets_[++end].Rows;
        const File& file = files_[start.File];
        const uint64_t to = end + 1 < buckets_.size() && buckets_[end + 1].File == start.File
                                ? buckets_[end + 1].Offset
                                : file.LinesEnd;
        // Damaged lines among the rows could make this long; the rows themselves never do.
        if (to <= start.Offset || to - start.Offset > 64u << 20) return false;
        const auto shared = SharedFile::Open(file.Path);
        if (!shared) return false;
        std::string bytes(static_cast<size_t>(to - start.Offset), '\0');
        const auto got = shared->ReadAt(start.Offset, bytes.data(), bytes.size());
        if (!got || *got != bytes.size()) return false;
        Placing placing{start.Year, start.Month, start.Second, start.InSecond - 1};
        uint64_t rows = 0;
        for (size_t at = 0; at < bytes.size();) {
            size_t next = bytes.find('\n', at);
            if (next == std::string::npos) next = bytes.size();
            const auto row = Classify(std::string_view(bytes).substr(at, next - at));
            at = next + 1;
            const LogRow* r = std::get_if<LogRow>(&row);
            if (!r) continue;
            const int64_t absolute = Place(placing, *r, nullptr);
            into.Rows.push_back({static_cast<uint64_t>(absolute - *originMs_), r->Values});
            into.Starts.push_back(rows++ == 0 && start.Break);
        }
        if (rows != expected) return false;  // the file has changed since it was read
        b = end + 1;
    }
    return true;
}

const LogReview::ReadBack* LogReview::RowsOf(size_t first, size_t last, ReadBack& cache) const {
    if (cache.First != first || cache.Last != last || cache.Version != version_) {
        cache.First = first;
        cache.Last = last;
        cache.Version = version_;
        cache.Read = ReadRows(first, last, cache);
    }
    return cache.Read ? &cache : nullptr;
}

TrendColumns LogReview::Query(int channel, uint64_t from, uint64_t to, int width) const {
    TrendColumns columns;
    columns.From = from;
    columns.To = std::max(to, from + 1);
    const auto count = static_cast<size_t>(std::max(width, 1));
    columns.Ranges.assign(count, std::nullopt);
    columns.Breaks.assign(count, false);
    if (buckets_.empty()) return columns;
    // The buckets that can hold rows of the range: from the one the range begins in.
    auto byFirst = [](const Bucket& b, uint64_t ms) { return b.FirstMs < ms; };
    const auto firstAfter = std::lower_bound(buckets_.begin(), buckets_.end(), columns.To, byFirst);
    if (firstAfter == buckets_.begin()) return columns;
    auto begin = std::lower_bound(buckets_.begin(), firstAfter, from + 1, byFirst);
    if (begin != buckets_.begin()) --begin;
    const uint64_t most = static_cast<uint64_t>(RowsPerColumn) * count;
    if (static_cast<uint64_t>(firstAfter - begin) <= most) {
        uint64_t rows = 0;
        for (auto b = begin; b != firstAfter && rows <= most; ++b) rows += b->Rows;
        if (rows <= most) {
            const auto first = static_cast<size_t>(begin - buckets_.begin());
            const auto last = static_cast<size_t>(firstAfter - buckets_.begin()) - 1;
            if (const ReadBack* back = RowsOf(first, last, queried_)) {
                for (size_t i = 0; i < back->Rows.size(); ++i) {
                    const TrendRecord& row = back->Rows[i];
                    if (row.Ms < from || row.Ms >= columns.To) continue;
                    const double value = row.Values[channel];
                    Put(columns, row.Ms, {value, value}, back->Starts[i]);
                }
                return columns;
            }
        }
    }
    // The finest level that needs few enough buckets for the range.
    BuildLevels();
    const uint64_t span = columns.To - columns.From;
    const uint64_t itemsMost = static_cast<uint64_t>(ItemsPerColumn) * count;
    int level = 0;
    while (level < static_cast<int>(levels_.size()) && span / BucketMsOf(level) > itemsMost)
        ++level;
    columns.BucketMs = BucketMsOf(level);
    const uint64_t low = from / columns.BucketMs, high = (columns.To - 1) / columns.BucketMs;
    auto fill = [&](const auto& items) {
        auto at = std::lower_bound(items.begin(), items.end(), low,
                                   [](const auto& item, uint64_t i) { return item.Index < i; });
        for (; at != items.end() && at->Index <= high; ++at)
            Put(columns, at->Index * columns.BucketMs, at->Ranges[channel], at->Break);
    };
    if (level == 0)
        fill(buckets_);
    else
        fill(levels_[static_cast<size_t>(level - 1)]);
    return columns;
}

std::optional<TrendRecord> LogReview::Nearest(uint64_t ms) const {
    if (buckets_.empty()) return std::nullopt;
    const auto after = std::upper_bound(buckets_.begin(), buckets_.end(), ms,
                                        [](uint64_t at, const Bucket& b) { return at < b.FirstMs; });
    const size_t first = after == buckets_.begin() ? 0 : static_cast<size_t>(after - buckets_.begin()) - 1;
    const size_t last = std::min(first + 1, buckets_.size() - 1);
    const ReadBack* back = RowsOf(first, last, nearest_);
    if (!back || back->Rows.empty()) return std::nullopt;
    const auto& rows = back->Rows;
    const auto next = std::lower_bound(rows.begin(), rows.end(), ms,
                                       [](const TrendRecord& r, uint64_t at) { return r.Ms < at; });
    if (next == rows.begin()) return *next;
    if (next == rows.end()) return rows.back();
    const auto before = std::prev(next);
    return ms - before->Ms <= next->Ms - ms ? *before : *next;
}

void LogReview::LookAgain() {
    if (Reading() || files_.empty()) return;
    File& file = files_.back();
    if (file.Ended) return;
    const auto shared = SharedFile::Open(file.Path);
    const auto size = shared ? shared->Size() : std::nullopt;
    if (!size) {
        changes_.push_back(file.Name + " is gone: what was read of it is still shown");
    } else if (*size < file.Next) {
        changes_.push_back(file.Name + " has shrunk since it was read: what was read of it is "
                                       "still shown");
    } else {
        if (*size > file.Next) {
            bytesTotal_ += *size - file.Next;
            current_ = files_.size() - 1;
        }
        return;
    }
    file.Ended = true;
    ++version_;
}

std::vector<std::string> LogReview::Notes() const {
    struct Wording {
        const char* One;
        const char* Many;
    };
    static constexpr Wording Words[] = {
        {"row with NUL bytes skipped", "rows with NUL bytes skipped"},
        {"damaged row skipped", "damaged rows skipped"},
        {"row with a date or time that is none skipped",
         "rows with a date or time that is none skipped"},
        {"row with a value that is not a number skipped",
         "rows with a value that is not a number skipped"},
        {"line too long for a row skipped", "lines too long for a row skipped"},
        {"row earlier than the one before it, shown at that one's time",
         "rows earlier than the one before them, shown at that one's time"},
    };
    std::vector<std::string> notes = refused_;
    for (size_t kind = 0; kind < troubles_.size(); ++kind) {
        const Trouble& t = troubles_[kind];
        if (t.Count == 0) continue;
        std::string note = CountText(t.Count) + " " +
                           (t.Count == 1 ? Words[kind].One : Words[kind].Many) +
                           (t.Count == 1 ? ", at line " : ", the first at line ") +
                           CountText(t.Line);
        if (files_.size() > 1) note += " of " + files_[t.File].Name;
        notes.push_back(std::move(note));
    }
    if (!Reading() && !files_.empty() && (!carry_.empty() || skipping_))
        notes.push_back("the last line of " + files_.back().Name + " is not finished: not shown");
    notes.insert(notes.end(), changes_.begin(), changes_.end());
    return notes;
}

size_t LogReview::MemoryBytes() const {
    size_t bytes = sizeof *this + buckets_.capacity() * sizeof(Bucket) + carry_.capacity();
    for (const auto& level : levels_) bytes += level.capacity() * sizeof(Coarse);
    for (const ReadBack* cache : {&queried_, &nearest_})
        bytes += cache->Rows.capacity() * sizeof(TrendRecord) + cache->Starts.capacity() / 8;
    for (const File& file : files_) bytes += sizeof file + file.Path.capacity() + file.Name.capacity();
    return bytes;
}

}  // namespace quenlo
