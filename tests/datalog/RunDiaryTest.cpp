// The run's diary against real files in a temporary directory: its bytes, the name it takes
// beside a file of the same name, when it flushes (the boundary, one before, one past), and every
// fault a file can have (it cannot be created, a full disk, a short write, a failed flush, the
// file deleted or locked by another open file, a real full device), each judged by the exact
// bytes of every file and the exact lines the operator reads: a fault said once when it begins and
// once when the diary is written again, and the diary telling of its gap itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datalog/RunDiary.h"
#include "support/FailingFileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/SmallTmpfs.h"
#endif

namespace quenlo {
namespace {

using test::Call;
using test::Fault;
using test::ReadFile;
using ::testing::ElementsAre;

#ifdef _WIN32
// The codes that the injected faults report, in the platform's own numbering, so that one table of
// faults serves both systems.
constexpr int DiskFull = ERROR_DISK_FULL;
constexpr int Denied = ERROR_ACCESS_DENIED;
constexpr int DeviceError = ERROR_IO_DEVICE;
#else
constexpr int DiskFull = ENOSPC;
constexpr int Denied = EACCES;
constexpr int DeviceError = EIO;
#endif

// The fake clock's moment, as the names and the rows spell it.
const std::string First = "20260305 090703 events.csv";
const std::string Second = "20260305 090703_2 events.csv";
// The three bytes in front are the UTF-8 byte order mark. They belong to the header, so a file
// made anew has to carry them again.
const std::string Header = "\xEF\xBB\xBF\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n";

// Channel and Value are empty for a note, hence the three commas in a row. The time is fixed: the
// tests move the clock's tick, not its local time.
std::string NoteRow(int n) {
    return "2026-03-05,09:07:03,Note,,,\"note " + std::to_string(n) + "\"\r\n";
}
// Puts the text between quotes as it is, so it suits texts without a double quote, which would
// have to be doubled.
std::string MessageRow(const std::string& text) {
    return "2026-03-05,09:07:03,Message,,,\"" + text + "\"\r\n";
}
// The operator's line when a fault begins. The same text is expected in the diary as a Message
// row, so many tests use it in both places.
std::string Cannot(const std::string& name, const std::string& reason) {
    return "Cannot write the run's diary " + name + ": " + reason +
           "; its lines are kept until it can";
}
std::string Again(const std::string& name) {
    return "The run's diary is written again: " + name;
}

// Holds what a diary is built from. The diary is declared last and so is destroyed first, while
// the clock, the recorder and the file calls it was given still exist.
class RunDiaryTest : public ::testing::Test {
  protected:
    // Builds the diary inside the optional, so a test can change the regional settings or choose
    // the limit of held rows before it exists.
    RunDiary& Make(size_t held = RunDiary::DefaultHeldLimit, std::string folder = "") {
        diary.emplace(std::move(folder), regional, messages, clock, held, calls);
        return *diary;
    }
    DiaryEvent Note(int n) {
        return {clock.local, DiaryKind::Note, "", std::nullopt, "note " + std::to_string(n)};
    }
    // Maps each file name to its full bytes. Comparing the whole map also catches a file that
    // should not be there.
    std::map<std::string, std::string> Files(const std::filesystem::path& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadFile(entry.path().string());
        return files;
    }

    test::TempDir dir;
    test::FakeClock clock;
    test::MessageRecorder messages;
    RegionalSettings regional;
    test::FailingFileCalls calls;
    std::optional<RunDiary> diary;
};

TEST_F(RunDiaryTest, WritesItsHeaderAndEveryKindOfRowAsTheyAre) {
    // Set before the diary is made; the alarm's 12.5 then has to appear as "12,5000000", in quotes
    // because of its comma.
    regional.DecimalSeparator = ',';
    RunDiary& d = Make();
    d.Begin();
    EXPECT_EQ(d.FileName(), First);
    EXPECT_EQ(ReadFile(First), Header) << "the header at once";
    std::string longNote(10000, 'x');
    d.Add({clock.local, DiaryKind::Message, "", std::nullopt, "Acquisition started"});
    d.Add({clock.local, DiaryKind::Alarm, "AIM3", 12.5, "AIM3 above 10"});
    // Tabs and line breaks stay as they are inside the quoted field, while each double quote is
    // doubled.
    d.Add({clock.local, DiaryKind::Note, "", std::nullopt, "a\tb \"q\", c\r\nd\ne\rf"});
    // The length is given because a plain literal would end at the NUL. In the file the NUL
    // becomes a blank.
    d.Add({clock.local, DiaryKind::Note, "", std::nullopt, std::string("nul\0here", 8)});
    d.Add({clock.local, DiaryKind::Note, "", std::nullopt, longNote});
    EXPECT_EQ(ReadFile(First), Header +
                                   "2026-03-05,09:07:03,Message,,,\"Acquisition started\"\r\n"
                                   "2026-03-05,09:07:03,Alarm,AIM3,\"12,5000000\",\"AIM3 above "
                                   "10\"\r\n"
                                   "2026-03-05,09:07:03,Note,,,\"a\tb \"\"q\"\", c\r\nd\ne\rf\"\r\n"
                                   "2026-03-05,09:07:03,Note,,,\"nul here\"\r\n"
                                   "2026-03-05,09:07:03,Note,,,\"" +
                                   longNote + "\"\r\n");
    EXPECT_TRUE(messages.lines.empty());
    EXPECT_EQ(d.HeldRows(), 0u);
}

TEST_F(RunDiaryTest, AFileOfItsNameIsNeverOpenedButTheNextSuffixTaken) {
    // Stands for a file the diary did not make; its bytes must be the same at the end.
    test::WriteFile(First, "someone's");
    RunDiary& d = Make();
    d.Begin();
    d.Add(Note(1));
    EXPECT_EQ(d.FileName(), Second);
    EXPECT_EQ(ReadFile(First), "someone's");
    EXPECT_EQ(ReadFile(Second), Header + NoteRow(1));
}

TEST_F(RunDiaryTest, EventsBeforeItsBeginningGoInFirst) {
    RunDiary& d = Make();
    d.Add(Note(1));
    d.Add(Note(2));
    // An event alone creates no file: rows are held in memory until Begin.
    EXPECT_FALSE(std::filesystem::exists(First));
    EXPECT_EQ(d.HeldRows(), 2u);
    d.Begin();
    EXPECT_EQ(ReadFile(First), Header + NoteRow(1) + NoteRow(2));
    EXPECT_EQ(d.HeldRows(), 0u);
    EXPECT_TRUE(messages.lines.empty());
}

// At 0.1 s a row made at tick 1000 is flushed at the first chance from which the next (100 ms
// on, 50 ms of jitter more) would find it a second old: 850 ms after it.
TEST_F(RunDiaryTest, ARowIsFlushedAtTheChanceThatCouldNotWaitAndNotBefore) {
    // A chance 849 ms after the row can wait, since the next comes by 849 + 100 + 50 = 999 ms; at
    // 850 ms the sum is 1000 and the flush is due.
    struct Case {
        uint32_t after;
        bool flushed;
    };
    for (const Case c : {Case{849, false}, Case{850, true}, Case{851, true}}) {
        SCOPED_TRACE(c.after);
        test::TempDir here;
        test::FailingFileCalls counted;
        clock.tick = 1000;
        RunDiary d("", regional, messages, clock, RunDiary::DefaultHeldLimit, counted);
        d.FlushChancesEvery(100);
        d.Begin();
        // Flushes made by Begin itself are counted out here, so the checks below see just those of
        // the row.
        const int atBegin = counted.Synced(First);
        d.Add(Note(1));
        EXPECT_EQ(counted.Synced(First), atBegin) << "appended, not flushed";
        // The chance one interval earlier, 749 to 751 ms after the row, must pass without a flush
        // in all three cases.
        clock.tick = 1000 + c.after - 100;
        d.FlushIfDue();
        EXPECT_EQ(counted.Synced(First), atBegin) << "a tick before";
        clock.tick = 1000 + c.after;
        d.FlushIfDue();
        EXPECT_EQ(counted.Synced(First), atBegin + (c.flushed ? 1 : 0));
    }
}

TEST_F(RunDiaryTest, AtATenthOfASecondWithAnEventASecondItFlushesOnceASecond) {
    RunDiary& d = Make();
    d.FlushChancesEvery(100);
    d.Begin();
    const int atBegin = calls.Synced(First);
    for (int tick = 1; tick <= 600; ++tick) {  // a minute
        clock.tick += 100;
        // Each note is added on a full second and is 900 ms old at the ninth chance after it, the
        // first one past 850 ms, so it costs one flush.
        if (tick % 10 == 0) d.Add(Note(tick / 10));
        d.FlushIfDue();
    }
    const int flushes = calls.Synced(First) - atBegin;
    // The sixtieth note is added at the last tick and is still waiting, which makes 59; the upper
    // bound leaves room for one more.
    EXPECT_GE(flushes, 59);
    EXPECT_LE(flushes, 60);
    d.FlushNow();
    std::string rows;
    for (int n = 1; n <= 60; ++n) rows += NoteRow(n);
    EXPECT_EQ(ReadFile(First), Header + rows);
}

TEST_F(RunDiaryTest, WithoutTicksEveryRowIsFlushedAsItIsAppended) {
    RunDiary& d = Make();
    d.Begin();
    const int atBegin = calls.Synced(First);
    // With no interval set there is no later chance to rely on, so each row has to be flushed by
    // the Add that brings it.
    d.Add(Note(1));
    d.Add(Note(2));
    EXPECT_EQ(calls.Synced(First), atBegin + 2) << "never told of ticks";
    d.FlushChancesEvery(100);
    d.Add(Note(3));
    EXPECT_EQ(calls.Synced(First), atBegin + 2);
    // An interval of 0 returns to flushing at each row. It also flushes what is waiting, as no
    // tick will come for it.
    d.FlushChancesEvery(0);  // Stop: no more ticks
    EXPECT_EQ(calls.Synced(First), atBegin + 3) << "what waited for a tick, flushed now";
    d.Add(Note(4));
    EXPECT_EQ(calls.Synced(First), atBegin + 4);
    d.FlushChancesEvery(100);
    d.Add(Note(5));
    // Flushes the waiting row whatever its age.
    d.FlushNow();
    EXPECT_EQ(calls.Synced(First), atBegin + 5) << "closing";
}

// Begin, then notes 1 to 8 a second apart: the fault from `faultFrom` (0: from Begin) to note 5,
// gone before note 6.
struct FaultCase {
    const char* what;
    // Armed together just before step `faultFrom`. One without a count of times lasts until it is
    // cleared before note 6.
    std::vector<Fault> faults;
    int faultFrom;
    std::vector<std::string> lines;
    // Every file expected in the folder at the end, by name, with its exact bytes.
    std::map<std::string, std::string> files;
};

// Both ends are included; a `from` above `to` gives no rows.
std::string Notes(int from, int to) {
    std::string rows;
    for (int n = from; n <= to; ++n) rows += NoteRow(n);
    return rows;
}

// In the expected files the row that met the fault comes first, then the line about the fault,
// then the events held meanwhile, and the line of recovery after the row that got through. A
// failed write is retried in the same file, but a failed flush moves on to a new name, because a
// later flush that succeeds does not prove that the earlier bytes reached the disk.
const std::vector<FaultCase>& FaultCases() {
    static const std::vector<FaultCase> cases = {
        {"the file cannot be created at the start: held, and in it as soon as it can be",
         {{Call::Create, Denied}},
         0,
         {Cannot(First, "it cannot be created"), Again(First)},
         {{First, Header + MessageRow(Cannot(First, "it cannot be created")) + Notes(1, 6) +
                      MessageRow(Again(First)) + Notes(7, 8)}}},
        {"a full disk: the same file takes them once it has room",
         {{Call::Write, DiskFull}},
         3,
         {Cannot(First, "a write failed"), Again(First)},
         {{First, Header + Notes(1, 3) + MessageRow(Cannot(First, "a write failed")) + Notes(4, 6) +
                      MessageRow(Again(First)) + Notes(7, 8)}}},
        {"a short write, once: cut back, the row written whole with the next",
         {{.call = Call::Write, .error = DiskFull, .times = 1, .bytes = 10}},
         3,
         {Cannot(First, "a write failed"), Again(First)},
         {{First, Header + Notes(1, 3) + MessageRow(Cannot(First, "a write failed")) + NoteRow(4) +
                      MessageRow(Again(First)) + Notes(5, 8)}}},
        {"a flush that fails: the row goes into a new file at once",
         {{.call = Call::Sync, .error = DeviceError, .times = 1}},
         3,
         {Cannot(First, "its flush failed"), Again(Second)},
         {{First, Header + Notes(1, 2)},
          {Second, Header + NoteRow(3) + MessageRow(Cannot(First, "its flush failed")) +
                       MessageRow(Again(Second)) + Notes(4, 8)}}},
        {"a flush that fails and the new file too for a while: held, then into the new one",
         {{.call = Call::Sync, .error = DeviceError, .times = 1}, {Call::Create, Denied}},
         3,
         {Cannot(First, "its flush failed"), Again(Second)},
         {{First, Header + Notes(1, 2)},
          {Second, Header + NoteRow(3) + MessageRow(Cannot(First, "its flush failed")) +
                       Notes(4, 6) + MessageRow(Again(Second)) + Notes(7, 8)}}},
    };
    return cases;
}

TEST_F(RunDiaryTest, EveryFaultIsSaidOnceAndEveryEventReachesAFile) {
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.what);
        test::TempDir here;
        test::MessageRecorder said;
        test::FailingFileCalls failing;
        RunDiary d("", regional, said, clock, RunDiary::DefaultHeldLimit, failing);
        // Step 0 is Begin and steps 1 to 8 are the notes. A fault must not reach the caller as an
        // exception at any of them.
        for (int n = 0; n <= 8; ++n) {
            if (n == c.faultFrom)
                for (const Fault& f : c.faults) failing.Arm(f);
            if (n == 6) failing.Clear();
            // A full second between steps lets the diary try its file again at each one, so
            // recovery shows at the first event after the fault is gone.
            clock.tick += 1000;
            if (n == 0)
                EXPECT_NO_THROW(d.Begin());
            else
                EXPECT_NO_THROW(d.Add(Note(n)));
        }
        EXPECT_EQ(said.lines, c.lines);
        EXPECT_EQ(Files(here.path()), c.files);
        EXPECT_EQ(d.HeldRows(), 0u);
    }
}

// While a fault lasts the file is asked once a second at most, however often events come.
TEST_F(RunDiaryTest, AFaultyFileIsTriedAgainOnceASecondAtTheMost) {
    RunDiary& d = Make();
    d.FlushChancesEvery(100);
    d.Begin();
    // Two failures are enough for two seconds only if the file is tried once a second. More
    // frequent tries would use them up early, and rows would be in the file by the check below.
    calls.Arm({.call = Call::Write, .error = DiskFull, .times = 2});
    for (int n = 1; n <= 20; ++n) {  // tried at 0 and at 1 s: both fail
        d.Add(Note(n));
        d.FlushIfDue();
        clock.tick += 100;
    }
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "a write failed")));
    EXPECT_EQ(ReadFile(First), Header);
    // The third try succeeds: it writes everything held, 21 notes and the line of the fault, and
    // then reports the recovery.
    d.Add(Note(21));  // at 2 s
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "a write failed"), Again(First)));
    d.FlushNow();
    EXPECT_EQ(ReadFile(First), Header + NoteRow(1) + MessageRow(Cannot(First, "a write failed")) +
                                   Notes(2, 21) + MessageRow(Again(First)));
}

TEST_F(RunDiaryTest, AFlushThatFailsAtATickWritesItsRowsAgainIntoANewFile) {
    RunDiary& d = Make();
    d.FlushChancesEvery(100);
    d.Begin();
    d.Add(Note(1));
    clock.tick += 100;
    d.Add(Note(2));
    // Fails once, so the flush of the new file succeeds.
    calls.Arm({.call = Call::Sync, .error = DeviceError, .times = 1});
    // At this chance note 1 is 900 ms old and makes the flush due. Note 2 is only 800 ms old, but
    // it has not been flushed either, so both go into the new file.
    clock.tick += 800;
    d.FlushIfDue();
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "its flush failed"), Again(Second)));
    d.FlushNow();
    // The failed file may keep them: a reader sees them twice, never in none.
    EXPECT_EQ(ReadFile(First), Header + Notes(1, 2));
    EXPECT_EQ(ReadFile(Second), Header + Notes(1, 2) +
                                    MessageRow(Cannot(First, "its flush failed")) +
                                    MessageRow(Again(Second)));
}

TEST_F(RunDiaryTest, PastItsBoundTheOldestAreDroppedAndCountedWhenItWorksAgain) {
    // A limit of three held rows, small enough to be passed within a few events.
    RunDiary& d = Make(3);
    calls.Arm({Call::Create, Denied});
    d.Begin();
    for (int n = 1; n <= 10; ++n) {
        clock.tick += 1000;
        d.Add(Note(n));
    }
    // Notes 8, 9 and 10 remain. The line about the fault takes a place among the held rows like
    // any event and was the first to be dropped.
    EXPECT_EQ(d.HeldRows(), 3u);
    calls.Clear();
    clock.tick += 1000;
    d.Add(Note(11));
    // Note 11 pushes out one more before the file works again, so the nine are the line of the
    // fault and notes 1 to 8.
    const std::string back = Again(First) + ", 9 older lines dropped";
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "it cannot be created"), back));
    EXPECT_EQ(ReadFile(First), Header + Notes(9, 11) + MessageRow(back));
}

TEST_F(RunDiaryTest, ADeletedFileIsMadeAgainUnderItsName) {
    RunDiary& d = Make();
    d.Begin();
    d.Add(Note(1));
    std::filesystem::remove(First);
    clock.tick += 1000;
    d.Add(Note(2));
    d.Add(Note(3));
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "it cannot be opened"), Again(First)));
    // Note 1 had already been flushed into the deleted file and is not written again; the new file
    // starts with its own header and note 2.
    EXPECT_EQ(ReadFile(First), Header + NoteRow(2) +
                                   MessageRow(Cannot(First, "it cannot be opened")) +
                                   MessageRow(Again(First)) + NoteRow(3));
}

// Deleted with rows in it not yet flushed: they go again into the file made anew.
TEST_F(RunDiaryTest, RowsOfADeletedFileNotYetFlushedGoIntoItsNewOne) {
    RunDiary& d = Make();
    d.FlushChancesEvery(100);
    d.Begin();
    d.Add(Note(1));
    std::filesystem::remove(First);
    // At 900 ms the flush is due, and it is the flush, not a new event, that finds the file gone.
    clock.tick += 900;
    d.FlushIfDue();
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "it cannot be opened"), Again(First)));
    d.FlushNow();
    EXPECT_EQ(ReadFile(First), Header + NoteRow(1) +
                                   MessageRow(Cannot(First, "it cannot be opened")) +
                                   MessageRow(Again(First)));
}

// Another program's open file holds it locked against writing, to the end.
class LockedByAnotherFile {
  public:
    explicit LockedByAnotherFile(const std::string& name) {
#ifdef _WIN32
        // A share mode of 0 refuses every other open of the file for as long as this handle is
        // open.
        handle_ = ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        locked_ = handle_ != INVALID_HANDLE_VALUE;
#else
        // flock is advisory: it holds back just those who ask for the lock too. It belongs to the
        // open file, so a second open of the same name conflicts even within one process.
        fd_ = ::open(name.c_str(), O_RDWR);
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
#endif
    }
    // Closing the file also gives up the lock, so the lock lasts exactly as long as the object's
    // scope.
    ~LockedByAnotherFile() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    // The constructor does not throw, so a test has to ask this first; without the lock it would
    // prove nothing.
    bool Locked() const {
        return locked_;
    }

  private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool locked_ = false;
};

TEST_F(RunDiaryTest, ALockedFileIsLeftForTheNextName) {
    RunDiary& d = Make();
    d.Begin();
    d.Add(Note(1));
    std::optional<std::string> second;
    {
        // The inner scope ends the lock before the files are read, because on Windows reading the
        // locked file would be refused as well.
        LockedByAnotherFile lock(First);
        ASSERT_TRUE(lock.Locked());
        clock.tick += 1000;
        // Finds the first file locked and moves to the next name with this row. Note 3 then simply
        // follows there, even though the lock is still held.
        d.Add(Note(2));
        d.Add(Note(3));
    }
    EXPECT_EQ(d.FileName(), Second);
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "it cannot be opened"), Again(Second)));
    EXPECT_EQ(ReadFile(First), Header + NoteRow(1));
    EXPECT_EQ(ReadFile(Second), Header + NoteRow(2) +
                                    MessageRow(Cannot(First, "it cannot be opened")) +
                                    MessageRow(Again(Second)) + NoteRow(3));
}

#ifndef _WIN32
TEST_F(RunDiaryTest, AFullDeviceHoldsTheEventsUntilItHasRoomAgain) {
    test::SmallTmpfs disk(dir.path() / "disk", "64k");
    // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    // Made without the failing file calls of the other tests: the errors here come from a disk
    // that is really full.
    RunDiary d(disk.path().string(), regional, messages, clock);
    d.Begin();
    d.Add(Note(1));
    disk.Fill();
    // More than the page the file has begun: it needs room the disk no longer has.
    const std::string big(5000, 'x');
    clock.tick += 1000;
    EXPECT_NO_THROW(d.Add({clock.local, DiaryKind::Note, "", std::nullopt, big}));
    // Each note comes a second later and so gives the full disk another try. These fail too, yet
    // the operator reads of the fault once.
    for (int n = 3; n <= 4; ++n) {
        clock.tick += 1000;
        EXPECT_NO_THROW(d.Add(Note(n)));
    }
    EXPECT_EQ(d.HeldRows(), 4u) << "three notes and the line of the fault";
    disk.Free();
    clock.tick += 1000;
    // The first event after the space is freed writes all that was held, in the order it came: the
    // big note, the line of the fault, then notes 3 to 5.
    d.Add(Note(5));
    EXPECT_THAT(messages.lines, ElementsAre(Cannot(First, "a write failed"), Again(First)));
    EXPECT_EQ(ReadFile((disk.path() / First).string()),
              Header + NoteRow(1) + "2026-03-05,09:07:03,Note,,,\"" + big + "\"\r\n" +
                  MessageRow(Cannot(First, "a write failed")) + Notes(3, 5) +
                  MessageRow(Again(First)));
}
#endif

}  // namespace
}  // namespace quenlo
