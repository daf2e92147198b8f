// The log against real files in a temporary directory, with real faults: files deleted, locked by
// other open files and other processes, a full device, a file size limit, a vanished directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32  // the faults of other programs' locks and of file size limits are Linux's
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>

#include "datalog/DataLog.h"
#include "platform/Errors.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/VanishingDirectory.h"

namespace quenlo {
namespace {

using test::ReadFile;
using ::testing::ElementsAre;

// The names a log gets at the fixture clock's starting moment, 5 March 2026, 09:07:03. The second
// applies when the first is already taken within the same second, and a further one would end in
// _3.
constexpr const char* First = "20260305 090703.csv";
constexpr const char* Second = "20260305 090703_2.csv";
constexpr int Columns = 13;

// The log of the program: 13 value columns, each with its own heading.
const std::string& Header() {
    // Built once and kept for the whole run, so the reference handed out stays valid for each
    // fixture that passes it to a log.
    static const std::string header = [] {
        std::vector<std::string> names;
        for (int c = 0; c < Columns; ++c)
            names.push_back(std::string(1, 'C').append(std::to_string(c)));
        // The views point into the strings of names, so names must be complete before this line
        // and must outlive the HeaderLine call.
        const std::vector<std::string_view> headings(names.begin(), names.end());
        return HeaderLine(headings);
    }();
    return header;
}

struct Record {
    // Zeroed by the braces: MakeRecord sets the first value alone, and Row counts on the other
    // twelve being written as 0.0000000.
    std::array<double, Columns> Values{};
    LocalTime Stamp;
};

class DataLogTest : public ::testing::Test {
  protected:
    // The stamp is the clock's time at this call, so a test that wants a later stamp moves the
    // clock before making the record.
    Record MakeRecord(double first) {
        Record r;
        r.Values[0] = first;
        r.Stamp = clock.local;
        return r;
    }
    // The acquisition cycle counts every record the log took.
    void Write(const Record& r) { log.WriteRecord(r.Stamp, r.Values); }
    // Writes a record whose fault, if it is the first of an outage, is thrown; returns whether.
    bool WriteThrows(const Record& r) {
        // Only a Failure counts as the reported fault. An exception of another type passes through
        // and fails the test.
        try {
            Write(r);
            return false;
        } catch (const Failure&) {
            return true;
        }
    }
    // A log folder of its own, by its path, which a test may remove and make again.
    std::filesystem::path UseLogFolder() {
        // Sets the folder in the shared state, not in the log, so it works for a log that already
        // exists, as long as it is called before the file is to be created there.
        const auto folder = dir.path() / "logs";
        std::filesystem::create_directory(folder);
        state.LogFolder = folder.string();
        return folder;
    }
    // The row of MakeRecord(first) stamped at 09:07 and `second` seconds.
    static std::string Row(double first, int second = 3) {
        // Builds the expected text by hand, apart from the code under test. The value is cut to an
        // int, so it suits whole numbers only: Row(-2) holds -2.0000000, but Row(0.5) would hold
        // 0.0000000. A row has 15 fields: date, time and 13 values.
        std::string row = "03/05,09:07:" + std::string(second < 10 ? "0" : "") +
                          std::to_string(second) + "," + std::string(first < 0 ? "-" : "") +
                          std::to_string(static_cast<int>(std::abs(first))) + ".0000000";
        for (int i = 1; i < Columns; ++i) row += ",0.0000000";
        return row + "\r\n";
    }
#ifndef _WIN32
    // Whether this process still has the file open anywhere.
    static bool HeldOpen(const std::string& name) {
        // Linux lists each open descriptor as a link to the full path of its file, so the bare
        // name is made absolute before comparing. This finds a file that still exists: once
        // deleted, its link reads differently.
        const auto target = std::filesystem::absolute(name);
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            // A link that can't be read yields an empty path through the error code instead of
            // throwing, and so doesn't match.
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == target) return true;
        }
        return false;
    }
#endif

    // Members are built in this order and destroyed in reverse: the directory comes first so that
    // it outlasts the log, and the log comes last because it is made from the members above it.
    test::TempDir dir;
    test::FakeClock clock;
    test::MessageRecorder messages;
    LogState state;
    RegionalSettings regional;
    // What a test later changes in state, regional or clock takes effect in this log without
    // making it anew.
    DataLog log{state, regional, Header(), messages, clock};
};

TEST_F(DataLogTest, ALogHoldsAtMostItsRowsAndTheNextRecordBeginsANewOneAsNewLogNowDoes) {
    // The last argument is the row limit, here 3. Seven records therefore fill two files and put
    // one row in a third. The clock stands still, so the names differ by suffix alone, and the
    // third log, still current, has no end message.
    DataLog small{state, regional, Header(), messages, clock, DataLog::DefaultHeldLimit, 3};
    small.NewLog();
    for (int i = 1; i <= 7; ++i) small.WriteRecord(clock.local, MakeRecord(i).Values);
    EXPECT_EQ(test::ReadFile(First), Header() + Row(1) + Row(2) + Row(3));
    EXPECT_EQ(test::ReadFile("20260305 090703_2.csv"), Header() + Row(4) + Row(5) + Row(6));
    EXPECT_EQ(test::ReadFile("20260305 090703_3.csv"), Header() + Row(7));
    EXPECT_THAT(
        messages.lines,
        ElementsAre(std::string("New log started: ") + First, "Current log ended with 3 readings",
                    "New log started: 20260305 090703_2.csv", "Current log ended with 3 readings",
                    "New log started: 20260305 090703_3.csv"));
    EXPECT_EQ(DataLog::RowsPerLog, 1000000) << "a spreadsheet opens 1,048,576 rows";
}

TEST_F(DataLogTest, NewLogCreatesTheFileWithItsHeader) {
    // A leftover count with no log current: NewLog must set it to 0 and must not report an end
    // with 9 readings.
    state.ReadingCount = 9;
    const int reads = clock.localReads;  // the log read the run's start when it was made
    log.NewLog();
    EXPECT_EQ(state.LogFileName, First);
    EXPECT_EQ(state.ReadingCount, 0);
    EXPECT_EQ(ReadFile(First), Header());
    EXPECT_THAT(messages.lines, ElementsAre("New log started: 20260305 090703.csv"));
    // One reading of the local time per new log: with two, the second could turn over between them
    // and the parts of the name could disagree.
    EXPECT_EQ(clock.localReads - reads, 1);
}

TEST_F(DataLogTest, RowsAreAppendedAndNoHandleIsHeldBetweenThem) {
    log.NewLog();
    Write(MakeRecord(1));
#ifndef _WIN32
    // The file must be closed again after each row, not just at the end of the log, so this is
    // checked after the first row and after the second.
    EXPECT_FALSE(HeldOpen(First));
#endif
    Write(MakeRecord(2));
#ifndef _WIN32
    EXPECT_FALSE(HeldOpen(First));
#endif
    EXPECT_EQ(ReadFile(First), Header() + Row(1) + Row(2));
    EXPECT_EQ(state.ReadingCount, 2);
}

TEST_F(DataLogTest, TheSeparatorInForceIsUsedForEachRow) {
    log.NewLog();
    Write(MakeRecord(1));
    // Changed while the log is open: the separator is looked up for each row, so one file can hold
    // both forms.
    regional.DecimalSeparator = ',';
    Write(MakeRecord(2));
    const std::string content = ReadFile(First);
    EXPECT_NE(content.find("03/05,09:07:03,1.0000000,"), std::string::npos);
    // With a decimal comma the values are quoted, since the comma also parts the fields. Unquoted,
    // 2,0000000 would be read as two fields. Date and time need no quotes.
    EXPECT_NE(content.find("03/05,09:07:03,\"2,0000000\",\"0,0000000\""), std::string::npos);
}

TEST_F(DataLogTest, EndMessages) {
    log.NewLog();
    Write(MakeRecord(1));
    log.NewLog();  // while a log is current: its end message comes first
    EXPECT_THAT(messages.lines, ElementsAre("New log started: 20260305 090703.csv",
                                            "Current log ended with 1 readings",
                                            "New log started: 20260305 090703_2.csv"));
    // EndMessage reports the count of the log now current, which is 0 because the second NewLog
    // began counting afresh. The log stays current until Forget.
    log.EndMessage();
    EXPECT_EQ(messages.lines.back(), "Current log ended with 0 readings");
    log.Forget();
    EXPECT_EQ(state.LogFileName, "");
    messages.lines.clear();
    log.NewLog();  // no log current: no end message
    // Just the start line: after Forget the empty file name means there is no log to end.
    EXPECT_EQ(messages.lines.size(), 1u);
}

TEST_F(DataLogTest, NewLogTwiceInOneSecondEmptiesNothing) {
    log.NewLog();
    Write(MakeRecord(1));
    log.NewLog();
    Write(MakeRecord(2));
    EXPECT_EQ(ReadFile(First), Header() + Row(1));
    EXPECT_EQ(ReadFile(Second), Header() + Row(2));
}

TEST_F(DataLogTest, AFileFromAnEarlierRunIsNeverTouched) {
    test::WriteFile(First, "rows of an earlier run\r\n");
    test::WriteFile(Second, "and another\r\n");
    // The suffix climbs to the first free name: the plain one and _2 are taken, so _3 is used, and
    // files that exist are neither emptied nor appended to.
    log.NewLog();
    EXPECT_EQ(state.LogFileName, "20260305 090703_3.csv");
    EXPECT_EQ(ReadFile(First), "rows of an earlier run\r\n");
    EXPECT_EQ(ReadFile(Second), "and another\r\n");
    EXPECT_THAT(messages.lines, ElementsAre("New log started: 20260305 090703_3.csv"));
}

// At the run's first Acquire the newest earlier log (by name: "_10" after "_9", this run's own
// ones passed over) is read; one cut short is said once, and left as it was.
TEST_F(DataLogTest, AnEarlierLogCutShortIsSaidOnceAndLeftAsItIs) {
    // One whole row stamped 09:07:01, then the first 20 characters of the next, which end inside
    // its first value: 03/05,09:07:02,2.000. The message must therefore name 09:07:01, the last
    // row that is complete.
    const std::string cut = Header() + Row(1, 1) + Row(2, 2).substr(0, 20);
    // This one is whole. Sorted as plain text it would come after _10, be taken for the newest,
    // and no message would appear.
    test::WriteFile("20260305 080000_9.csv", Header() + Row(7));
    test::WriteFile("20260305 080000_10.csv", cut);
    // Cut short as well, so reading more than the newest log would show up as a second message.
    test::WriteFile("20260305 070000.csv", Header() + "03/05,07");  // older: not read
    test::WriteFile("notes.csv", "not a log");
    log.NewLog();  // this run's, named after its start: not an earlier one
    log.SayIfEarlierLogCutShort();
    log.SayIfEarlierLogCutShort();
    EXPECT_THAT(messages.lines,
                ElementsAre("New log started: 20260305 090703.csv",
                            "Log 20260305 080000_10.csv was cut short after its row of 03/05 "
                            "09:07:01"));
    EXPECT_EQ(ReadFile("20260305 080000_10.csv"), cut);
}

TEST_F(DataLogTest, AWholeEarlierLogOrNoneSaysNothing) {
    test::WriteFile("20260305 080000.csv", Header() + Row(1));
    log.SayIfEarlierLogCutShort();
    EXPECT_TRUE(messages.lines.empty());
}

TEST_F(DataLogTest, DeletedFileBetweenTwoRecordsStartsANewLogWithTheRecord) {
    log.NewLog();
    Write(MakeRecord(1));
    std::filesystem::remove(First);
    messages.lines.clear();
    // Appending must not recreate a missing file, or the row would land in one without a header.
    // Instead the write fails, the old log is ended with its 1 reading, and a new one is begun.
    // The deleted name is free again, so it is reused without a suffix.
    Write(MakeRecord(2));
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703.csv"));
    EXPECT_EQ(ReadFile(First), Header() + Row(2));
    EXPECT_EQ(state.ReadingCount, 1);
}

#ifndef _WIN32  // the Windows twin has its own: platform/FilesWin32Test.cpp
// A lock another program holds: an open file description lock, a classic POSIX lock (taken in a
// child process, as it belongs to a process), and flock.
enum class Holder { OfdWriteLock, PosixWriteLockInOtherProcess, FlockExclusive };

class LockedFileTest : public DataLogTest, public ::testing::WithParamInterface<Holder> {};

TEST_P(LockedFileTest, AFileLockedAgainstWritingStartsANewLog) {
    log.NewLog();
    Write(MakeRecord(1));
    // Opened for writing too, since a write lock through fcntl needs a writable descriptor. It
    // stays open until the end because closing it would release the lock.
    const int fd = open(First, O_RDWR);
    ASSERT_GE(fd, 0);
    pid_t child = -1;
    // Zeroed, so start and length are 0, which with SEEK_SET covers the whole file however far it
    // grows. An open file description lock also requires the process id field to be 0.
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    switch (GetParam()) {
        case Holder::OfdWriteLock:
            // This lock belongs to the open file, not the process, so it stands against the log's
            // own descriptor even within one process. The same holds for flock below.
            ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &region), 0);
            break;
        case Holder::FlockExclusive:
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
            break;
        case Holder::PosixWriteLockInOtherProcess: {
            int ready[2];
            // The child sends its byte after the locking call, and the parent's read blocks until
            // then, so the log can't write before the lock has been asked for.
            ASSERT_EQ(pipe(ready), 0);
            child = fork();
            if (child == 0) {
                fcntl(fd, F_SETLK, &region);
                (void)!write(ready[1], "x", 1);
                // The lock ends with the process that holds it, so the child must stay alive until
                // the parent kills it.
                pause();
                _exit(0);
            }
            char c;
            ASSERT_EQ(read(ready[0], &c, 1), 1);
            break;
        }
    }
    messages.lines.clear();
    Write(MakeRecord(2));
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703_2.csv"));
    EXPECT_EQ(ReadFile(First), Header() + Row(1));
    EXPECT_EQ(ReadFile(Second), Header() + Row(2));
    EXPECT_EQ(state.ReadingCount, 1);
    // Stays -1 for the two holders that need no child. Killing the child drops its lock, and
    // waitpid collects it so that no zombie remains.
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(Holders, LockedFileTest,
                         ::testing::Values(Holder::OfdWriteLock,
                                           Holder::PosixWriteLockInOtherProcess,
                                           Holder::FlockExclusive));

TEST_F(DataLogTest, AReaderOfTheFileDoesNotStopTheLog) {
    log.NewLog();
    const int fd = open(First, O_RDONLY);
    struct flock region {};
    region.l_type = F_RDLCK;
    region.l_whence = SEEK_SET;
    // A shared lock of both kinds, as a program that just reads might take. Neither may count as a
    // fault: the row goes into the same file and the start message remains the only one.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &region), 0);
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    Write(MakeRecord(1));
    close(fd);
    EXPECT_EQ(ReadFile(First), Header() + Row(1));
    EXPECT_EQ(messages.lines.size(), 1u);
}

TEST_F(DataLogTest, AFullDeviceIsReportedAndTheRowGoesToANewFile) {
    log.NewLog();
    std::filesystem::remove(First);
    // /dev/full can be opened, but each write to it fails for lack of space, so the fault comes at
    // the write and not at the open. The link still occupies the first name, hence the suffix _2.
    std::filesystem::create_symlink("/dev/full", First);
    messages.lines.clear();
    Write(MakeRecord(1));
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 0 readings",
                            "New log started: 20260305 090703_2.csv"));
    EXPECT_EQ(ReadFile(Second), Header() + Row(1));
}

// A file size limit makes the kernel cut a write short, as a full disk does.
class FileSizeLimit {
  public:
    // Without ignoring the signal, the kernel would end the test process at the limit. Ignored,
    // the write past it fails with an error. Only the soft limit is lowered, so the destructor may
    // raise it again. The limit holds for the whole process, so keep the object's scope narrow.
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

TEST_F(DataLogTest, AShortWriteLeavesNoPartialRowAnywhereAndTheRowIsHeld) {
    log.NewLog();
    {
        // A row here is 146 bytes: 15 for date and time, 9 for the first value, 120 for the other
        // twelve with their commas, 2 for the line end. So 40 of them would fit before the write
        // is cut.
        FileSizeLimit limit(Header().size() + 40);  // room for the headers, not for a row
        messages.lines.clear();
        try {
            // Two attempts in one call: the row is cut in the first file, then again in the new
            // one, whose header did fit. Both are brought back to the bare header, the row is held
            // in memory, and the second fault is thrown.
            Write(MakeRecord(1));
            FAIL() << "the second write went through";
        } catch (const FileWriteError& e) {
            EXPECT_STREQ(e.what(), "Cannot write to file 20260305 090703_2.csv");
        }
        EXPECT_THAT(messages.lines,
                    ElementsAre("Error writing to log", "Current log ended with 0 readings",
                                "New log started: 20260305 090703_2.csv",
                                "Readings are held in memory until the log can be written"));
        EXPECT_EQ(ReadFile(First), Header());
        EXPECT_EQ(ReadFile(Second), Header());
        EXPECT_EQ(state.ReadingCount, 0);
        Write(MakeRecord(2));  // the same fault: held, no new file, nothing said
        EXPECT_FALSE(std::filesystem::exists("20260305 090703_3.csv"));
        EXPECT_EQ(messages.lines.size(), 4u);
    }
    // The limit ended with the block above. The message counts 2 held readings, leaving out the
    // row now being written, while ReadingCount takes in all 3.
    Write(MakeRecord(3));  // room again: the held rows go first, in order
    EXPECT_EQ(ReadFile(Second), Header() + Row(1) + Row(2) + Row(3));
    EXPECT_EQ(state.ReadingCount, 3);
    EXPECT_EQ(messages.lines.back(),
              "Logging again: 2 held readings written to 20260305 090703_2.csv");
    EXPECT_EQ(log.HeldRows(), 0u);
}

TEST_F(DataLogTest, AHeaderThatCannotBeWrittenWholeFailsTheCreation) {
    FileSizeLimit limit(50);
    state.ReadingCount = 5;
    // The limit is shorter than the header, so the partly written file must be removed again. The
    // name is already set in the state by then, but the count stays 5: it is reset only once
    // creation succeeds.
    EXPECT_THROW(log.NewLog(), FileCreateError);
    EXPECT_FALSE(std::filesystem::exists(First));
    EXPECT_EQ(state.LogFileName, First);
    EXPECT_EQ(state.ReadingCount, 5);
}

#endif

TEST_F(DataLogTest, ARemovedWorkingDirectoryFailsTheCreation) {
    test::VanishingDirectory folder(state.LogFolder);
    folder.Vanish();
    state.ReadingCount = 5;
    try {
        log.NewLog();
        FAIL() << "created a file in a removed directory";
    } catch (const FileCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file 20260305 090703.csv");
    }
    // The start message is given before the file is created, so it appears even though the
    // creation then throws.
    EXPECT_THAT(messages.lines, ElementsAre("New log started: 20260305 090703.csv"));
    EXPECT_EQ(state.LogFileName, First);
    EXPECT_EQ(state.ReadingCount, 5);
}

TEST_F(DataLogTest, AFolderRemovedAndMadeAgainIsWrittenAgainWithNothingLost) {
    const auto folder = UseLogFolder();
    log.NewLog();
    Write(MakeRecord(1));
    std::filesystem::remove_all(folder);
    messages.lines.clear();
    EXPECT_TRUE(WriteThrows(MakeRecord(2)));  // the first failure of the outage is reported
    for (int r = 3; r <= 50; ++r) EXPECT_FALSE(WriteThrows(MakeRecord(r)));  // and no other
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703.csv",
                            "Readings are held in memory until the log can be written"));
    // Records 2 to 50, 49 in all, the one whose fault was thrown included. The count keeps the 1
    // reading of the log that was lost, as no new file was made.
    EXPECT_EQ(log.HeldRows(), 49u);
    EXPECT_EQ(state.ReadingCount, 1);

    std::filesystem::create_directory(folder);
    clock.local.Second = 30;
    // Creation failed during the outage, so there is no file to go on with: this write makes one,
    // named after the present second, and puts the 49 held rows before its own, giving a count of
    // 50.
    Write(MakeRecord(51));
    std::string rows;
    for (int r = 2; r <= 50; ++r) rows += Row(r);
    rows += Row(51, 30);  // each row keeps its own time stamp
    EXPECT_EQ(ReadFile((folder / "20260305 090730.csv").string()), Header() + rows);
    EXPECT_EQ(state.ReadingCount, 50);
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703.csv",
                            "Readings are held in memory until the log can be written",
                            "New log started: 20260305 090730.csv",
                            "Logging again: 49 held readings written to 20260305 090730.csv"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(DataLogTest, HeldRowsAreBoundedAndTheDroppedAreCounted) {
    DataLog small(state, regional, Header(), messages, clock, 3);
    const auto folder = UseLogFolder();
    small.NewLog();
    std::filesystem::remove_all(folder);
    messages.lines.clear();
    // With room for 3, records 1 to 3 fill the store, 4 pushes out 1, and 5 pushes out 2, leaving
    // 3, 4 and 5.
    for (int r = 1; r <= 5; ++r) {
        try {
            small.WriteRecord(clock.local, MakeRecord(r).Values);
        } catch (const Failure&) {
        }
    }
    EXPECT_EQ(small.HeldRows(), 3u);
    EXPECT_EQ(messages.lines.back(), "3 readings held: from now on the oldest are dropped");
    std::filesystem::create_directory(folder);
    // Record 6 takes its place among the held rows before they are written, which pushes out
    // record 3. Hence 4, 5 and 6 in the file, and a message of 2 held and 3 dropped.
    small.WriteRecord(clock.local, MakeRecord(6).Values);
    EXPECT_EQ(ReadFile((folder / First).string()), Header() + Row(4) + Row(5) + Row(6));
    EXPECT_EQ(
        messages.lines.back(),
        "Logging again: 2 held readings written to 20260305 090703.csv, 3 older ones dropped");
    const auto said = std::count(messages.lines.begin(), messages.lines.end(),
                                 "3 readings held: from now on the oldest are dropped");
    EXPECT_EQ(said, 1);  // once, not once per dropped row
}

TEST_F(DataLogTest, ForgettingTheLogWithRowsHeldSaysSoAndKeepsThemForTheNext) {
    const auto folder = UseLogFolder();
    log.NewLog();
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(WriteThrows(MakeRecord(1)));
    // Plain Write, not WriteThrows: the outage was already reported, so an exception here would
    // fail the test.
    Write(MakeRecord(2));
    log.EndMessage();
    log.Forget();
    EXPECT_EQ(messages.lines.back(), "2 readings held for the next log");
    std::filesystem::create_directory(folder);
    clock.local.Second = 9;
    log.NewLog();
    Write(MakeRecord(3));
    // Held rows outlive Forget and go into the next log ahead of its own first row. They keep the
    // stamp of second 3 though the file is named after second 9.
    EXPECT_EQ(ReadFile((folder / "20260305 090709.csv").string()),
              Header() + Row(1) + Row(2) + Row(3, 9));
    EXPECT_EQ(state.ReadingCount, 3);
}

TEST_F(DataLogTest, AFailedCreationNeverMakesAnotherFileTheCurrentLog) {
    // Every name of this second is taken by someone else's file.
    test::WriteFile(First, "theirs\r\n");
    for (int suffix = 2; suffix <= 9999; ++suffix)
        test::WriteFile(LogFileNameFor(clock.local, suffix), "theirs\r\n");
    // Suffixes end at 9999. With all of them taken, creation gives up and leaves the last name it
    // tried in the state, though that file is not ours.
    EXPECT_THROW(log.NewLog(), FileCreateError);
    EXPECT_EQ(state.LogFileName, "20260305 090703_9999.csv");
    clock.local.Second = 4;
    // The name in the state belongs to an existing file, so appending by name alone would succeed
    // in the wrong one. After a failed creation the next write has to make a new file first.
    Write(MakeRecord(1));  // goes to a file of its own, not into theirs
    EXPECT_EQ(ReadFile("20260305 090703_9999.csv"), "theirs\r\n");
    EXPECT_EQ(ReadFile("20260305 090704.csv"), Header() + Row(1, 4));
}

TEST_F(DataLogTest, AFileMadeUnderAFailedNameMeanwhileIsNotWrittenInto) {
    const auto folder = UseLogFolder();
    std::filesystem::remove_all(folder);
    EXPECT_THROW(log.NewLog(), FileCreateError);
    std::filesystem::create_directory(folder);
    test::WriteFile((folder / First).string(), "theirs\r\n");  // another program's, same name
    // The failed name now exists and could be written to, but this log didn't create it. The write
    // must look for a free name again, and in the same second that is _2.
    Write(MakeRecord(1));
    EXPECT_EQ(ReadFile((folder / First).string()), "theirs\r\n");
    EXPECT_EQ(ReadFile((folder / Second).string()), Header() + Row(1));
}

#ifndef _WIN32  // read back with the lab's own tool, Python
TEST_F(DataLogTest, WithACommaSeparatorEveryRowKeepsFifteenFields) {
    regional.DecimalSeparator = ',';
    log.NewLog();
    // Chosen for the seven decimals: 0.00390625 lies exactly halfway and is expected to round away
    // from zero to 0.0039063, and -0.00000006 rounds to -0.0000001, which Python prints as -1e-07.
    const double values[] = {-0.5, 1234.5, 0.00390625, -0.00000006, 1.5e20, 0};
    for (double v : values) Write(MakeRecord(v));
    // Python's csv module is what a lab engineer's scripts read these files with.
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline='')))\n"
        "assert len(rows)==7,len(rows)\n"
        "assert all(len(r)==15 for r in rows),[len(r) for r in rows]\n"
        "print(' '.join(repr(float(r[2].replace(',','.'))) for r in rows[1:]))\n";
    // The script expects 7 rows, the header and six records, and takes field 2 because date and
    // time come before the first value. An empty newline setting leaves the line ends to the csv
    // module.
    test::WriteFile("check.py", script);
    // The log's name contains a space, so it is quoted for the shell.
    FILE* p = popen(("python3 check.py '" + state.LogFileName + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[512] = {};
    const size_t n = fread(out, 1, sizeof out - 1, p);
    // A failed assert in the script makes Python exit with a nonzero status, which shows here. The
    // text itself is compared below.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(std::string(out, n), "-0.5 1234.5 0.0039063 -1e-07 1.5e+20 0.0\n");
}

#endif

}  // namespace
}  // namespace quenlo
