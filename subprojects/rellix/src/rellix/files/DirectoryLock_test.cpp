/*
 * Checks that a DirectoryLock keeps other flock callers out for exactly its life, whether made
 * directly or through OnFolderOf. It also checks that the lock leaves the folder empty and is not
 * held for a missing folder.
 */
#include "rellix/files/DirectoryLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// Whether another holder could take the folder's lock now.
bool Lockable(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    // LOCK_NB makes the probe fail at once with EWOULDBLOCK instead of waiting, so a held lock
    // cannot hang the test.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    EXPECT_TRUE(taken || errno == EWOULDBLOCK);
    ::close(fd);
    return taken;
}

}  // namespace

TEST(DirectoryLockTest, HoldsTheFolderForItsLifeAndLeavesNothingBehind)
{
    const TempDirectory dir;
    const std::string folder = dir.Path().string();
    {
        const DirectoryLock lock{folder};
        EXPECT_TRUE(lock.Held());
        EXPECT_FALSE(Lockable(folder));
    }
    // The destructor closed the descriptor at the end of the scope, so the folder can be locked
    // again.
    EXPECT_TRUE(Lockable(folder));
    {
        const auto lock = DirectoryLock::OnFolderOf(dir.File("out.txt"));
        EXPECT_FALSE(Lockable(folder));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A folder that cannot be opened: the moves go on unlocked.
    const DirectoryLock missing{dir.File("missing")};
    EXPECT_FALSE(missing.Held());
}
