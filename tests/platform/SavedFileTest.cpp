// A file saved whole or not at all: through a temporary file beside it, flushed, then renamed
// over the old one. Every call that can fail fails once through the file-call table, and each
// leaves the old file as it was, no temporary file behind, and a message in the operator's words;
// on Linux a real full disk as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/SavedFile.h"
#include "support/FailingFileCalls.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/SmallTmpfs.h"
#endif

namespace quenlo {
namespace {

#ifdef _WIN32
constexpr int Denied = ERROR_ACCESS_DENIED, Full = ERROR_DISK_FULL, ReadOnly = ERROR_WRITE_PROTECT,
              Strange = ERROR_GEN_FAILURE;
#else
constexpr int Denied = EACCES, Full = ENOSPC, ReadOnly = EROFS, Strange = EIO;
#endif

class SavedFileTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    test::TempDir dir_;
    test::FailingFileCalls calls_;
};

TEST_F(SavedFileTest, ASaveReplacesTheOldFileWholeAndLeavesNothingElse) {
    test::WriteFile(Path("rows.csv"), "old");
    SaveWholeFile(Path("rows.csv"), "the new contents", calls_);
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), "the new contents");
    EXPECT_EQ(test::NamesIn(dir_.path()), std::vector<std::string>{"rows.csv"});
    EXPECT_GE(calls_.Synced("rows.csv.saving"), 1) << "made durable before it takes the name";

    // A temporary name taken by another file is left to it: the next one serves.
    test::WriteFile(Path("pic.png.saving"), "someone's");
    SaveWholeFile(Path("pic.png"), "png", calls_);
    EXPECT_EQ(test::ReadFile(Path("pic.png")), "png");
    EXPECT_EQ(test::ReadFile(Path("pic.png.saving")), "someone's");
    EXPECT_GE(calls_.Synced("pic.png.saving2"), 1) << "the next name took the picture";
}

#ifdef _WIN32
TEST_F(SavedFileTest, AScannerHoldingTheFileJustClosedIsWaitedOutAndALargeSaveFlushesAsItGoes) {
    test::WriteFile(Path("rows.csv"), "old rows");
    // The rename refused twice, as a virus scanner looking at the closed file makes it.
    calls_.Arm({test::Call::Rename, ERROR_SHARING_VIOLATION, 0, 2});
    const std::string rows(5u << 20, 'x');
    SaveWholeFile(Path("rows.csv"), rows, calls_);
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), rows);
    EXPECT_GT(calls_.SleptMs(), 0u);
    // Flushed a piece at a time on the way (5 MiB in pieces of 2), and once more at the end.
    EXPECT_EQ(calls_.Synced("rows.csv.saving"), 3);
}
#endif

TEST_F(SavedFileTest, AFailureAnywhereLeavesTheOldFileAndNoTemporaryOne) {
    struct Case {
        test::Call call;
        int error;
        std::string said;
    };
    const Case cases[] = {
        {test::Call::Create, Denied, "Cannot save rows.csv: access is denied"},
        {test::Call::Create, ReadOnly, "Cannot save rows.csv: the disk is read-only"},
        {test::Call::Write, Full, "Cannot save rows.csv: the disk is full"},
        {test::Call::Sync, Full, "Cannot save rows.csv: the disk is full"},
        {test::Call::Rename, Denied, "Cannot save rows.csv: access is denied"},
        {test::Call::Write, Strange,
         "Cannot save rows.csv: the system's error " + std::to_string(Strange)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        test::WriteFile(Path("rows.csv"), "old rows");
        calls_.Clear();
        calls_.Arm({c.call, c.error});
        try {
            ReplacingFile file(Path("rows.csv"), calls_);
            file.Write(std::string(100000, 'x'));
            file.Commit();
            ADD_FAILURE() << "saved in spite of the fault";
        } catch (const SaveError& error) {
            EXPECT_EQ(std::string(error.what()), c.said);
        }
        EXPECT_EQ(test::ReadFile(Path("rows.csv")), "old rows");
        EXPECT_EQ(test::NamesIn(dir_.path()), std::vector<std::string>{"rows.csv"});
    }
}

TEST_F(SavedFileTest, AFileNotCommittedIsTakenAwayAndTheOldOneStays) {
    test::WriteFile(Path("rows.csv"), "old rows");
    {
        ReplacingFile file(Path("rows.csv"), calls_);
        file.Write("half of the new");
    }  // cancelled
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), "old rows");
    EXPECT_EQ(test::NamesIn(dir_.path()), std::vector<std::string>{"rows.csv"});
}

TEST_F(SavedFileTest, OneFileIsKnownByAnyOfItsNames) {
    test::WriteFile(Path("log.csv"), "x");
    test::WriteFile(Path("other.csv"), "x");
    const std::string folder = dir_.path().string();
    EXPECT_TRUE(
        SameFile(Path("log.csv"), folder + PathSeparator + "." + PathSeparator + "log.csv"));
    EXPECT_FALSE(SameFile(Path("log.csv"), Path("other.csv")));
    EXPECT_FALSE(SameFile(Path("log.csv"), Path("not there.csv")));
#ifdef _WIN32
    EXPECT_TRUE(SameFile(Path("log.csv"), Path("LOG.CSV"))) << "names ignore case on Windows";
#else
    std::filesystem::create_hard_link(Path("log.csv"), Path("link.csv"));
    EXPECT_TRUE(SameFile(Path("log.csv"), Path("link.csv")));
#endif
    EXPECT_EQ(FileNameOf(Path("log.csv")), "log.csv");
    EXPECT_EQ(FolderOf(Path("log.csv")), folder);
}

#ifndef _WIN32
TEST_F(SavedFileTest, ARealFullDiskIsSaidAndLeavesNothingBehind) {
    test::SmallTmpfs disk(dir_.path() / "small", "64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string path = (disk.path() / "rows.csv").string();
    test::WriteFile(path, "old rows");
    try {
        SaveWholeFile(path, std::string(1 << 20, 'x'));
        ADD_FAILURE() << "a megabyte fitted on 64 kB";
    } catch (const SaveError& error) {
        EXPECT_STREQ(error.what(), "Cannot save rows.csv: the disk is full");
    }
    EXPECT_EQ(test::ReadFile(path), "old rows");
    EXPECT_EQ(test::NamesIn(disk.path()), std::vector<std::string>{"rows.csv"});
}
#endif

}  // namespace
}  // namespace quenlo
