// The log through a crash at every file call in turn: a run of records at 0.1 s across New Log
// Now and a rotation, stopped by a crash at call 1, then 2, and so on to the last call of the run,
// each crash left on the disk in the three ways a disk may leave it. After every one:
// - every file is its header and whole rows, followed at most by a row torn short or by zeros;
// - no record written a second or more before the crash is lost;
// - the next run's first Acquire names the newest file when it is damaged, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "datalog/DataLog.h"
#include "datalog/LogFormat.h"
#include "support/CrashingFileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using test::Damage;

const std::string Header = "\"Date\",\"Time\",\"V\"\r\n";
constexpr int Records = 24;
constexpr int NewLogNowAt = 12;  // before this record, 1.2 s in
constexpr int RowsPerLog = 8;    // the second file is rotated after 8 rows
constexpr uint32_t IntervalMs = 100;

std::string Row(int record) {
    return "03/05,09:07:03," + std::to_string(record) + ".0000000\r\n";
}

struct RunResult {
    std::vector<uint32_t> written;  // by record: the tick it reached a log at, 0 if it did not
    uint32_t crashTick = 0;
};

// The run: New Log Now at the start, the records, New Log Now again before record 12, Stop.
RunResult RunUntilTheCrash(test::CrashingFileCalls& calls, const std::filesystem::path& folder) {
    test::FakeClock clock;
    test::MessageRecorder messages;
    LogState state;
    state.LogFolder = folder.string();
    RegionalSettings regional;
    DataLog log(state, regional, Header, messages, clock, DataLog::DefaultHeldLimit, RowsPerLog,
                calls);
    RunResult run;
    run.written.assign(Records + 1, 0);
    try {
        log.NewLog();
        for (int record = 1; record <= Records; ++record) {
            clock.tick += IntervalMs;
            if (record == NewLogNowAt) log.NewLog();
            const std::array<double, 1> values{static_cast<double>(record)};
            // Held rows go out ahead of a later record: they count from when they went out.
            const int32_t out = log.WriteRecord(clock.local, values);
            for (int r = record; r > record - out; --r) run.written[r] = clock.tick;
        }
        log.EndMessage();
        log.Forget();
    } catch (const test::Crash&) {
    } catch (const Failure&) {
        // A crash inside a creation the log reports: the crash is what counts.
    }
    run.crashTick = clock.tick;
    return run;
}

// The records of a file's whole rows; fails the test where the rest is anything but a torn row or
// zeros.
std::vector<int> WholeRows(const std::string& content, const std::string& name) {
    std::vector<int> rows;
    if (content.size() < Header.size()) {
        EXPECT_TRUE(Header.starts_with(content) ||
                    content.find_first_not_of('\0') == std::string::npos)
            << name << ": a header torn or zeroed, nothing else";
        return rows;
    }
    EXPECT_EQ(content.substr(0, Header.size()), Header) << name;
    size_t at = Header.size();
    for (size_t eol; (eol = content.find("\r\n", at)) != std::string::npos; at = eol + 2) {
        const std::string row = content.substr(at, eol + 2 - at);
        const int record = std::atoi(row.c_str() + 15);
        EXPECT_EQ(row, Row(record)) << name << " holds a row that is not whole";
        rows.push_back(record);
    }
    const std::string rest = content.substr(at);
    const bool zeros = rest.find_first_not_of('\0') == std::string::npos;
    const bool torn = Row(rows.empty() ? 1 : rows.back() + 1).starts_with(rest) ||
                      std::string("03/05,09:07:03,").starts_with(rest.substr(0, 15));
    EXPECT_TRUE(zeros || torn) << name << " ends in neither a torn row nor zeros: " << rest;
    return rows;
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

TEST(CrashTest, ACrashAtAnyCallLosesNoRowOlderThanASecondAndIsSaidAfterwards) {
    long calls = 0;
    {
        test::TempDir dir;
        test::CrashingFileCalls count;
        RunUntilTheCrash(count, dir.path());
        calls = count.Calls();
    }
    ASSERT_GT(calls, 50) << "the run's calls, each a crash point";
    int damagedSaid = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("a crash at call " + std::to_string(at));
        test::TempDir dir;
        const auto folder = dir.path() / "run";
        std::filesystem::create_directory(folder);
        test::CrashingFileCalls crashing(at);
        const RunResult run = RunUntilTheCrash(crashing, folder);
        ASSERT_TRUE(crashing.Crashed());
        for (Damage damage : {Damage::FlushedOnly, Damage::TornAtASector, Damage::ZerosToItsSize}) {
            SCOPED_TRACE("damage " + std::to_string(static_cast<int>(damage)));
            const auto after = dir.path() / ("after-" + std::to_string(static_cast<int>(damage)));
            crashing.Leave(folder, after, damage);
            std::set<int> kept;
            const std::vector<std::string> names = LogNames(after);
            std::string newest;
            for (const std::string& name : names) {
                const std::string content = test::ReadFile((after / name).string());
                for (int r : WholeRows(content, name)) kept.insert(r);
                newest = name;
            }
            for (int r = 1; r <= Records; ++r) {
                if (run.written[r] != 0 && run.written[r] + 1000 <= run.crashTick) {
                    EXPECT_TRUE(kept.count(r)) << "record " << r << " is lost";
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
            const bool damaged =
                !newest.empty() &&
                CutShortAfter(test::ReadFile((after / newest).string()), true).has_value();
            if (damaged) {
                ASSERT_EQ(messages.lines.size(), 1u);
                EXPECT_TRUE(messages.lines[0].starts_with("Log " + newest + " was cut short"))
                    << messages.lines[0];
                ++damagedSaid;
            } else {
                EXPECT_TRUE(messages.lines.empty());
            }
        }
    }
    EXPECT_GT(damagedSaid, 0) << "some crashes leave a file cut short";
    std::cout << calls << " crash points, " << damagedSaid << " damaged files named\n";
}

}  // namespace
}  // namespace quenlo
