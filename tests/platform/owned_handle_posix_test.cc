// The owner of a descriptor: it closes what it holds exactly once, by its
// last owner, and a close that fails says so.
#include "platform/owned_handle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

namespace {

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(OwnedHandleTest, TheLastOwnerClosesTheDescriptorWhenItGoes) {
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  {
    platform::OwnedHandle first(fd);
    platform::OwnedHandle second(std::move(first));
    EXPECT_FALSE(first.valid());
    platform::OwnedHandle third;
    third = std::move(second);
    EXPECT_EQ(third.get(), fd);
    EXPECT_TRUE(is_open(fd));
  }
  EXPECT_FALSE(is_open(fd));
}

TEST(OwnedHandleTest, ReleaseGivesTheDescriptorUpOpen) {
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  {
    platform::OwnedHandle owner(fd);
    EXPECT_EQ(owner.release(), fd);
    EXPECT_EQ(owner.get(), platform::no_handle);
  }
  EXPECT_TRUE(is_open(fd));
  close(fd);
}

// close(2) fails with EBADF for a descriptor that is not open.
TEST(OwnedHandleTest, AFailedCloseIsToldAndTheHandleGivenUp) {
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  platform::OwnedHandle owner(fd);
  ASSERT_EQ(close(fd), 0);  // closed behind the owner's back: its close fails
  platform::SystemError error;
  EXPECT_FALSE(owner.close(&error));
  EXPECT_EQ(error.code, EBADF);
  EXPECT_FALSE(owner.valid());
}

}  // namespace
