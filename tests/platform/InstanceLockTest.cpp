// One Quenlo per computer: the lock a running Quenlo holds is refused to the next one, and is
// free again once its holder lets it go.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/InstanceLock.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

// A name of this test's own, so that a Quenlo running beside the tests is not disturbed.
std::string TestLockName(const test::TempDir& dir) {
#ifdef _WIN32
    (void)dir;
    return "Local\\QuenloTest." + std::to_string(std::random_device()());
#else
    return (dir.path() / "quenlo.lock").string();
#endif
}

TEST(InstanceLockTest, IsRefusedWhileHeldAndFreeOnceLetGo) {
    test::TempDir dir;
    const std::string name = TestLockName(dir);
    auto first = InstanceLock::Take(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InstanceLock::Take(name), nullptr) << "a second Quenlo got the lock";
    first.reset();
    EXPECT_NE(InstanceLock::Take(name), nullptr) << "the lock outlived its holder";
}

#ifndef _WIN32
TEST(InstanceLockTest, AFolderWithoutALockFileStillLetsQuenloRun) {
    // Where no lock can be made at all, the program runs: the lock guards, it does not gate.
    EXPECT_NE(InstanceLock::Take("/nonexistent-quenlo-folder/quenlo.lock"), nullptr);
}
#endif

}  // namespace
}  // namespace quenlo
