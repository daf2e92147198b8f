// The file layer against real faults: a child process that a file size limit (ulimit -f) hits,
// whether the program survives it and whether a creation cut short leaves no file behind; and
// another program's lock held for an instant or for good.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

const std::string Header(118, 'h');

// Runs `body` in a child whose files may not grow past `limit` bytes, with SIGXFSZ as a fresh
// process has it. A write that would start past the limit raises the signal; one that crosses it
// is cut short. Returns the child's wait status.
int InChildWithFileSizeLimit(rlim_t limit, bool ignoreSignal, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        if (ignoreSignal) IgnoreFileSizeSignal();
        rlimit fsize{limit, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &fsize);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(FilesTest, AFileSizeLimitIsAFailedWriteNotTheEndOfTheProgram) {
    test::TempDir dir;
    CreateNewFile("", "log.csv", "small\r\n");
    const int status = InChildWithFileSizeLimit(7, true, [] {  // the file is full already
        try {
            AppendToFile("", "log.csv", std::string(100, 'r'));
        } catch (const FileWriteError&) {
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadFile("log.csv"), "small\r\n");  // nothing of the failed row
}

TEST(FilesTest, ACreationCutShortLeavesNoFile) {
    struct Case {
        const char* guards;
        rlim_t limit;
        bool ignoreSignal;
        bool killed;
    } cases[] = {
        {"killed at the header's write: the file never got its name", 0, false, true},
        {"the header cannot be written: the creation fails, and nothing is left", 0, true, false},
        {"the header is cut short: the same", 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        test::TempDir dir;
        const int status = InChildWithFileSizeLimit(c.limit, c.ignoreSignal, [] {
            try {
                CreateNewFile("", "new.csv", Header);
            } catch (const FileCreateError&) {
                return 0;
            }
            return 1;
        });
        EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, c.killed);
        if (!c.killed) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_FALSE(std::filesystem::exists("new.csv"));
    }
}

TEST(FilesTest, ANewFileIsCreatedOnlyUnderAFreeName) {
    test::TempDir dir;
    EXPECT_TRUE(CreateNewFile("", "a.csv", Header));
    EXPECT_FALSE(CreateNewFile("", "a.csv", "other"));
    EXPECT_EQ(test::ReadFile("a.csv"), Header);
    std::filesystem::create_directory("sub");
    EXPECT_TRUE(CreateNewFile((dir.path() / "sub").string(), "a.csv", Header));
    EXPECT_EQ(test::ReadFile("sub/a.csv"), Header);
    EXPECT_THROW(CreateNewFile((dir.path() / "missing").string(), "a.csv", Header),
                 FileCreateError);
}

// A lock of each family held by another open of the file, as an indexer or a backup program
// takes one, for 10 ms: waited out; for a second: the file counts as locked.
TEST(FilesTest, AnInstantsLockIsWaitedOutALongOneIsNot) {
    struct Hold {
        const char* guards;
        bool flockFamily;
        int ms;
        bool appended;
    } holds[] = {
        {"flock for 10 ms", true, 10, true},
        {"an OFD write lock for 10 ms", false, 10, true},
        {"flock for a second", true, 1000, false},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.guards);
        test::TempDir dir;
        CreateNewFile("", "log.csv", Header);
        const int other = open("log.csv", O_RDWR);
        ASSERT_GE(other, 0);
        if (h.flockFamily) {
            ASSERT_EQ(flock(other, LOCK_EX), 0);
        } else {
            struct flock region {};
            region.l_type = F_WRLCK;
            region.l_whence = SEEK_SET;
            ASSERT_EQ(fcntl(other, F_OFD_SETLK, &region), 0);
        }
        std::thread holder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(h.ms));
            close(other);  // lets go of the lock
        });
        bool appended = true;
        try {
            AppendToFile("", "log.csv", "row\r\n");
        } catch (const FileOpenError&) {
            appended = false;
        }
        holder.join();
        EXPECT_EQ(appended, h.appended);
        EXPECT_EQ(test::ReadFile("log.csv"), h.appended ? Header + "row\r\n" : Header);
    }
}

}  // namespace
}  // namespace quenlo
