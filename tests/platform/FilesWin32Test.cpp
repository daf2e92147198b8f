// The Windows twin of the file layer and the regional separator, against real files (under Wine
// in the test run): sharing, the exclusive create, the recovery from a locked log, a brief hold, a
// full disk, and the separator read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <thread>

#include "datalog/DataLog.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Regional.h"
#include "support/FailingFileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using ::testing::ElementsAre;

const std::string Header = "\"Date\",\"Time\",\"V\"\r\n";
const std::string Row = "03/05,09:07:03,1.0000000\r\n";

// Another program's handle on the file, with its own sharing.
class OtherProgram {
  public:
    OtherProgram(const char* name, DWORD access, DWORD share)
        : h_(CreateFileA(name, access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~OtherProgram() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    bool Open() const { return h_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE h_;
};

TEST(FilesWin32Test, TheCreateIsExclusiveAndHoldsTheFileForItself) {
    test::TempDir dir;
    EXPECT_TRUE(CreateNewFile("", "a.csv", Header));
    EXPECT_FALSE(CreateNewFile("", "a.csv", "other"));  // taken: never emptied
    EXPECT_EQ(test::ReadFile("a.csv"), Header);
    std::filesystem::create_directory("sub");
    EXPECT_TRUE(CreateNewFile((dir.path() / "sub").string(), "a.csv", Header));
    EXPECT_EQ(test::ReadFile("sub/a.csv"), Header);
    try {
        CreateNewFile((dir.path() / "missing").string(), "a.csv", Header);
        FAIL() << "created in a missing folder";
    } catch (const FileCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file a.csv");  // the name alone, as on Linux
    }
}

TEST(FilesWin32Test, AppendsShareWithReadersButNotWithAProgramThatWontShareWriting) {
    struct Case {
        const char* guards;
        DWORD access;
        DWORD share;
        bool appended;
    } cases[] = {
        {"a viewer that shares reading and writing", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"a spreadsheet that lets others only read", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
         false},
        {"a program that shares nothing", GENERIC_READ, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        test::TempDir dir;
        CreateNewFile("", "log.csv", Header);
        bool appended = true;
        {
            OtherProgram other("log.csv", c.access, c.share);
            ASSERT_TRUE(other.Open());
            try {
                AppendToFile("", "log.csv", Row);
            } catch (const FileOpenError& e) {
                appended = false;
                EXPECT_STREQ(e.what(), "Cannot open file log.csv");
            }
        }  // closed again, so that the test itself can read the file
        EXPECT_EQ(appended, c.appended);
        EXPECT_EQ(test::ReadFile("log.csv"), c.appended ? Header + Row : Header);
    }
    test::TempDir dir;
    EXPECT_THROW(AppendToFile("", "missing.csv", Row), FileOpenError);  // never created
    EXPECT_FALSE(std::filesystem::exists("missing.csv"));
}

TEST(FilesWin32Test, ALockedLogGoesThroughTheRecovery) {
    test::TempDir dir;
    test::FakeClock clock;
    test::MessageRecorder messages;
    LogState state;
    RegionalSettings regional;
    DataLog log(state, regional, Header, messages, clock);
    log.NewLog();
    const double value = 1.0;
    log.WriteRecord(clock.local, {&value, 1});
    messages.lines.clear();
    {
        OtherProgram spreadsheet("20260305 090703.csv", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(spreadsheet.Open());
        log.WriteRecord(clock.local, {&value, 1});
    }
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703_2.csv"));
    EXPECT_EQ(test::ReadFile("20260305 090703.csv"), Header + Row);
    EXPECT_EQ(test::ReadFile("20260305 090703_2.csv"), Header + Row);
    EXPECT_EQ(state.ReadingCount, 1);
}

// A full disk with 96 bytes left: a row that does not fit leaves no part of itself behind, and
// one that does goes in whole. (tests/win32/full-disk.sh makes the same fault on a real disk.)
TEST(FilesWin32Test, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
    test::TempDir dir;
    test::WriteFile("log.csv", std::string(4000, 'x'));
    test::FailingFileCalls calls;
    calls.Arm({.call = test::Call::Write, .error = ERROR_DISK_FULL, .times = 1, .bytes = 96});
    std::string rows;
    for (int i = 0; i < 10; ++i) rows += Row;  // 260 bytes: more than the disk has left
    EXPECT_THROW(AppendToFile("", "log.csv", rows, calls), FileWriteError);
    EXPECT_EQ(test::ReadFile("log.csv"), std::string(4000, 'x'));
    AppendToFile("", "log.csv", Row, calls);
    EXPECT_EQ(test::ReadFile("log.csv"), std::string(4000, 'x') + Row);
}

// Another program that opens the log without sharing for an instant, as a virus scanner does
// with a file just closed, for real: a hold of 10 ms is waited out, one of a second is not.
TEST(FilesWin32Test, AnInstantsHoldIsWaitedOutALongOneIsNot) {
    struct Hold {
        DWORD ms;
        bool appended;
    } holds[] = {{10, true}, {1000, false}};
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.ms);
        test::TempDir dir;
        CreateNewFile("", "log.csv", Header);
        HANDLE held = CreateFileA("log.csv", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread scanner([&] {
            Sleep(h.ms);
            CloseHandle(held);
        });
        bool appended = true;
        try {
            AppendToFile("", "log.csv", Row);
        } catch (const FileOpenError&) {
            appended = false;
        }
        scanner.join();
        EXPECT_EQ(appended, h.appended);
        EXPECT_EQ(test::ReadFile("log.csv"), h.appended ? Header + Row : Header);
    }
}

TEST(RegionalWin32Test, TheSeparatorIsTheUsersRegionalSettingReadAgainOnEachCall) {
    wchar_t saved[8] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8), 0);
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
    EXPECT_EQ(SystemDecimalSeparator(), ',');
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L"."));
    EXPECT_EQ(SystemDecimalSeparator(), '.');
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
}

}  // namespace
}  // namespace quenlo
