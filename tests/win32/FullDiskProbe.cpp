// The whole-row-or-nothing rule of the Windows append on a real full disk: a tmpfs that
// tests/win32/full-disk.sh mounts and fills, with the log 96 bytes short of its last page, named
// by QUENLO_FULL_FOLDER. A program of its own, since only that script can set the disk up; the
// same fault made through the file calls' table is in platform_tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

const std::string Row = "03/05,09:07:03,1.0000000\r\n";

TEST(FullDiskWin32Test, AnAppendThatDoesNotFitLeavesTheFileAsItWas) {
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

}  // namespace
}  // namespace quenlo
