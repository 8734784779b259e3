/*
 * Checks that a message stays as it was when errno is 0. Otherwise strerror's text must follow "\n
 * reason: ", and errno must keep its value.
 */
#include "rellix/files/ErrnoReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Nuvora::BAM;

TEST(ErrnoReasonTest, AppendsReasonOnlyWhenErrnoIsSet)
{
    std::ostringstream clean;
    clean << "message";
    errno = 0;
    AppendErrnoReason(clean);
    EXPECT_EQ(clean.str(), "message");

    std::ostringstream failed;
    failed << "message";
    errno = ENOENT;
    AppendErrnoReason(failed);
    EXPECT_EQ(failed.str(), std::string{"message\n  reason: "} + std::strerror(ENOENT));
    EXPECT_EQ(errno, ENOENT);
}
