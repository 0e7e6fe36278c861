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

// Direct writes: whole buffers go past the cache while every write so far was whole; a flush
// with a partial buffer writes its tail through the cache and everything after it too. The
// file holds every byte in order, and the descriptor's flags are as they were at the end.
// Where the file system refuses direct writes the same bytes arrive through the cache.
TEST(WriteBehindFile, DirectWritesKeepEveryByteAndRestoreTheFlags) {
  constexpr size_t kBlock = 4096;
  for (const size_t buffers : {size_t{2}, size_t{4}}) {
    SCOPED_TRACE(buffers);
    ScratchDir dir;
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const int flags = ::fcntl(fd, F_GETFL);
    const int probe = ::open(dir.file("out").c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    const bool direct_possible = probe >= 0;
    if (probe >= 0) ::close(probe);
    std::string expected;
    const auto piece = [&](size_t size, char first) {
      std::string text;
      for (size_t k = 0; k < size; ++k) text += static_cast<char>(first + k % 23);
      expected += text;
      return text;
    };
    {
      artifact::WriteBehindFile file(fd, 2 * kBlock, buffers, artifact::WriteBehindFile::Writes::direct);
      // Pieces that straddle buffers, then exactly whole buffers.
      for (const size_t size : {size_t{1}, 3 * kBlock - 1, size_t{7}, 2 * kBlock, 5 * kBlock + 17})
        ASSERT_TRUE(file.write(piece(size, 'a')).ok());
      if (direct_possible) EXPECT_NE(::fcntl(fd, F_GETFL) & O_DIRECT, 0);
      ASSERT_TRUE(file.flush().ok());
      // The flush wrote a partial buffer: the rest goes through the cache.
      EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
      ASSERT_TRUE(file.write(piece(3 * kBlock + 5, 'A')).ok());
      ASSERT_TRUE(file.flush().ok());
    }
    EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
    ::close(fd);
    EXPECT_EQ(read_file(dir.file("out")), expected);
  }
}

// A document of whole buffers ends in direct writes; the destruction gives the descriptor its
// flags back.
TEST(WriteBehindFile, DirectWritesOfWholeBuffersOnly) {
  ScratchDir dir;
  const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const int flags = ::fcntl(fd, F_GETFL);
  const std::string block(4096, 'x');
  {
    artifact::WriteBehindFile file(fd, block.size(), 2, artifact::WriteBehindFile::Writes::direct);
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(file.write(block).ok());
    ASSERT_TRUE(file.flush().ok());
  }
  EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
  ::close(fd);
  EXPECT_EQ(read_file(dir.file("out")), std::string(5 * block.size(), 'x'));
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
