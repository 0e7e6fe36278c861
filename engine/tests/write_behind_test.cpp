#include "engine/sources/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {
namespace write_behind_cases {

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

// A file written back as it grows: pieces that straddle buffers and stretches, a flush with a
// partial buffer and writing after it, from the start of the file and from an offset within
// it. The file holds every byte in order, and the descriptor's flags are untouched.
TEST(WriteBehindFile, StreamedWritesKeepEveryByte) {
  constexpr size_t kBuffer = 4096;
  for (const off_t start : {off_t{0}, off_t{13}}) {
    SCOPED_TRACE(start);
    ScratchDir dir;
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::string expected(static_cast<size_t>(start), 's');
    ASSERT_EQ(::write(fd, expected.data(), expected.size()), static_cast<ssize_t>(expected.size()));
    const int flags = ::fcntl(fd, F_GETFL);
    const auto piece = [&](size_t size, char first) {
      std::string text;
      for (size_t k = 0; k < size; ++k) text += static_cast<char>(first + k % 23);
      expected += text;
      return text;
    };
    {
      artifact::WriteBehindFile file(fd, kBuffer, 3, artifact::WriteBehindFile::Writes::streamed);
      // Far past the stretches in flight, so the oldest are waited for and dropped on the way.
      for (const size_t size : {size_t{1}, 9 * kBuffer - 1, size_t{7}, 64 * kBuffer, 101 * kBuffer + 17})
        ASSERT_TRUE(file.write(piece(size, 'a')).ok());
      ASSERT_TRUE(file.flush().ok());
      ASSERT_TRUE(file.write(piece(40 * kBuffer + 5, 'A')).ok());
      ASSERT_TRUE(file.flush().ok());
    }
    EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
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

}  // namespace write_behind_cases
}  // namespace
