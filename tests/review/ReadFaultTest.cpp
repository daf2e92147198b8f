// A read of a log that fails once, as a network share or a failing disk may fail one (EIO), while
// the review reads on worker threads or on the window's thread alone: the reading stops there and
// goes on from there at the next look, and every row is read once. Linux: the failure is made by
// interposing pread, which SharedFile reads with.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "review/LogReview.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/ReadToTheEnd.h"
#include "support/TempDir.h"

namespace {

// The offset whose read fails next (once), or -1.
std::atomic<long long> failAt{-1};
std::atomic<int> failures{0};

using PreadCall = ssize_t (*)(int, void*, size_t, off_t);

ssize_t FailingPread(PreadCall real, int fd, void* into, size_t size, off_t offset) {
    long long at = failAt.load();
    if (at >= 0 && offset <= at && at < offset + static_cast<off_t>(size) &&
        failAt.compare_exchange_strong(at, -1)) {
        ++failures;
        errno = EIO;
        return -1;
    }
    return real(fd, into, size, offset);
}

}  // namespace

extern "C" ssize_t pread64(int fd, void* into, size_t size, off_t offset) {
    static const auto real = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread64"));
    return FailingPread(real, fd, into, size, offset);
}
extern "C" ssize_t pread(int fd, void* into, size_t size, off_t offset) {
    static const auto real = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread"));
    return FailingPread(real, fd, into, size, offset);
}

namespace quenlo {
namespace {

double Value(size_t row, int channel) {
    return static_cast<double>((row * 7919 + static_cast<size_t>(channel) * 104729) % 2000003) /
               1e7 -
           0.1;
}

TEST(ReadFaultTest, AReadThatFailsOnceIsReadAgainAtTheNextLookAloneOrAlongside) {
    test::TempDir dir;
    const std::string path = (dir.path() / "20260305 090000.csv").string();
    auto rows = [](size_t first, size_t count) {
        return test::LogRows({2026, 3, 5, 9, 0, 0}, first, count, 10, Value);
    };
    for (const size_t workers : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(workers ? "alongside workers" : "alone");
        const std::string text = test::LogHeader() + rows(0, 4000);
        test::WriteFile(path, text);
        ReviewLimits limits;
        limits.Workers = workers;
        limits.ChunkBytes = limits.JobBytes = 4096;
        LogReview review({path}, 2026, limits);
        failures = 0;
        failAt = static_cast<long long>(text.size() / 2);
        auto readAll = [&] { ASSERT_NO_FATAL_FAILURE(test::ReadToTheEnd(review)); };
        readAll();
        ASSERT_EQ(failures, 1) << "the read failed";
        EXPECT_LT(review.Count(), 4000u);
        std::ofstream(path, std::ios::binary | std::ios::app) << rows(4000, 100);
        for (int look = 0; look < 3; ++look) {
            review.LookAgain();
            readAll();
        }
        EXPECT_EQ(review.Count(), 4100u);
        EXPECT_EQ(review.Figures()[4].Count, 4100u);
        EXPECT_EQ(review.Fraction(), 1.0) << "the bytes gone over again are counted once";
        for (const auto& trouble : review.Troubles()) EXPECT_EQ(trouble.Count, 0u);
        EXPECT_EQ(review.ClockBacks().Count, 0u);
        EXPECT_TRUE(review.Changes().empty());
        EXPECT_FALSE(review.Unfinished());
    }
}

}  // namespace
}  // namespace quenlo
