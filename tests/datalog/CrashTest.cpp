// The log through a crash at every file call in turn: a run at 0.1 s, a tick every 100 ms, across
// New Log Now, a rotation and a stall of the board of 5 s, stopped by a crash at call 1, then 2,
// and so on to the last call of the run, each crash left on the disk in every way a disk may leave
// it (CrashingFileCalls). Rows as long as the program's, so that sector boundaries fall inside
// them. Judged from the bytes alone, after every one:
// - every file is its header and whole rows, followed at most by a row torn short or by zeros;
//   only the newest can be so damaged, and on Linux a file whose name survived has its header;
// - no record made a second or more before the crash (by its own time) is lost, and none is in
//   the files twice;
// - the next run's first Acquire names the newest file when it is damaged, and only then.
// On Linux the run is made twice: with files made without a name first, and without (a FAT
// stick), where a name can survive the crash before its header.
//
// The run's diary the same way: a run at 0.1 s with an event every few ticks (notes of two lines
// with quotes and commas among them) and a stall, crashed at every call, each crash left in every
// way; what is left is its header (or, on a FAT stick, part of it) and whole rows, the last perhaps
// torn, read by the diary's reader with no damage but that torn row, and every event a second old
// at the crash is there, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "datalog/DataLog.h"
#include "datalog/LogFormat.h"
#include "datalog/RunDiary.h"
#include "review/DiaryFile.h"
#include "support/CrashingFileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using test::Damage;

constexpr std::string_view Headings[] = {"LVDT1", "LVDT2", "LVDT3", "LVDT4", "LVDT5",
                                         "LVDT6", "LVDT7", "LVDT8", "Temp",  "AIM3",
                                         "AIM5",  "AIM7",  "AIM8"};
const std::string Header = HeaderLine(Headings);
constexpr int RowsPerLog = 8;  // the second file is rotated after 8 rows
constexpr uint32_t TickMs = 100;
const LocalTime Stamp{2026, 3, 5, 9, 7, 3};

// The run, tick by tick: records 1 to 11, New Log Now, records 12 to 16, 5 s without a record (the
// board stalls), records 17 to 24, Stop.
constexpr int Records = 24;
constexpr int NewLogNowBefore = 12;
constexpr int StallAfter = 16;
constexpr int StallTicks = 50;

// Record r's 13 values: r itself first, so that a row names its record.
std::array<double, 13> Values(int record) {
    std::array<double, 13> values{};
    for (int c = 0; c < 13; ++c) values[c] = record + c * 1111.1234567;
    return values;
}

std::string Row(int record) {
    return FormatRow(Stamp, Values(record), '.');
}

// The tick count record r is made at: its own clock, whatever the log says of it.
uint32_t MadeAt(int record) {
    const int tick = record <= StallAfter ? record : record + StallTicks;
    return 1000 + TickMs * static_cast<uint32_t>(tick);
}

// Returns the tick count at the crash.
uint32_t RunUntilTheCrash(test::CrashingFileCalls& calls, const std::filesystem::path& folder) {
    test::FakeClock clock;
    test::MessageRecorder messages;
    LogState state;
    state.LogFolder = folder.string();
    RegionalSettings regional;
    DataLog log(state, regional, Header, messages, clock, DataLog::DefaultHeldLimit, RowsPerLog,
                calls);
    log.FlushChancesEvery(TickMs);
    try {
        log.NewLog();
        for (int record = 1; record <= Records; ++record) {
            const uint32_t made = MadeAt(record);
            // The ticks of a stall: no record, only the chance to flush.
            while (clock.tick + TickMs < made) {
                clock.tick += TickMs;
                log.FlushIfDue();
            }
            clock.tick = made;
            if (record == NewLogNowBefore) log.NewLog();
            log.WriteRecord(clock.local, Values(record));
            log.FlushIfDue();
        }
        log.FlushNow();  // Stop
        log.EndMessage();
        log.Forget();
    } catch (const test::Crash&) {
    } catch (const Failure&) {
        // A crash inside a call whose failure the log reports: the crash is what counts.
    }
    return clock.tick;
}

// What the bytes of one file say, read with nothing of the program's.
struct Read {
    std::vector<int> records;  // of its whole rows
    bool damaged = false;      // it ends in anything but a whole row
    bool torn = false;         // ... in part of a row
    bool zeros = false;        // ... in zeros
    bool noHeader = false;     // it does not hold its header whole
};

bool AllZeros(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

Read ReadBack(const std::string& content, const std::string& name) {
    Read read;
    if (content.size() < Header.size() || !content.starts_with(Header)) {
        EXPECT_TRUE(Header.starts_with(content) || AllZeros(content))
            << name << ": what stands in place of the header is neither part of it nor zeros";
        read.noHeader = read.damaged = true;
        return read;
    }
    size_t at = Header.size();
    for (size_t eol; (eol = content.find("\r\n", at)) != std::string::npos; at = eol + 2) {
        const std::string row = content.substr(at, eol + 2 - at);
        const int record = std::atoi(row.c_str() + 15);
        if (row != Row(record)) {
            ADD_FAILURE() << name << " holds a row that is not whole: " << row;
            break;
        }
        read.records.push_back(record);
    }
    const std::string_view rest = std::string_view(content).substr(std::min(at, content.size()));
    if (rest.empty()) return read;
    read.damaged = true;
    read.zeros = AllZeros(rest);
    // Torn: the start of the row after the last whole one, or, in a file without one, of any.
    bool torn = false;
    for (int r = read.records.empty() ? 1 : read.records.back() + 1;
         r <= (read.records.empty() ? Records : read.records.back() + 1); ++r)
        torn = torn || Row(r).starts_with(rest);
    read.torn = !read.zeros && torn;
    EXPECT_TRUE(read.zeros || read.torn) << name << " ends in neither a torn row nor zeros";
    return read;
}

std::vector<std::string> LogNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto pa = PartsOfLogName(a), pb = PartsOfLogName(b);
        return std::pair(pa->Stamp, pa->Suffix) < std::pair(pb->Stamp, pb->Suffix);
    });
    return names;
}

// Crashes `run` (which makes its calls through the table it is given, in a folder, and answers
// the tick count it reached) at each of its calls in turn, and hands `check` what a disk may then
// hold after each kind of damage, with the tick count of the crash. Answers the calls.
template <typename Run, typename Check>
long CrashAtEachCall(bool unnamedFiles, long fewestCalls, Run&& run, Check&& check) {
    long calls = 0;
    {
        test::TempDir dir;
        test::CrashingFileCalls count(0, unnamedFiles);
        run(count, dir.path());
        calls = count.Calls();
    }
    EXPECT_GT(calls, fewestCalls) << "the run's calls, each a crash point";
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("a crash at call " + std::to_string(at));
        test::TempDir dir;
        const auto folder = dir.path() / "run";
        std::filesystem::create_directory(folder);
        test::CrashingFileCalls crashing(at, unnamedFiles);
        const uint32_t crashTick = run(crashing, folder);
        if (!crashing.Crashed()) {
            ADD_FAILURE() << "no crash at call " << at;
            continue;
        }
        int variant = 0;
        for (auto names : {Damage::Names::Gone, Damage::Names::Kept}) {
            for (auto bytes : {Damage::Bytes::FlushedOnly, Damage::Bytes::TornAfterTheFlushed,
                               Damage::Bytes::TornBeforeTheEnd, Damage::Bytes::ZerosToItsSize}) {
                SCOPED_TRACE("names " + std::to_string(static_cast<int>(names)) + ", bytes " +
                             std::to_string(static_cast<int>(bytes)));
                const auto after = dir.path() / ("after-" + std::to_string(variant++));
                crashing.Leave(folder, after, {names, bytes});
                check(after, crashTick);
            }
        }
    }
    return calls;
}

struct Seen {
    int torn = 0, zeros = 0, headerless = 0, said = 0;
};

void CrashAtEveryCall(bool unnamedFiles, Seen& seen) {
    const long calls = CrashAtEachCall(
        unnamedFiles, 50, RunUntilTheCrash,
        [&](const std::filesystem::path& after, uint32_t crashTick) {
            std::vector<int> kept;
            const std::vector<std::string> files = LogNames(after);
            bool newestDamaged = false;
            for (size_t i = 0; i < files.size(); ++i) {
                const Read read = ReadBack(test::ReadFile((after / files[i]).string()), files[i]);
                kept.insert(kept.end(), read.records.begin(), read.records.end());
                const bool newest = i + 1 == files.size();
                EXPECT_TRUE(newest || !read.damaged) << files[i] << " is damaged, not newest";
                newestDamaged = newest && read.damaged;
#ifndef _WIN32
                if (unnamedFiles) {
                    EXPECT_FALSE(read.noHeader) << files[i] << ": a name without its header";
                }
#endif
                seen.torn += read.torn;
                seen.zeros += read.zeros;
                seen.headerless += read.noHeader;
            }
            EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()) &&
                        std::adjacent_find(kept.begin(), kept.end()) == kept.end())
                << "every record once and in order";
            for (int r = 1; r <= Records; ++r) {
                if (MadeAt(r) + DataLog::FlushMs <= crashTick) {
                    EXPECT_NE(std::find(kept.begin(), kept.end(), r), kept.end())
                        << "record " << r << ", a second old or more, is lost";
                }
            }
            // The next run, started a minute later, says what was cut short.
            test::FakeClock later;
            later.local.Minute += 1;
            test::MessageRecorder messages;
            LogState state;
            state.LogFolder = after.string();
            RegionalSettings regional;
            DataLog next(state, regional, Header, messages, later);
            next.SayIfEarlierLogCutShort();
            if (newestDamaged) {
                ASSERT_EQ(messages.lines.size(), 1u);
                EXPECT_TRUE(messages.lines[0].starts_with("Log " + files.back() + " was cut short"))
                    << messages.lines[0];
                ++seen.said;
            } else {
                EXPECT_TRUE(messages.lines.empty()) << messages.lines[0];
            }
        });
    std::cout << calls << " crash points\n";
}

TEST(CrashTest, ACrashAtAnyCallLosesNoRowASecondOldAndIsSaidAfterwards) {
    Seen seen;
    CrashAtEveryCall(true, seen);
    EXPECT_GT(seen.torn, 0) << "some crashes tear a row at a sector";
    EXPECT_GT(seen.zeros, 0) << "some leave zeros";
    EXPECT_GT(seen.said, 0) << "some leave a file cut short";
#ifdef _WIN32
    EXPECT_GT(seen.headerless, 0) << "NTFS keeps names without their contents";
#endif
    std::cout << seen.torn << " torn rows, " << seen.zeros << " zeroed ends, " << seen.headerless
              << " files without a header, " << seen.said << " damaged files named\n";
}

#ifndef _WIN32
TEST(CrashTest, TheSameWhereFilesCannotBeMadeWithoutAName) {
    Seen seen;
    CrashAtEveryCall(false, seen);
    EXPECT_GT(seen.torn, 0);
    EXPECT_GT(seen.headerless, 0) << "a name made before its header survives without it";
    std::cout << seen.torn << " torn rows, " << seen.zeros << " zeroed ends, " << seen.headerless
              << " files without a header, " << seen.said << " damaged files named\n";
}
#endif

// The diary's run: an event every 4 ticks of 100 ms, none for the 30 ticks of a stall, Stop.
constexpr int DiaryTicks = 90;
constexpr int DiaryStallFrom = 40, DiaryStallTo = 70;

bool DiaryEventAt(int tick) {
    return tick % 4 == 0 && (tick < DiaryStallFrom || tick >= DiaryStallTo);
}

std::string DiaryText(int tick) {
    // Two lines, a quote and a comma: a row whose text the crash may cut anywhere.
    return "event " + std::to_string(tick) + ", \"q\"\r\nits second line";
}

uint32_t DiaryMadeAt(int tick) {
    return 1000 + TickMs * static_cast<uint32_t>(tick);
}

uint32_t RunTheDiaryUntilTheCrash(test::CrashingFileCalls& calls,
                                  const std::filesystem::path& folder) {
    test::FakeClock clock;
    test::MessageRecorder messages;
    RegionalSettings regional;
    RunDiary diary(folder.string(), regional, messages, clock, RunDiary::DefaultHeldLimit, calls);
    diary.FlushChancesEvery(TickMs);
    try {
        diary.Begin();
        for (int tick = 1; tick <= DiaryTicks; ++tick) {
            clock.tick = DiaryMadeAt(tick);
            if (DiaryEventAt(tick))
                diary.Add({clock.local, DiaryKind::Note, "", std::nullopt, DiaryText(tick)});
            diary.FlushIfDue();
        }
        diary.FlushNow();
    } catch (const test::Crash&) {
    }
    return clock.tick;
}

std::vector<std::string> DiaryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return PartsOfDiaryName(a)->Suffix < PartsOfDiaryName(b)->Suffix;
    });
    return names;
}

void CrashTheDiaryAtEveryCall(bool unnamedFiles, Seen& seen) {
    const long calls = CrashAtEachCall(
        unnamedFiles, 20, RunTheDiaryUntilTheCrash,
        [&](const std::filesystem::path& after, uint32_t crashTick) {
            std::vector<int> kept;
            const std::vector<std::string> files = DiaryNames(after);
            for (size_t i = 0; i < files.size(); ++i) {
                const DiaryRead read = ReadDiary(test::ReadFile((after / files[i]).string()));
                const bool newest = i + 1 == files.size();
                EXPECT_NE(read.Header, DiaryHeader::Foreign) << files[i];
                EXPECT_EQ(read.BadLines, 0u) << files[i] << ": line " << read.FirstBadLine;
                EXPECT_TRUE(newest || !read.TornEnd) << files[i] << " is torn, not newest";
#ifndef _WIN32
                if (unnamedFiles) {
                    EXPECT_EQ(read.Header, DiaryHeader::Whole) << files[i];
                }
#endif
                for (const DiaryEntry& event : read.Events) {
                    const int tick = std::atoi(event.Text.c_str() + 6);
                    EXPECT_EQ(event.Text, DiaryText(tick)) << "a row as it was written";
                    kept.push_back(tick);
                }
                seen.torn += read.TornEnd && read.Header == DiaryHeader::Whole;
                seen.headerless += read.Header == DiaryHeader::CutShort;
            }
            EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()) &&
                        std::adjacent_find(kept.begin(), kept.end()) == kept.end())
                << "every event once and in order";
            for (int tick = 1; tick <= DiaryTicks; ++tick) {
                if (DiaryEventAt(tick) && DiaryMadeAt(tick) + DurableWithinMs <= crashTick) {
                    EXPECT_NE(std::find(kept.begin(), kept.end(), tick), kept.end())
                        << "the event of tick " << tick << ", a second old or more, is lost";
                }
            }
        });
    std::cout << calls << " crash points of the diary\n";
}

TEST(CrashTest, TheRunsDiaryLosesNoEventASecondOldAndReadsBackWithAtMostATornRow) {
    Seen seen;
    CrashTheDiaryAtEveryCall(true, seen);
    EXPECT_GT(seen.torn, 0) << "some crashes tear a row";
    std::cout << seen.torn << " torn rows, " << seen.headerless << " headers cut short\n";
}

#ifndef _WIN32
TEST(CrashTest, TheDiaryTheSameWhereFilesCannotBeMadeWithoutAName) {
    Seen seen;
    CrashTheDiaryAtEveryCall(false, seen);
    EXPECT_GT(seen.torn, 0);
    EXPECT_GT(seen.headerless, 0) << "a name made before its header survives without it";
}
#endif

}  // namespace
}  // namespace quenlo
