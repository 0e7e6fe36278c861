#include "platform/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace {
namespace document_file_cases {

namespace fs = std::filesystem;
using test_support::ScratchDir;

// Whatever the path names, the open neither waits nor follows a final link unless told, and
// nothing larger than the ceiling is read.
TEST(DocumentFile, OnlyABoundedRegularFileIsADocument) {
  ScratchDir dir;
  const std::string good = dir.write("report.json", "{\"a\":1}");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_symlink(good, dir.file("link"));
  const platform::DocumentRules rules{"report", 16, false, {}};
  struct Case {
    std::string path;
    platform::DocumentRules rules;
    std::string message;  // empty: read whole
  };
  const Case cases[] = {
      {good, rules, ""},
      {dir.file("fifo"), rules, "report " + dir.file("fifo") + " is not a regular file"},
      {dir.path().string(), rules, "report " + dir.path().string() + " is not a regular file"},
      {dir.file("link"), rules, "cannot open report " + dir.file("link") + ": Too many levels of symbolic links"},
      {dir.file("link"), {"report", 16, true, {}}, ""},
      {good, {"report", 6, false, {}}, "report " + good + " is larger than 6 bytes"},
      {good, {"report", 6, false, "not a bounded regular report"}, "not a bounded regular report"},
      {dir.file("missing"), rules, "cannot open report " + dir.file("missing") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    auto read = platform::read_document(c.path, c.rules);
    if (c.message.empty()) {
      ASSERT_TRUE(read.ok()) << c.path << ": " << read.error().text();
      EXPECT_EQ(*read, "{\"a\":1}");
    } else {
      ASSERT_FALSE(read.ok()) << c.path;
      EXPECT_EQ(read.error().text().substr(0, c.message.size()), c.message) << c.path;
    }
  }
}

// Relative to a folder held open: the folder's later rename does not move the reader, and the
// name obeys the same rules (a final link and a FIFO refused).
TEST(DocumentFile, ReadsRelativeToAHeldFolder) {
  ScratchDir dir;
  fs::create_directory(dir.file("plans"));
  dir.write("plans/plan.json", "{\"a\":1}");
  ASSERT_EQ(::mkfifo(dir.file("plans/fifo").c_str(), 0600), 0);
  fs::create_symlink("plan.json", dir.file("plans/link"));
  const int folder = ::open(dir.file("plans").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  fs::rename(dir.file("plans"), dir.file("moved"));
  const platform::DocumentRules rules{"plan", 16, false, {}};
  auto read = platform::read_document_at(folder, "plan.json", rules);
  ASSERT_TRUE(read.ok()) << read.error().text();
  EXPECT_EQ(*read, "{\"a\":1}");
  EXPECT_EQ(platform::read_document_at(folder, "fifo", rules).error().text(), "plan fifo is not a regular file");
  EXPECT_FALSE(platform::read_document_at(folder, "link", rules).ok());
  ::close(folder);
}

// Whole reads at the sizes around the one-read path and its buffer: the bytes come back exactly,
// also when the file is as large as the ceiling.
TEST(DocumentFile, WholeReadsReturnEveryByte) {
  ScratchDir dir;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{8192}, size_t{1'048'575}, size_t{1'048'576}, size_t{1'500'000}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const std::string path = dir.write("doc-" + std::to_string(size), bytes);
    for (const uint64_t ceiling : {uint64_t{size}, uint64_t{2 << 20}}) {
      auto read = platform::read_document(path, {"doc", ceiling, false, {}});
      ASSERT_TRUE(read.ok()) << size << ": " << read.error().text();
      EXPECT_TRUE(*read == bytes) << size << " under " << ceiling;
    }
  }
}

// A file that grows after it was opened is read only to the length it had.
TEST(DocumentFile, ReadersStopAtTheLengthTheDocumentHadWhenOpened) {
  ScratchDir dir;
  const std::string path = dir.write("grows", "0123456789");
  auto opened = platform::open_document(path, {"log", 1 << 20, false, {}});
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  const uint64_t length = static_cast<uint64_t>(opened->status.st_size);
  ScratchDir::write_at(path, "0123456789 and more");

  platform::DocumentBytes bytes(opened->fd.get(), length);
  std::array<uint8_t, 64> buffer{};
  std::string got;
  for (;;) {
    auto n = bytes.read(buffer);
    ASSERT_TRUE(n.ok());
    if (*n == 0) break;
    got.append(reinterpret_cast<const char*>(buffer.data()), *n);
  }
  EXPECT_EQ(got, "0123456789");
  EXPECT_FALSE(bytes.failure().has_value());

  platform::DocumentReadAt at(opened->fd.get(), length);
  std::array<uint8_t, 4> four{};
  ASSERT_TRUE(at.read_exact_at(6, four).ok());
  EXPECT_EQ(std::string(four.begin(), four.end()), "6789");
  EXPECT_EQ(at.read_exact_at(7, four).error().text(), "read [0x7, 0xb) exceeds source size 0xa");
}

}  // namespace document_file_cases
}  // namespace
