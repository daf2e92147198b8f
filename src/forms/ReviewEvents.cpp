#include "forms/ReviewEvents.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "forms/ValueTable.h"
#include "platform/Files.h"
#include "platform/TimeText.h"
#include "review/LogReview.h"
#include "review/RowPlacer.h"

namespace quenlo {
namespace {

// The folder of a whole path: what stands before its last separator (either kind on Windows).
std::string FolderOf(const std::string& path) {
    size_t at = path.find_last_of(PathSeparator == '/' ? "/" : "/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// "2026-12-17 14:03:05": the diary's own full date, as a run may cross a new year.
std::string FullStamp(const LocalTime& t) {
    std::string date = std::to_string(t.Year);
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return date + "-" + two(t.Month) + "-" + two(t.Day) + " " + TimeOfDayText(t);
}

// A text on one line: a line break (CR LF, CR or LF) or a tab a blank, and cut to `most` bytes
// where it is longer, never inside a character of several bytes.
std::string OneLine(const std::string& text, bool cutBefore, size_t most) {
    std::string line;
    line.reserve(std::min(text.size(), most));
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
        if (line.size() > most) break;
    }
    if (line.size() > most || cutBefore) {
        size_t cut = std::min(line.size(), most);
        while (cut > 0 && cut < line.size() &&
               (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
        line += "...";
    }
    return line;
}

std::string Counted(uint64_t count, const char* one, const char* many) {
    return CountText(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ReviewEvents::ReviewEvents(const std::vector<std::string>& logPaths, const ChannelTable& channels,
                           DiaryLimits limits)
    : channels_(channels), limits_(limits) {
    // Their events are taken from the readers as they come, and the latest MostEvents kept here.
    limits_.MostEvents = limits_.MostTextTotal = SIZE_MAX;
    for (const std::string& path : logPaths) {
        std::string folder = FolderOf(path);
        if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
            folders_.push_back(std::move(folder));
    }
}

bool ReviewEvents::Update(const LocalTime& started, const std::optional<LocalTime>& begun,
                          uint64_t lastMs, const LocalTime& last, bool look) {
    bool changed = false;
    if (!found_) {
        found_ = changed = look = true;
        originMs_ = MsOfLocalTime(started);
        const bool before = begun && MsOfLocalTime(*begun) < originMs_;
        begunMs_ = before ? MsOfLocalTime(*begun) - originMs_ : 0;
        for (const std::string& folder : folders_) {
            const std::vector<std::string> names = DiaryNamesIn(folder);
            known_.insert(names.begin(), names.end());
            for (const std::string& name : RunsDiaries(names, before ? *begun : started, last))
                AddDiary(folder, name);
        }
    } else if (look) {
        // One begun since, by its name no later than the last row: the run's diary goes on under
        // the next name when its own is held by another program or its flush failed.
        for (const std::string& folder : folders_)
            for (const std::string& name : DiaryNamesIn(folder)) {
                if (!known_.insert(name).second) continue;
                const auto parts = PartsOfDiaryName(name);
                if (parts && MsOfLocalTime(parts->Time) <= MsOfLocalTime(last))
                    AddDiary(folder, name);
            }
    }
    if (look || Pending()) {
        // A slice of the diaries at a time, as the logs are read: the window's thread (the
        // acquisition's too) never waits long on a week's diary.
        size_t budget = MostBytesAtOnce;
        for (size_t d = 0; d < diaries_.size(); ++d)
            if (look || diaries_[d].ReadTo < diaries_[d].Size) changed |= ReadOn(d, budget);
    }
    lastMs_ = lastMs;
    // Rows alone moving the span's end change the list only where they bring events into it.
    const size_t begin = shownBegin_, end = shownEnd_;
    ShowSpan();
    return changed || shownBegin_ != begin || shownEnd_ != end;
}

std::vector<std::string> ReviewEvents::DiaryNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (std::string& name : FileNamesIn(folder))
        if (PartsOfDiaryName(name)) names.push_back(std::move(name));
    return names;
}

void ReviewEvents::AddDiary(const std::string& folder, std::string name) {
    Diary& diary = diaries_.emplace_back();
    diary.Path = folder.empty() ? name : folder + PathSeparator + name;
    diary.Name = std::move(name);
    diary.Reader = DiaryReader(limits_);
}

std::vector<std::string> ReviewEvents::RunsDiaries(const std::vector<std::string>& names,
                                                   const LocalTime& from, const LocalTime& to) {
    // By their names alone, so that no diary is read to choose it: the run's that was going
    // when the logs began (the last begun before, under each of its names), and those begun
    // while they went on.
    const int64_t fromMs = MsOfLocalTime(from), toMs = MsOfLocalTime(to);
    std::optional<int64_t> going;
    for (const std::string& name : names) {
        const int64_t at = MsOfLocalTime(PartsOfDiaryName(name)->Time);
        if (at <= fromMs && (!going || at > *going)) going = at;
    }
    std::vector<std::pair<int64_t, std::string>> chosen;
    for (const std::string& name : names) {
        const auto parts = PartsOfDiaryName(name);
        const int64_t at = MsOfLocalTime(parts->Time);
        if ((going && at == *going) || (at > fromMs && at <= toMs))
            chosen.push_back({at * 1000 + parts->Suffix, name});
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<std::string> runs;
    for (auto& [at, name] : chosen) runs.push_back(std::move(name));
    return runs;
}

bool ReviewEvents::Pending() const {
    for (const Diary& diary : diaries_)
        if (!diary.Unreadable && diary.ReadTo < diary.Size) return true;
    return false;
}

bool ReviewEvents::ReadOn(size_t d, size_t& budget) {
    Diary& diary = diaries_[d];
    const auto file = SharedFile::Open(diary.Path);
    const auto size = file ? file->Size() : std::nullopt;
    if (!size) {
        diary.Unreadable = true;  // what was read of it stays
        return false;
    }
    diary.Unreadable = false;
    diary.Size = *size;
    bool changed = false;
    if (*size < diary.ReadTo) {
        // Cut back or made anew: read again from its start, its events so far gone.
        const auto before = events_.size();
        std::erase_if(events_, [d](const ReviewEvent& e) { return e.Diary == d; });
        changed = events_.size() != before;
        resets_ += changed ? 1 : 0;
        diary.Reader = DiaryReader(limits_);
        diary.ReadTo = 0;
        diary.SoFar = {};
        diary.StampMs.reset();
    }
    if (*size == diary.ReadTo) return changed;
    // What it holds now; rows added while it is read wait for the next look.
    std::string chunk(64 * 1024, '\0');
    while (diary.ReadTo < *size && budget > 0) {
        const auto got = file->ReadAt(
            diary.ReadTo, chunk.data(),
            static_cast<size_t>(std::min<uint64_t>(chunk.size(), *size - diary.ReadTo)));
        if (!got) {
            diary.Unreadable = true;
            break;
        }
        if (*got == 0) break;  // it shrank meanwhile: found at the next look
        diary.Reader.Feed(std::string_view(chunk).substr(0, *got));
        diary.ReadTo += *got;
        budget -= std::min(budget, *got);
        // A chunk's events at a time, so that a week's diary is never held whole by its reader.
        changed |= TakeSoFar(d);
    }
    changed |= TakeSoFar(d);
    return changed;
}

bool ReviewEvents::TakeSoFar(size_t d) {
    Diary& diary = diaries_[d];
    diary.SoFar = diary.Reader.TakeSoFar();
    std::vector<DiaryEntry> entries = std::move(diary.SoFar.Events);
    diary.SoFar.Events.clear();
    if (entries.empty()) return false;
    Take(d, entries);
    return true;
}

void ReviewEvents::Take(size_t d, std::vector<DiaryEntry>& entries) {
    Diary& diary = diaries_[d];
    const size_t before = events_.size();
    for (DiaryEntry& entry : entries) {
        const int64_t stamp = MsOfLocalTime(entry.When) - originMs_;
        int64_t placed = stamp;
        if (diary.StampMs) {
            if (stamp < *diary.StampMs)
                placed = diary.PlacedMs;  // the clock went back: at the event before it
            else if (stamp < diary.PlacedMs)
                placed = diary.PlacedMs + (stamp - *diary.StampMs);  // on from there
        }
        diary.StampMs = stamp;
        diary.PlacedMs = placed;
        // Before the first log was begun: never in the span, and not to take the room of those
        // that are; but an alarm's changes are kept, for the band of one still on at its start.
        const bool alarm = entry.Kind == DiaryKind::Alarm || entry.Kind == DiaryKind::Back ||
                           entry.Kind == DiaryKind::Ended;
        if (placed < begunMs_ && !alarm) continue;
        std::string text = entry.Kind == DiaryKind::Note ? "Note: " : "";
        text += OneLine(entry.Text, entry.TextCut, MostShownBytes);
        ReviewEvent event;
        // Between the first log's beginning and its first row: at that row.
        event.Ms = placed < 0 && placed >= begunMs_ ? 0 : placed;
        event.Channel = entry.Channel.empty() ? -1 : ChannelOf(entry.Channel);
        event.Kind = entry.Kind;
        event.Line = FullStamp(entry.When) + "  " + text;
        event.Text = TimeOfDayText(entry.When) + " " + text;
        event.Diary = d;
        events_.push_back(std::move(event));
    }
    const auto byTime = [](const ReviewEvent& a, const ReviewEvent& b) {
        return a.Ms < b.Ms || (a.Ms == b.Ms && a.Diary < b.Diary);
    };
    // Nearly always they come after all the others: the list only grows at its end.
    if (before > 0 && before < events_.size() && byTime(events_[before], events_[before - 1])) {
        std::stable_sort(events_.begin(), events_.end(), byTime);
        ++resets_;
    }
    // Past the bound the oldest go, a quarter of them at once: whoever reviews a week-long run
    // wants its latest events.
    if (events_.size() > MostEvents) {
        const size_t gone = events_.size() - MostEvents + MostEvents / 4;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(gone));
        dropped_ += gone;
        ++resets_;
    }
}

int ReviewEvents::ChannelOf(const std::string& heading) const {
    // The diary names a channel as the log's header does (Windows-1252); the program's own text
    // of it (UTF-8) is taken too.
    for (int c = 0; c < ChannelCount; ++c)
        if (heading == channels_[c].Heading || heading == HeadingText(channels_[c].Heading))
            return c;
    return -1;
}

void ReviewEvents::ShowSpan() {
    const auto first = std::lower_bound(events_.begin(), events_.end(), int64_t{0},
                                        [](const ReviewEvent& e, int64_t ms) { return e.Ms < ms; });
    const auto end = std::upper_bound(first, events_.end(), static_cast<int64_t>(lastMs_),
                                      [](int64_t ms, const ReviewEvent& e) { return ms < e.Ms; });
    const auto begin = static_cast<size_t>(first - events_.begin());
    if (begin != shownBegin_) ++resets_;
    shownBegin_ = begin;
    shownEnd_ = static_cast<size_t>(end - events_.begin());
}

ReviewEvents::ListChange ReviewEvents::ListChangeSince(uint64_t resets, size_t shown) const {
    ListChange change;
    change.Clear = resets != resets_ || shown > Count();
    change.From = change.Clear ? 0 : shown;
    change.To = std::min(Count(), change.From + MostLinesAtOnce);
    return change;
}

std::vector<PlotEvent> ReviewEvents::PlotEvents() const {
    std::vector<PlotEvent> events;
    events.reserve(Count());
    for (size_t row = 0; row < Count(); ++row) {
        const ReviewEvent& e = At(row);
        events.push_back({e.Ms, e.Channel, e.Text});
    }
    return events;
}

std::vector<PlotBand> ReviewEvents::Bands() const {
    std::vector<PlotBand> bands;
    const auto last = static_cast<int64_t>(lastMs_);
    const auto add = [&](int channel, int64_t from, int64_t to) {
        from = std::max<int64_t>(from, 0);
        to = std::min(to, last);
        if (from <= to) bands.push_back({channel, from, to});
    };
    std::array<std::optional<int64_t>, ChannelCount> open{};
    for (const ReviewEvent& e : events_) {
        if (e.Channel < 0) continue;
        std::optional<int64_t>& since = open[static_cast<size_t>(e.Channel)];
        if (e.Kind == DiaryKind::Alarm && !since) {
            since = e.Ms;
        } else if ((e.Kind == DiaryKind::Back || e.Kind == DiaryKind::Ended) && since) {
            add(e.Channel, *since, e.Ms);
            since.reset();
        }
    }
    for (int c = 0; c < ChannelCount; ++c)
        if (open[static_cast<size_t>(c)]) add(c, *open[static_cast<size_t>(c)], last);
    return bands;
}

std::string ReviewEvents::TroubleText() const {
    std::string text;
    uint64_t dropped = dropped_;
    for (const Diary& diary : diaries_) {
        const DiaryRead& read = diary.SoFar;
        const std::string of = "; " + diary.Name + ": ";
        if (diary.Unreadable) text += "; " + diary.Name + " cannot be read";
        if (read.Header == DiaryHeader::Foreign) {
            text += "; " + diary.Name + " is not a run's diary";
            continue;
        }
        const bool whole = diary.ReadTo >= diary.Size;  // not only read so far
        if (read.Header == DiaryHeader::CutShort && diary.ReadTo > 0 && whole)
            text += of + "its header is cut short";
        if (read.BadLines > 0)
            text += of +
                    Counted(read.BadLines, "line that is no diary row, line ",
                            "lines that are no diary row, the first line ") +
                    CountText(read.FirstBadLine);
        if (read.TornEnd && read.Header == DiaryHeader::Whole && whole)
            text += of + "its last row is not finished: not shown";
        if (read.TextsCut > 0)
            text += of + Counted(read.TextsCut, "text", "texts") + " cut at " +
                    CountText(limits_.MostTextBytes) + " bytes";
        dropped += read.EventsDropped;
    }
    if (dropped > 0)
        text += "; " + Counted(dropped, "event", "events") +
                " of the diaries not shown: " + CountText(MostEvents) + " at the most";
    return text;
}

std::vector<std::string> ReviewEvents::Names() const {
    std::vector<std::string> names;
    for (const Diary& diary : diaries_) names.push_back(diary.Name);
    return names;
}

std::vector<std::string> ReviewEvents::Paths() const {
    std::vector<std::string> paths;
    for (const Diary& diary : diaries_) paths.push_back(diary.Path);
    return paths;
}

}  // namespace quenlo
