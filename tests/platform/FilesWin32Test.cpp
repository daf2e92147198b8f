// The Windows twin of the file layer and the regional separator, against real files (under Wine
// in the test run): sharing, the exclusive create, the recovery from a locked log, a full disk,
// and the separator read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "datalog/DataLog.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Regional.h"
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
    state.ReadingCount += log.WriteRecord(clock.local, {&value, 1});
    messages.lines.clear();
    {
        OtherProgram spreadsheet("20260305 090703.csv", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(spreadsheet.Open());
        state.ReadingCount += log.WriteRecord(clock.local, {&value, 1});
    }
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703_2.csv"));
    EXPECT_EQ(test::ReadFile("20260305 090703.csv"), Header + Row);
    EXPECT_EQ(test::ReadFile("20260305 090703_2.csv"), Header + Row);
    EXPECT_EQ(state.ReadingCount, 1);
}

// On a full disk (a tmpfs that tests/win32/full-disk.sh mounts and fills, with the log 96 bytes
// short of its last page): a row that does not fit leaves no part of itself behind, and one that
// does goes in whole. Disabled here: only that script can set the disk up.
TEST(FullDiskWin32Test, DISABLED_AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
    const char* folder = std::getenv("QUENLO_FULL_FOLDER");
    ASSERT_NE(folder, nullptr);
    const std::string path = std::string(folder) + "\\log.csv";
    ASSERT_EQ(test::ReadFile(path).size(), 4000u);
    std::string rows;
    for (int i = 0; i < 10; ++i) rows += Row;  // 260 bytes: more than the page has left
    EXPECT_THROW(AppendToFile(folder, "log.csv", rows), FileWriteError);
    EXPECT_EQ(test::ReadFile(path), std::string(4000, 'x'));
    AppendToFile(folder, "log.csv", Row);
    EXPECT_EQ(test::ReadFile(path), std::string(4000, 'x') + Row);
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
