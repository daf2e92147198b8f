// Every file fault the system can give the log, made through the file calls' table on real
// files: disks that fill, quotas, access denied, network shares that drop and come back, other
// programs that hold the file for an instant or for good, interrupted calls, short writes and a
// cut-back that fails. One table a platform, one check for all: whatever the fault, no partial row
// is left in any file, every record reaches a log once and in order, and the operator reads
// exactly the lines and reports of the case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "datalog/DataLog.h"
#include "support/FailingFileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using test::Call;
using test::Fault;
using Condition = DataLog::Condition;

constexpr const char* First = "20260305 090703.csv";
constexpr const char* Second = "20260305 090703_2.csv";
constexpr const char* Third = "20260305 090703_3.csv";
const std::string Header = "\"Date\",\"Time\",\"V\"\r\n";

// Records 1 and 2 go in before the fault, 3 to 5 while it lasts, 6 to 8 after it (unless a case
// says otherwise).
constexpr int Records = 8;
constexpr int FaultFrom = 3;
constexpr int FaultTo = 5;

std::string Row(int record) {
    return "03/05,09:07:03," + std::to_string(record) + ".0000000\r\n";
}

// What the operator reads of each kind of fault.
const std::vector<std::string> Nothing;
// The file could not take one row; a new log took it.
const std::vector<std::string> NewLogTookIt = {"Error writing to log",
                                               "Current log ended with 2 readings",
                                               std::string("New log started: ") + Second};
// No file could take rows while the fault lasted; they were held and went into the first log
// that could be made after it.
const std::vector<std::string> HeldUntilBack = {
    "Error writing to log",
    "Current log ended with 2 readings",
    std::string("New log started: ") + Second,
    "Readings are held in memory until the log can be written",
    std::string("New log started: ") + Second,
    std::string("Logging again: 3 held readings written to ") + Second};
// New Log Now could not make its file, nor could the record after it, until the fault ended.
const std::vector<std::string> NewLogNowHeldUntilBack = {
    "Current log ended with 2 readings",
    std::string("New log started: ") + Second,
    "Error writing to log",
    "Current log ended with 2 readings",
    std::string("New log started: ") + Second,
    "Readings are held in memory until the log can be written",
    std::string("New log started: ") + Second,
    std::string("Logging again: 3 held readings written to ") + Second};

// More than a write's worth of rows held (1,203); when the fault ends, the first file made
// takes one write of 1,000 and then cannot be opened, so a third takes the rest. The second is
// said when it takes its rows, and its end when it is left; "Logging again" counts every held
// row written to both.
const std::vector<std::string> HeldInTwoFiles = {
    "Error writing to log",
    "Current log ended with 2 readings",
    std::string("New log started: ") + Second,
    "Readings are held in memory until the log can be written",
    std::string("New log started: ") + Second,
    "Current log ended with 1000 readings",
    std::string("New log started: ") + Third,
    std::string("Logging again: 1204 held readings written to ") + Third};

// New Log Now on a file system without locks: its file is made and written all the same.
const std::vector<std::string> NoLocksHere = {
    "Current log ended with 2 readings", std::string("New log started: ") + Second,
    "The log folder's file system has no locks: other programs are not kept from the log"};

const std::vector<std::string> NoReport;
const std::vector<std::string> CannotCreateSecond = {std::string("Cannot create file ") + Second};
const std::vector<std::string> CannotCreateSecondTwice = {
    std::string("Cannot create file ") + Second, std::string("Cannot create file ") + Second};

struct Case {
    const char* guards;
    std::vector<Fault> faults;  // armed from record 3 to record 5
    bool newLogNow;             // New Log Now before record 3
    Condition during;           // the log's condition after record 5
    const std::vector<std::string>& lines;
    const std::vector<std::string>& reports;
    int files;
    int records = Records;
    int faultTo = FaultTo;
    std::vector<Fault> after = {};  // armed when the fault ends
    uint32_t stepMs = 0;  // the clock's step between records: with 1000, every row flushed
};

#ifdef _WIN32
const Case Cases[] = {
    {"ERROR_DISK_FULL on every write while it lasts, the new file's header too",
     {{Call::Write, ERROR_DISK_FULL}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"1,203 rows held; the disk takes one batch of them, then the file cannot be opened",
     {{Call::Write, ERROR_DISK_FULL}},
     false,
     Condition::HeldNoFile,
     HeldInTwoFiles,
     CannotCreateSecond,
     3,
     1207,
     1205,
     // The second file's header and the first batch go through; the second batch fails.
     {{.call = Call::Write, .error = ERROR_DISK_FULL, .after = 2, .times = 1},
      {.call = Call::Open,
       .error = ERROR_NETNAME_DELETED,
       .after = 2,
       .times = 1,
       .file = Second}}},
    {"1,203 rows held; the disk takes one batch of them, then the next one's flush fails",
     {{Call::Write, ERROR_DISK_FULL}},
     false,
     Condition::HeldNoFile,
     HeldInTwoFiles,
     CannotCreateSecond,
     3,
     1207,
     1205,
     // The second file's header and the first batch are flushed; the second batch's flush
     // fails: the file is left with the batch it holds for sure, and said.
     {{.call = Call::Sync,
       .error = ERROR_IO_DEVICE,
       .after = 2,
       .times = 1,
       .file = Second,
       .drops = true}}},
    {"the flush of a row fails once: a failed write, cut back, and a new log takes the row",
     {{.call = Call::Sync, .error = ERROR_IO_DEVICE, .times = 1}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2,
     Records,
     FaultTo,
     {},
     1000},
    {"ERROR_HANDLE_DISK_FULL once, part of the row written: cut back, a new log takes it",
     {{.call = Call::Write, .error = ERROR_HANDLE_DISK_FULL, .times = 1, .bytes = 9}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"ERROR_DISK_FULL on the create of New Log Now",
     {{Call::Create, ERROR_DISK_FULL}},
     true,
     Condition::HeldNoFile,
     NewLogNowHeldUntilBack,
     CannotCreateSecondTwice,
     2},
    {"a short write that reports success",
     {{.call = Call::Write, .error = 0, .times = 1, .bytes = 9}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"ERROR_NOT_ENOUGH_QUOTA on every write while it lasts",
     {{Call::Write, ERROR_NOT_ENOUGH_QUOTA}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"ERROR_ACCESS_DENIED on the create of New Log Now",
     {{Call::Create, ERROR_ACCESS_DENIED}},
     true,
     Condition::HeldNoFile,
     NewLogNowHeldUntilBack,
     CannotCreateSecondTwice,
     2},
    {"ERROR_ACCESS_DENIED on the append to the current log",
     {{.call = Call::Open, .error = ERROR_ACCESS_DENIED, .file = First}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"the share drops with ERROR_NETNAME_DELETED and comes back",
     {{Call::Open, ERROR_NETNAME_DELETED},
      {Call::Create, ERROR_NETNAME_DELETED},
      {Call::Write, ERROR_NETNAME_DELETED}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"the share drops with ERROR_BAD_NETPATH and comes back",
     {{Call::Open, ERROR_BAD_NETPATH}, {Call::Create, ERROR_BAD_NETPATH}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"the share drops with ERROR_UNEXP_NET_ERR and comes back",
     {{Call::Open, ERROR_UNEXP_NET_ERR},
      {Call::Create, ERROR_UNEXP_NET_ERR},
      {Call::Write, ERROR_UNEXP_NET_ERR}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"a virus scanner holds the log for 10 ms: waited out, no new log",
     {{.call = Call::Open, .error = ERROR_SHARING_VIOLATION, .forMs = 10, .file = First}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"a lock violation for 10 ms: the same",
     {{.call = Call::Open, .error = ERROR_LOCK_VIOLATION, .forMs = 10, .file = First}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"a program keeps the log open without sharing: a new log",
     {{.call = Call::Open, .error = ERROR_SHARING_VIOLATION, .file = First}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"the cut-back of a partial row fails once: it is made again at once",
     {{.call = Call::Write, .error = ERROR_DISK_FULL, .times = 1, .bytes = 9},
      {.call = Call::Truncate, .error = ERROR_DISK_FULL, .times = 1}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"the cut-back fails while the fault lasts: the file takes no row until it is made",
     {{.call = Call::Write, .error = ERROR_NETNAME_DELETED, .times = 1, .bytes = 9},
      {Call::Truncate, ERROR_NETNAME_DELETED}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
};
#else
const Case Cases[] = {
    {"ENOSPC on every write while it lasts, the new file's header too",
     {{Call::Write, ENOSPC}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"1,203 rows held; the disk takes one batch of them, then the file cannot be opened",
     {{Call::Write, ENOSPC}},
     false,
     Condition::HeldNoFile,
     HeldInTwoFiles,
     CannotCreateSecond,
     3,
     1207,
     1205,
     // The headers written to an unnamed file for each name tried (the first name, which is
     // taken, and the second), then the first batch go through; the second batch fails.
     {{.call = Call::Write, .error = ENOSPC, .after = 3, .times = 1},
      {.call = Call::Open, .error = EIO, .after = 2, .times = 1, .file = Second}}},
    {"1,203 rows held; the disk takes one batch of them, then the next one's flush fails",
     {{Call::Write, ENOSPC}},
     false,
     Condition::HeldNoFile,
     HeldInTwoFiles,
     CannotCreateSecond,
     3,
     1207,
     1205,
     // The first batch is flushed (the header was, while the file had no name); the second
     // batch's flush fails: the file is left with the batch it holds for sure, and said.
     {{.call = Call::Sync, .error = EIO, .after = 1, .times = 1, .file = Second, .drops = true}}},
    {"ENOSPC on the create of New Log Now",
     {{Call::Create, ENOSPC}},
     true,
     Condition::HeldNoFile,
     NewLogNowHeldUntilBack,
     CannotCreateSecondTwice,
     2},
    {"EDQUOT on every write while it lasts",
     {{Call::Write, EDQUOT}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"EDQUOT on the create of New Log Now",
     {{Call::Create, EDQUOT}},
     true,
     Condition::HeldNoFile,
     NewLogNowHeldUntilBack,
     CannotCreateSecondTwice,
     2},
    {"EIO on the append's open of the current log",
     {{.call = Call::Open, .error = EIO, .file = First}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"EIO on the fdatasync of a row: a failed write, cut back, and a new log takes the row",
     {{.call = Call::Sync, .error = EIO, .times = 1}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2,
     Records,
     FaultTo,
     {},
     1000},
    {"EIO on one write: a new log takes the row",
     {{.call = Call::Write, .error = EIO, .times = 1}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"EACCES on the create of New Log Now",
     {{Call::Create, EACCES}},
     true,
     Condition::HeldNoFile,
     NewLogNowHeldUntilBack,
     CannotCreateSecondTwice,
     2},
    {"EACCES on the append's open of the current log",
     {{.call = Call::Open, .error = EACCES, .file = First}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"a network file system's ESTALE on every call while it lasts",
     {{Call::Open, ESTALE}, {Call::Create, ESTALE}, {Call::Write, ESTALE}},
     false,
     Condition::HeldNoFile,
     HeldUntilBack,
     CannotCreateSecond,
     2},
    {"EINTR on the open: made again at once",
     {{.call = Call::Open, .error = EINTR, .times = 1}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"EINTR on the write: made again at once",
     {{.call = Call::Write, .error = EINTR, .times = 1}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"a short write: cut back, a new log takes the row",
     {{.call = Call::Write, .error = 0, .times = 1, .bytes = 9}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"a file system without locks (ENOLCK on every lock): written without them, said once",
     {{Call::OfdLock, ENOLCK}, {Call::Flock, ENOLCK}},
     true,
     Condition::Logging,
     NoLocksHere,
     NoReport,
     2},
    {"another program's lock (fcntl) for 10 ms: waited out, no new log",
     {{.call = Call::OfdLock, .error = EAGAIN, .forMs = 10, .file = First}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"another program's flock for 10 ms: the same",
     {{.call = Call::Flock, .error = EWOULDBLOCK, .forMs = 10, .file = First}},
     false,
     Condition::Logging,
     Nothing,
     NoReport,
     1},
    {"another program keeps the log locked: a new log",
     {{.call = Call::OfdLock, .error = EACCES, .file = First}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"the cut-back of a partial row fails once: it is made again at once",
     {{.call = Call::Write, .error = 0, .times = 1, .bytes = 9},
      {.call = Call::Truncate, .error = EIO, .times = 1}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
    {"the cut-back fails while the fault lasts: the file takes no row until it is made",
     {{.call = Call::Write, .error = 0, .times = 1, .bytes = 9}, {Call::Truncate, EIO}},
     false,
     Condition::Logging,
     NewLogTookIt,
     NoReport,
     2},
};
#endif

// A data log over a table of file calls that fails on purpose, in the folder the test runs in.
struct TableLog {
    test::FakeClock clock;
    test::MessageRecorder messages;
    test::FailingFileCalls calls;
    LogState state;
    RegionalSettings regional;
    DataLog log{
        state, regional, Header, messages, clock, DataLog::DefaultHeldLimit, DataLog::RowsPerLog,
        calls};
};

// The log files of the folder in the order they were begun, each as its data rows; a file
// whose rest is not whole rows of ours fails the test.
// `lostAsZeros`: rows that a failed flush lost read as zeros, and are left out.
std::vector<std::vector<int>> RowsOfEachFile(const std::filesystem::path& folder, int records,
                                             bool lostAsZeros = false) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;  // "_10" after "_9"
    });
    std::vector<std::vector<int>> files;
    for (const std::string& name : names) {
        std::string content = test::ReadFile((folder / name).string());
        if (lostAsZeros) std::erase(content, '\0');
        EXPECT_EQ(content.substr(0, Header.size()), Header) << name;
        std::vector<int> rows;
        size_t at = Header.size();
        while (at < content.size()) {
            const size_t end = content.find("\r\n", at);
            const std::string row =
                content.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
            const std::string prefix = "03/05,09:07:03,";
            int record = 0;
            if (row.starts_with(prefix)) record = std::atoi(row.c_str() + prefix.size());
            if (record < 1 || record > records || row != Row(record)) record = 0;
            EXPECT_NE(record, 0) << name << " holds a partial or foreign row: " << row;
            rows.push_back(record);
            if (end == std::string::npos) break;
            at = end + 2;
        }
        files.push_back(rows);
    }
    return files;
}

TEST(FileFaultsTest, EveryFaultLosesNothingLeavesNoPartialRowAndIsSaidAsItShould) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.guards);
        test::TempDir dir;
        TableLog table;
        auto& [clock, messages, calls, state, regional, log] = table;
        state.LogFolder = dir.path().string();
        std::vector<std::string> reports;
        const auto reported = [&](const auto& step) {
            try {
                step();
            } catch (const Failure& e) {
                reports.push_back(e.what());
            }
        };
        log.NewLog();
        messages.lines.clear();
        for (int record = 1; record <= c.records; ++record) {
            if (record == FaultFrom) {
                for (const Fault& f : c.faults) calls.Arm(f);
                if (c.newLogNow) reported([&] { log.NewLog(); });
            }
            if (record == c.faultTo + 1) {
                EXPECT_EQ(log.CurrentCondition(), c.during);
                calls.Clear();
                for (const Fault& f : c.after) calls.Arm(f);
            }
            const std::array<double, 1> values{static_cast<double>(record)};
            clock.tick += c.stepMs;
            reported([&] { log.WriteRecord(clock.local, values); });
        }
        EXPECT_EQ(messages.lines, c.lines);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(log.CurrentCondition(), Condition::Logging);
        EXPECT_EQ(log.HeldRows(), 0u);

        const auto files = RowsOfEachFile(dir.path(), c.records);
        EXPECT_EQ(files.size(), static_cast<size_t>(c.files));
        std::vector<int> all;
        for (const auto& rows : files) all.insert(all.end(), rows.begin(), rows.end());
        std::vector<int> expected(static_cast<size_t>(c.records));
        for (int r = 0; r < c.records; ++r) expected[static_cast<size_t>(r)] = r + 1;
        EXPECT_EQ(all, expected) << "every record once and in order";
        const int lastRows = files.empty() ? 0 : static_cast<int>(files.back().size());
        EXPECT_EQ(state.ReadingCount, lastRows);
    }
}

// The bound of the wait for a brief hold: 50 ms in all, and what outlasts it is a locked file.
TEST(FileFaultsTest, ABriefHoldIsWaitedOutForFiftyMillisecondsAtTheMost) {
    struct Hold {
        unsigned ms;
        bool appended;
    } holds[] = {{1, true}, {10, true}, {50, true}, {51, false}, {1000, false}};
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.ms);
        test::TempDir dir;
        test::FailingFileCalls calls;
        ASSERT_TRUE(CreateNewFile("", "a.csv", Header, calls));
#ifdef _WIN32
        calls.Arm({.call = Call::Open, .error = ERROR_SHARING_VIOLATION, .forMs = h.ms});
#else
        calls.Arm({.call = Call::Flock, .error = EWOULDBLOCK, .forMs = h.ms});
#endif
        bool appended = true;
        try {
            AppendToFile("", "a.csv", Row(1), calls);
        } catch (const FileOpenError&) {
            appended = false;
        }
        EXPECT_EQ(appended, h.appended);
        EXPECT_EQ(test::ReadFile("a.csv"), appended ? Header + Row(1) : Header);
        EXPECT_GE(calls.SleptMs(), std::min(h.ms, 50u));
        EXPECT_LE(calls.SleptMs(), 50u);
    }
}

// When rows are made durable: at every chance (each tick of the timer, record or not) the rows
// not yet flushed are, when the oldest would otherwise be a second old by the next tick, as the
// timer's jitter allows. The ticks of each case are worked out by hand from the records' times.
TEST(FileFaultsTest, ARowIsDurableWithinASecondWhetherOrNotRecordsCome) {
    struct Rate {
        const char* guards;
        uint32_t intervalMs;
        int ticks;
        int recordsUntil;        // ticks 1 to this one complete a record; later ones none
        uint32_t gapBefore = 0;  // before tick recordsUntil + 1: a computer that did not tick
        std::vector<int> flushedAt;
        int atStop = 0;  // Stop's flush of rows written since the last one
    } rates[] = {
        {"0.1 s: at the tenth row, 0.9 s after the first", 100, 30, 30, 0, {10, 20, 30}},
        {"0.1 s, stopped after half a second's rows", 100, 25, 25, 0, {10, 20}, 1},
        {"0.5 s: every second row", 500, 6, 6, 0, {2, 4, 6}},
        {"1 s: every row", 1000, 3, 3, 0, {1, 2, 3}},
        {"0.96 s: every row, the next tick being too late", 960, 3, 3, 0, {1, 2, 3}},
        {"0.94 s: every second row", 940, 4, 4, 0, {2, 4}},
        {"the board stalls after 5 rows at 0.1 s: the tick 0.9 s after the first row",
         100,
         20,
         5,
         0,
         {10}},
        {"a computer that does not tick for 2 s: the first tick after it", 100, 6, 5, 2000, {6}},
    };
    for (const Rate& r : rates) {
        SCOPED_TRACE(r.guards);
        test::TempDir dir;
        TableLog table;
        auto& [clock, messages, calls, state, regional, log] = table;
        log.FlushChancesEvery(r.intervalMs);
        log.NewLog();
        std::vector<int> flushedAt;
        int synced = calls.Synced(First);
        for (int tick = 1; tick <= r.ticks; ++tick) {
            clock.tick += r.intervalMs + (tick == r.recordsUntil + 1 ? r.gapBefore : 0);
            if (tick <= r.recordsUntil) {
                const std::array<double, 1> values{static_cast<double>(tick)};
                log.WriteRecord(clock.local, values);
            }
            log.FlushIfDue();
            if (calls.Synced(First) > synced) flushedAt.push_back(tick);
            synced = calls.Synced(First);
        }
        EXPECT_EQ(flushedAt, r.flushedAt);
        log.FlushNow();  // Stop
        log.EndMessage();
        log.Forget();
        EXPECT_EQ(calls.Synced(First) - synced, r.atStop);
        std::string rows;
        for (int record = 1; record <= r.recordsUntil; ++record) rows += Row(record);
        EXPECT_EQ(test::ReadFile(First), Header + rows);
    }
}

// A flush that fails is a failed write of every row since the last good one, wherever it comes:
// the rows go again into a new log, said once with their count. The table's failed flush drops
// what the file took since its last good one, as Linux may after an EIO; where it keeps them, they
// are in both files, never in none. At 0.1 s, a tick every 100 ms; Stop at the end.
TEST(FileFaultsTest, AFailedFlushWritesEveryRowSinceTheLastGoodOneAgain) {
#ifdef _WIN32
    constexpr int Error = ERROR_IO_DEVICE;
    constexpr int HeaderFlushes = 1;
#else
    constexpr int Error = EIO;
    constexpr int HeaderFlushes = 0;
#endif
    const auto ended = [](int n) {
        return "Current log ended with " + std::to_string(n) + " readings";
    };
    const auto again = [](int n) {
        return "Error writing to log: " + std::to_string(n) +
               " readings written again to the new log";
    };
    const std::string second = std::string("New log started: ") + Second;
    const auto span = [](int from, int to) {
        std::vector<int> rows;
        for (int r = from; r <= to; ++r) rows.push_back(r);
        return rows;
    };
    std::vector<int> oneToFive = span(1, 5), oneToEight = span(1, 8);
    std::vector<int> stalled = span(1, 5);
    for (int r = 15; r <= 20; ++r) stalled.push_back(r);
    struct FlushCase {
        const char* guards;
        int ticks;
        int recordsUntil;    // ticks 1 to this complete a record ...
        int recordsAgainAt;  // ... and this one to the last again (0: none)
        int newLogNowAt;     // New Log Now before this tick's record (0: none)
        int armAt;           // the fault armed before this tick; after the last: before Stop
        bool drops;
        std::vector<std::string> lines;
        std::vector<std::vector<int>> files;
        std::vector<Fault> more = {};  // armed with it
        size_t held = 0;               // rows held at the end
    } cases[] = {
        {"the tenth row's flush fails, dropping the nine before it",
         25,
         25,
         0,
         0,
         1,
         true,
         {again(9), ended(0), second, ended(25)},
         {{}, span(1, 25)}},
        {"the same, the file keeping them: in both files",
         25,
         25,
         0,
         0,
         1,
         false,
         {again(9), ended(0), second, ended(25)},
         {span(1, 9), span(1, 25)}},
        {"a tick's flush fails while the board stalls",
         20,
         5,
         15,
         0,
         1,
         true,
         {again(5), ended(0), second, ended(11)},
         {{}, stalled}},
        {"New Log Now's flush fails",
         8,
         8,
         0,
         6,
         6,
         true,
         {again(5), ended(0), second, ended(8)},
         {{}, oneToEight}},
        {"Stop's flush fails",
         5,
         5,
         0,
         0,
         6,
         true,
         {again(5), ended(0), second, ended(5)},
         {{}, oneToFive}},
        {"Stop's flush fails, and the new log's too: the rows are held, and said",
         5,
         5,
         0,
         0,
         6,
         true,
         {again(5), ended(0), second, "Readings are held in memory until the log can be written",
          ended(0), "5 readings held for the next log"},
         {{}, {}},
         // The new log's header is flushed at its creation (on Linux while it has no name yet).
         {{.call = Call::Sync,
           .error = Error,
           .after = HeaderFlushes,
           .times = 1,
           .file = Second,
           .drops = true}},
         5},
    };
    for (const FlushCase& c : cases) {
        SCOPED_TRACE(c.guards);
        test::TempDir dir;
        TableLog table;
        auto& [clock, messages, calls, state, regional, log] = table;
        log.FlushChancesEvery(100);
        log.NewLog();
        messages.lines.clear();
        const Fault fault{
            .call = Call::Sync, .error = Error, .times = 1, .file = First, .drops = c.drops};
        auto arm = [&] {
            calls.Arm(fault);
            for (const Fault& f : c.more) calls.Arm(f);
        };
        for (int tick = 1; tick <= c.ticks; ++tick) {
            clock.tick += 100;
            if (tick == c.armAt) arm();
            if (tick == c.newLogNowAt) log.NewLog();
            const bool record =
                tick <= c.recordsUntil || (c.recordsAgainAt > 0 && tick >= c.recordsAgainAt);
            const std::array<double, 1> values{static_cast<double>(tick)};
            if (record) log.WriteRecord(clock.local, values);
            log.FlushIfDue();
        }
        if (c.armAt > c.ticks) arm();
        log.FlushNow();  // Stop
        log.EndMessage();
        log.Forget();
        EXPECT_EQ(messages.lines, c.lines);
        EXPECT_EQ(RowsOfEachFile(dir.path(), c.ticks, c.drops), c.files);
        EXPECT_EQ(log.HeldRows(), c.held);
    }
}

// A new file is durable with its header before it has its name: a header whose flush fails is no
// file at all, and the next try makes it.
TEST(FileFaultsTest, ANewFileWhoseHeaderCannotBeMadeDurableIsNotMade) {
    test::TempDir dir;
    test::FailingFileCalls calls;
#ifdef _WIN32
    calls.Arm({.call = Call::Sync, .error = ERROR_IO_DEVICE, .times = 1});
#else
    calls.Arm({.call = Call::Sync, .error = EIO, .times = 1});
#endif
    EXPECT_THROW(CreateNewFile("", "a.csv", Header, calls), FileCreateError);
    EXPECT_FALSE(std::filesystem::exists("a.csv"));
    EXPECT_TRUE(CreateNewFile("", "a.csv", Header, calls));
    EXPECT_EQ(test::ReadFile("a.csv"), Header);
}

}  // namespace
}  // namespace quenlo
