// The run's diaries beside a review's logs, as the review window shows them: each event a mark on
// the plot at its moment and a line of the list beside it, each alarm a band in its channel's
// lane until it is back or ended, and the diaries' damage for the status line.
//
// The diaries are those of the logs' folders whose runs went on during the logs' span, chosen by
// their names when the logs' first rows are read, and any begun since, found at a look. They are
// read a slice at a time, as the logs are. Each is read on as it grows,
// each byte once (one that shrinks is read again from its start), so a look once a second costs the
// size of each diary and its new rows, not a read of a week's diary.
//
// An event's moment is placed as a log row's stamp is: the local time less the review's time 0
// (the first row's). Where the diary's own stamps go back (a clock set back), an event is placed
// no earlier than the one before it in its diary, keeping its steps from there until the stamps
// pass that place again, as the logs' rows are; so no event lands among the rows from before the
// clock went back. Only the events within the logs' span are listed and marked: from the moment
// the first log was begun (its name's), those before its first row placed at time 0 with it (the
// new log's message, the start of acquiring), to its last row; those after it come in as the logs
// grow to them. An alarm's band is clipped to the span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/PlotMarks.h"
#include "platform/Clock.h"
#include "review/DiaryFile.h"

namespace quenlo {

struct ReviewEvent {
    int64_t Ms = 0;  // the review's time: 0 is the logs' first row
    int Channel = -1;
    DiaryKind Kind = DiaryKind::Message;
    std::string Line;  // the list's: "2026-12-17 14:03:05  AIM3 above 3000 since 14:03:05 (...)"
    std::string Text;  // the readout's: "14:03:05 AIM3 above 3000 since 14:03:05 (...)"
    size_t Diary = 0;  // which of the diaries read it
};

class ReviewEvents {
  public:
    // Events kept of all the diaries together, the latest: past these, the oldest are dropped
    // and counted. Events before the first log was begun are not kept at all.
    static constexpr size_t MostEvents = 200000;
    // A text is shown up to this many bytes (on one line, "..." after it where it is cut): the
    // list and the readout show one line, and a note of 64 KiB would fill neither.
    static constexpr size_t MostShownBytes = 200;

    // The diaries in the folders of `logPaths` (whole paths of the logs), with the headings of
    // `channels` (which must outlive this) to tell an event's channel.
    ReviewEvents(const std::vector<std::string>& logPaths, const ChannelTable& channels,
                 DiaryLimits limits = {});

    // The logs span from `started` (time 0, their first row) to `lastMs`, whose local time is
    // `last`; the first of them was begun at `begun` where its name says. The first call finds
    // the diaries beside them and reads them; later calls read on in each diary that has grown
    // where `look` says to look at the files. True when the list (and the events marked)
    // changed; the bands of alarms still on grow with `lastMs` whether or not it did.
    bool Update(const LocalTime& started, const std::optional<LocalTime>& begun, uint64_t lastMs,
                const LocalTime& last, bool look);
    bool Found() const { return found_; }
    // A diary is still being read, a slice of MostBytesAtOnce at each Update.
    bool Pending() const;
    static constexpr size_t MostBytesAtOnce = 1 << 20;

    // The list: the events within the logs' span, in time order (those of one moment in their
    // diary's order).
    size_t Count() const { return shownEnd_ - shownBegin_; }
    const ReviewEvent& At(size_t row) const { return events_[shownBegin_ + row]; }
    // Goes up whenever the list changed other than by lines added at its end.
    uint64_t Resets() const { return resets_; }
    // What a list box showing the first `shown` lines as they were at Resets() `resets` does to
    // show them as they are now: emptied first where anything but lines at its end changed, then
    // the lines [From, To) added at its end. At most MostLinesAtOnce at a time, so that the
    // window's thread (the acquisition's too) never waits long on a long diary: To < Count()
    // says that more are to come at once.
    static constexpr size_t MostLinesAtOnce = 10000;
    struct ListChange {
        bool Clear = false;
        size_t From = 0, To = 0;
        bool operator==(const ListChange&) const = default;
    };
    ListChange ListChangeSince(uint64_t resets, size_t shown) const;

    // The events and the alarms' bands as the plot marks them.
    std::vector<PlotEvent> PlotEvents() const;
    std::vector<PlotBand> Bands() const;

    // What was wrong in the diaries, each kind once a diary: "; NAME: ..." for the status line.
    std::string TroubleText() const;
    // The diaries read, in the order they were begun: their names, and their whole paths.
    std::vector<std::string> Names() const;
    std::vector<std::string> Paths() const;

  private:
    struct Diary {
        std::string Name, Path;
        DiaryReader Reader;
        uint64_t ReadTo = 0;  // bytes fed to the reader
        uint64_t Size = 0;    // the file's, when it was last looked at
        bool Unreadable = false;
        DiaryRead SoFar;  // its damage so far; its events are in events_
        // Where its last event was placed, by its stamp and in the review's time.
        std::optional<int64_t> StampMs;
        int64_t PlacedMs = 0;
    };
    // Reads on in `diary`: whether events came or went.
    bool ReadOn(size_t diary, size_t& budget);
    // The diaries of the runs that went on during [from, to], of `names` (diaries' names).
    static std::vector<std::string> RunsDiaries(const std::vector<std::string>& names,
                                                const LocalTime& from, const LocalTime& to);
    static std::vector<std::string> DiaryNamesIn(const std::string& folder);
    void AddDiary(const std::string& folder, std::string name);
    // The events its reader holds, taken: whether there were any.
    bool TakeSoFar(size_t diary);
    void Take(size_t diary, std::vector<DiaryEntry>& entries);
    int ChannelOf(const std::string& heading) const;
    void ShowSpan();

    std::vector<std::string> folders_;
    const ChannelTable& channels_;
    DiaryLimits limits_;
    bool found_ = false;
    int64_t originMs_ = 0;
    int64_t begunMs_ = 0;  // when the first log was begun, 0 or before
    uint64_t lastMs_ = 0;
    std::vector<Diary> diaries_;
    std::set<std::string> known_;      // every diary's name seen in the folders, read or not
    std::vector<ReviewEvent> events_;  // by time
    size_t shownBegin_ = 0, shownEnd_ = 0;
    uint64_t resets_ = 0;
    uint64_t dropped_ = 0;  // past MostEvents
};

}  // namespace quenlo
