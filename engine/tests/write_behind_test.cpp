#include "engine/sources/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// Pieces smaller than a buffer, as large, and spanning several, through rings of two and more
// buffers: the file holds them all, in order, once flushed.
TEST(WriteBehindFile, WritesEveryPieceInOrder) {
  const std::vector<size_t> sizes = {1, 15, 16, 17, 3, 55, 0, 16 * 5 + 7, 2};
  for (const size_t buffers : {size_t{2}, size_t{3}, size_t{8}}) {
    SCOPED_TRACE(buffers);
    ScratchDir dir;
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
      artifact::WriteBehindFile file(fd, 16, buffers);
      char next = 'a';
      for (const size_t size : sizes) {
        std::string piece;
        for (size_t k = 0; k < size; ++k, next = next == 'z' ? 'a' : static_cast<char>(next + 1)) piece += next;
        expected += piece;
        ASSERT_TRUE(file.write(piece).ok());
      }
      ASSERT_TRUE(file.flush().ok());
      // A flush with nothing new is fine, and writing goes on after it.
      ASSERT_TRUE(file.flush().ok());
      ASSERT_TRUE(file.write("end").ok());
      expected += "end";
      ASSERT_TRUE(file.flush().ok());
    }
    ::close(fd);
    EXPECT_EQ(read_file(dir.file("out")), expected);
  }
}

// A write the system refuses (a full device) is returned by a later write or by the flush,
// with the system's reason, and every later call returns it again.
TEST(WriteBehindFile, TheFirstFailureIsKept) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "this machine has no /dev/full";
  artifact::WriteBehindFile file(fd, 8, 2);
  common::Status st = common::ok();
  for (int k = 0; k < 64 && st.ok(); ++k) st = file.write("0123456789");
  if (st.ok()) st = file.flush();
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().text().find("No space left on device"), std::string::npos) << st.error().text();
  const common::Status again = file.flush();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().text(), st.error().text());
  ::close(fd);
}

}  // namespace
