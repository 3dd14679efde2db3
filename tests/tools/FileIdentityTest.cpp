// File identities: one file however it is named, never two files as one.
#include "FileIdentity.h"

#include <gtest/gtest.h>

namespace
{
TEST (FileIdentityTest, FilesAreTheSameOnlyWithTheSameInodeOnTheSameDevice)
{
    // Inode numbers repeat from one file system to the next: the root folder of most is inode 2.
    const struct
    {
        dev_t device, otherDevice;
        ino_t inode, otherInode;
        bool same;
    } cases[] = {
        { 2049, 2049, 2, 2, true },
        { 2049, 45, 2, 2, false },
        { 2049, 2049, 2, 3, false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testing::Message() << testCase.device << ":" << testCase.inode << " and "
                                         << testCase.otherDevice << ":" << testCase.otherInode);
        struct stat status = {}, otherStatus = {};
        status.st_mode = otherStatus.st_mode = S_IFREG | 0644;
        status.st_dev = testCase.device;
        status.st_ino = testCase.inode;
        otherStatus.st_dev = testCase.otherDevice;
        otherStatus.st_ino = testCase.otherInode;

        EXPECT_EQ (FileIdentity::of (status) == FileIdentity::of (otherStatus), testCase.same);
    }
}
} // namespace
