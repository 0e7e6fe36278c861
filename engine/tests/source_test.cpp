/*
 * Checks that a source opened from a path gives back exactly the bytes asked for, or one exact
 * error text, both for regular files and for devices. Files are written to a scratch directory,
 * opened, read through read_text and compared with slices of the bytes that were written. Most
 * device cases use a regular file behind a system object that logs each read request, so they
 * check the requests sent to the system as well as the bytes. The window cached by one read
 * affects the requests of the next, so the order of reads within a test matters. The last tests
 * use real character devices and a loop device, and skip where these cannot be had.
 */
#include "engine/sources/source.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "support/scratch_dir.h"

// POSIX leaves this declaration to the program; run hands it to posix_spawnp so that the child
// gets this process's environment.
extern char** environ;

namespace {
namespace source_cases {

using source::FileSource;
using test_support::pattern_bytes;
using test_support::ScratchDir;

// Gives the bytes read or, on failure, the error's text, so one string comparison covers both
// outcomes. Pass ok wherever the two must be told apart. The 0xee fill makes bytes that a read
// claims but never wrote show up as a mismatch.
std::string read_text(const FileSource& s, uint64_t offset, size_t n, bool* ok = nullptr) {
  std::vector<uint8_t> buf(n, 0xee);
  auto st = s.read_exact_at(offset, buf);
  if (ok) *ok = st.ok();
  if (!st.ok()) return st.error().text();
  return std::string(buf.begin(), buf.end());
}

// Does no bounds check: offset + n must not exceed bytes.size().
std::string slice(const std::vector<uint8_t>& bytes, uint64_t offset, size_t n) {
  return std::string(bytes.begin() + offset, bytes.begin() + offset + n);
}

TEST(FileSource, ExactReadsAtAndPastTheEnd) {
  ScratchDir dir;
  const auto bytes = pattern_bytes(1000);
  auto src = FileSource::open(dir.write("image.bin", bytes));
  ASSERT_TRUE(src.ok()) << src.error().text();
  EXPECT_EQ(src->len(), 1000u);
  EXPECT_TRUE(src->is_regular_file());
  EXPECT_EQ(src->kind().type, source::SourceType::regular_file);

  // An empty read is still checked against the length: at 1000 it passes, at 1001 (0x3e9) it is
  // refused. UINT64_MAX + 1 would wrap to 0 and look like an end within the file, so overflow has
  // an error of its own.
  struct Case {
    uint64_t offset;
    size_t n;
    const char* error;  // nullptr: the read succeeds
  } cases[] = {
      {0, 1000, nullptr},
      {999, 1, nullptr},
      {1000, 0, nullptr},  // empty read at the end: no I/O, success
      {1001, 0, "read [0x3e9, 0x3e9) exceeds source size 0x3e8"},
      {999, 2, "read [0x3e7, 0x3e9) exceeds source size 0x3e8"},
      {UINT64_MAX, 1, "read offset overflow"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    std::string got = read_text(*src, c.offset, c.n, &ok);
    if (c.error) {
      EXPECT_FALSE(ok) << c.offset;
      EXPECT_EQ(got, c.error);
    } else {
      ASSERT_TRUE(ok) << got;
      EXPECT_EQ(got, slice(bytes, c.offset, c.n));
    }
  }
}

TEST(FileSource, FileThatShrankAfterOpenEndsWithTheOffsetWhereDataEnded) {
  ScratchDir dir;
  const std::string path = dir.write("image.bin", pattern_bytes(1000));
  auto src = FileSource::open(path);
  ASSERT_TRUE(src.ok());
  ASSERT_EQ(::truncate(path.c_str(), 600), 0);
  bool ok = true;
  // The range 500 to 700 lies within the 1000 bytes known from open, so the bounds check passes
  // and only the system read finds the end. 100 bytes arrive, and the error names 500 + 100 = 600,
  // which is 0x258.
  EXPECT_EQ(read_text(*src, 500, 200, &ok), "unexpected EOF while reading at 0x258");
  EXPECT_FALSE(ok);
  EXPECT_EQ(src->len(), 1000u);  // the length taken at open never changes
  auto now = src->current_len();
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(*now, 600u);
}

TEST(FileSource, OpenRefusesWhatIsNotARegularFile) {
  ScratchDir dir;
  const std::string missing = dir.file("missing.bin");
  auto r = FileSource::open(missing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "failed to open source read-only: " + missing +
                                  ": No such file or directory (os error 2)");

  auto d = FileSource::open(dir.path().string());
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().text(),
            "the current MVP accepts regular files only; create a read-only forensic image "
            "before analyzing " + dir.path().string());

  // A named pipe is refused by its type rather than waited on for a writer.
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto f = FileSource::open(fifo);
  ASSERT_FALSE(f.ok());
  EXPECT_NE(f.error().text().find("regular files only"), std::string::npos);

  const std::string plain = dir.write("plain.bin", "abc");
  // The size and sector are valid here, so the refusal can only come from the type of the path.
  auto dev = FileSource::open_device(plain, 512, 512);
  ASSERT_FALSE(dev.ok());
  EXPECT_EQ(dev.error().text(),
            "direct-device mode requires a block or character device, not " + plain);
}

TEST(FileSource, DeviceGeometryIsCheckedBeforeThePathIsTouched) {
  // The path does not exist: each refusal must come before any open.
  const std::string nowhere = "/nonexistent/dovrin/device";
  // One sector size is zero and one, 3, is no power of two; in the last case 1000 bytes are one
  // sector of 512 and 488 bytes over.
  struct Case {
    uint64_t size, sector;
    const char* error;
  } cases[] = {
      {0, 512, "explicit device size must be greater than zero"},
      {4096, 0, "device size and alignment must describe complete power-of-two sectors"},
      {4096, 3, "device size and alignment must describe complete power-of-two sectors"},
      {1000, 512, "device size and alignment must describe complete power-of-two sectors"},
  };
  for (const Case& c : cases) {
    auto r = FileSource::open_device(nowhere, c.size, c.sector);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), c.error);
  }
  // With valid geometry the open is attempted, and its failure shows that the path really is
  // missing, as the cases above rely on.
  auto r = FileSource::open_device(nowhere, 4096, 512);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "failed to open device read-only: " + nowhere +
                                  ": No such file or directory (os error 2)");
}

TEST(FileSource, CurrentLengthFollowsTheRetainedHandle) {
  ScratchDir dir;
  const std::string path = dir.write("grow.bin", "12345");
  auto src = FileSource::open(path);
  ASSERT_TRUE(src.ok());
  {
    // The file grows through a second descriptor, so the new length has to be asked of the system
    // and cannot come from the source's own bookkeeping.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "678", 3), 3);
    ::close(fd);
  }
  auto now = src->current_len();
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(*now, 8u);
  EXPECT_EQ(src->len(), 5u);
}

// A regular file standing in for a device, with every system read recorded and chosen reads
// failing or cut short.
class RecordingSystem : public source::SourceSystem {
 public:
  struct Request {
    uint64_t offset;
    size_t size;
    friend bool operator==(const Request&, const Request&) = default;
  };

  common::Result<size_t> pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const override {
    {
      // Logs the size asked for before any shortening below, and logs requests that are made to
      // fail too. The lock covers the log only and is released before the system read, so reads
      // from several threads can still overlap.
      std::lock_guard<std::mutex> g(lock);
      requests.push_back({offset, buffer.size()});
      if (fail_at_offset && *fail_at_offset == offset) return common::Error::from_errno(EIO);
    }
    // Zero means no limit. A shortened read returns fewer bytes than asked, as a system read may.
    if (max_per_request && buffer.size() > max_per_request)
      buffer = buffer.subspan(0, max_per_request);
    return SourceSystem::pread(fd, offset, buffer);
  }
  // Lets a regular file pass the device type check, so these tests need no real device.
  bool accepts_as_device(const struct stat&) const override { return true; }

  // Empties the log as it returns it, so each caller sees only the requests made since the last
  // take.
  std::vector<Request> take() const {
    std::lock_guard<std::mutex> g(lock);
    return std::exchange(requests, {});
  }

  // Mutable because pread and take are const but must still lock and change the log.
  mutable std::mutex lock;
  mutable std::vector<Request> requests;
  std::optional<uint64_t> fail_at_offset;
  size_t max_per_request = 0;
};

using Req = RecordingSystem::Request;
constexpr uint64_t kWindow = source::kWindowBytes;

// Members are destroyed in reverse order, so src goes before the scratch directory that holds its
// file. The constructor throws because the fatal gtest assertions return from the function, which
// a constructor does not allow.
struct DeviceFixture {
  ScratchDir dir;
  std::vector<uint8_t> bytes;
  std::shared_ptr<RecordingSystem> system = std::make_shared<RecordingSystem>();
  std::optional<FileSource> src;

  DeviceFixture(uint64_t size, uint64_t sector) : bytes(pattern_bytes(size, 7)) {
    auto r = FileSource::open_device(dir.write("device.img", bytes), size, sector, system);
    if (!r.ok()) throw std::runtime_error(r.error().text());
    src.emplace(std::move(r).value());
  }
};

TEST(FileSourceDevice, PathsTakenByReadsOfEachShape) {
  // 3 windows and a 4 KiB tail: the length is not a multiple of 128 KiB.
  DeviceFixture dev(3 * kWindow + 4096, 512);
  ASSERT_TRUE(dev.src->is_device());
  // The cases share one source and run in order: the third sends no request because the second
  // left the window at kWindow cached. Widening example: bytes 100 to 65636 become 0 to 66048,
  // which is 129 sectors of 512. In the last case the start lies 48 bytes past a sector boundary,
  // so the request begins 48 bytes earlier; its end is already the device's length.
  struct Case {
    const char* what;
    uint64_t offset;
    size_t n;
    std::vector<Req> requests;
  } cases[] = {
      {"small read in the last window stops at the length", 3 * kWindow + 100, 50,
       {{3 * kWindow, 4096}}},
      {"small read crossing two windows", kWindow - 10, 20, {{0, kWindow}, {kWindow, kWindow}}},
      {"small read in the cached window", kWindow + 500, 100, {}},
      {"64 KiB aligned is read directly", 2 * kWindow, 65536, {{2 * kWindow, 65536}}},
      {"64 KiB unaligned is widened to sectors", 100, 65536, {{0, 65536 + 512}}},
      {"large aligned read goes straight through", 0, 3 * kWindow, {{0, 3 * kWindow}}},
      {"large unaligned read ending at the length", 3 * kWindow + 4000 - 70000, 70000 + 96,
       {{3 * kWindow + 4000 - 70000 - 48, 70000 + 96 + 48}}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    std::string got = read_text(*dev.src, c.offset, c.n, &ok);
    ASSERT_TRUE(ok) << c.what << ": " << got;
    EXPECT_EQ(got, slice(dev.bytes, c.offset, c.n)) << c.what;
    EXPECT_EQ(dev.system->take(), c.requests) << c.what;
  }
}

TEST(FileSourceDevice, SectorsLargerThanTheWindowTakeTheAlignedPath) {
  const uint64_t sector = 262144;  // does not divide 128 KiB
  DeviceFixture dev(2 * sector, sector);
  bool ok = false;
  EXPECT_EQ(read_text(*dev.src, 10, 20, &ok), slice(dev.bytes, 10, 20));
  EXPECT_TRUE(ok);
  // The 20 bytes cost one whole sector of 256 KiB, since a request of one 128 KiB window would not
  // be a whole sector.
  EXPECT_EQ(dev.system->take(), (std::vector<Req>{{0, sector}}));
}

TEST(FileSourceDevice, FailedWindowReadKeepsThePreviousWindow) {
  DeviceFixture dev(2 * kWindow, 512);
  bool ok = false;
  read_text(*dev.src, 0, 10, &ok);
  ASSERT_TRUE(ok);
  // Drops the request that loaded the first window, so later checks do not count it.
  dev.system->take();

  // The failure is matched against the start of the system request, which is the window's start,
  // and not against the caller's offset of kWindow + 5.
  dev.system->fail_at_offset = kWindow;
  // A plain read failure carries the system's error alone; callers add their context.
  EXPECT_EQ(read_text(*dev.src, kWindow + 5, 10, &ok), "Input/output error (os error 5)");
  EXPECT_FALSE(ok);
  dev.system->take();

  // The failed load must not have overwritten or relabelled the cached window: the bytes are still
  // right and no new request is sent.
  EXPECT_EQ(read_text(*dev.src, 20, 10, &ok), slice(dev.bytes, 20, 10));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(dev.system->take().empty()) << "served from the cached window";
}

TEST(FileSourceDevice, ShortSystemReadsAreContinuedAndAnEmptyOneIsTheEnd) {
  DeviceFixture dev(4 * kWindow, 512);
  // At 1000 bytes a request, the read of 393216 bytes below needs at least 394 of them, each going
  // on where the last one stopped.
  dev.system->max_per_request = 1000;
  bool ok = false;
  EXPECT_EQ(read_text(*dev.src, 512, 3 * kWindow, &ok), slice(dev.bytes, 512, 3 * kWindow));
  EXPECT_TRUE(ok);

  // The declared size is larger than the file behind it: the read meets the end of the data.
  ScratchDir dir;
  auto system = std::make_shared<RecordingSystem>();
  auto big = FileSource::open_device(dir.write("short.img", pattern_bytes(4096)), 8192, 512,
                                     system);
  ASSERT_TRUE(big.ok());
  std::vector<uint8_t> buf(8192);
  // The range fits the declared 8192 bytes, but the file ends after 4096, so the error names
  // 0x1000.
  auto st = big->read_exact_at(0, buf);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "unexpected EOF while reading at 0x1000");
}

TEST(FileSourceDevice, SmallReadsFromManyThreadsSeeTheRightBytes) {
  DeviceFixture dev(8 * kWindow, 512);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      auto offsets = pattern_bytes(400, 11 + t);
      for (size_t i = 0; i + 1 < offsets.size(); i += 2) {
        // Two pattern bytes give 0 to 65535, times 16 at most 1048560. The remainder keeps offset
        // + 300 within the device's 1048576 bytes, and some reads may cross from one window into
        // the next.
        const uint64_t offset = (offsets[i] * 256u + offsets[i + 1]) * 16u % (8 * kWindow - 300);
        std::vector<uint8_t> buf(300);
        if (!dev.src->read_exact_at(offset, buf).ok() ||
            std::memcmp(buf.data(), dev.bytes.data() + offset, buf.size()) != 0)
          ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(FileSourceDevice, RealCharacterDevices) {
  for (const char* path : {"/dev/zero", "/dev/urandom"}) {
    // The skip leaves the whole test, so a missing first device also passes over the second.
    if (::access(path, R_OK) != 0) GTEST_SKIP() << path << " is not readable on this machine";
    auto dev = FileSource::open_device(path, 1 << 20, 512);
    ASSERT_TRUE(dev.ok()) << dev.error().text();
    EXPECT_EQ(dev->kind().sector_size_bytes, 512u);
    EXPECT_FALSE(dev->is_regular_file());
    std::vector<uint8_t> buf(100, 0xee);
    // An unaligned start, and a read that ends exactly at the stated size.
    for (uint64_t offset : {uint64_t{3}, uint64_t{(1 << 20) - 100}}) {
      auto st = dev->read_exact_at(offset, buf);
      ASSERT_TRUE(st.ok()) << path << ": " << st.error().text();
    }
    // Only /dev/zero has contents known beforehand; the count also shows that the 0xee fill was
    // overwritten.
    if (std::string(path) == "/dev/zero") {
      EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 100);
    }
    // One byte further than the last good read: 1048477 + 100 = 1048577, or 0x100001. Such a
    // device has no end of its own, so the stated size alone sets the limit.
    auto past = dev->read_exact_at((1 << 20) - 99, buf);
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.error().text(), "read [0xfff9d, 0x100001) exceeds source size 0x100000");
  }
}

// Runs a program with an argument vector; its standard output, or nullopt when it failed.
std::optional<std::string> run(std::vector<std::string> argv) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  // The pointers lead into argv's own strings, so argv must stay unchanged until the spawn; the
  // null pointer marks the end of the list.
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // Looks the program up in PATH and returns an error number, 0 on success, instead of setting
  // errno.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end must be closed before the loop reads: while it is open, read would wait
  // for more and never report the end.
  std::string text;
  char chunk[256];
  ssize_t n;
  while (rc == 0 && (n = ::read(out[0], chunk, sizeof chunk)) > 0) text.append(chunk, n);
  ::close(out[0]);
  // Without a child there is nothing to wait for.
  if (rc != 0) return std::nullopt;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal counts as failure just as a nonzero exit does, and the text read so far is
  // dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST(FileSourceDevice, LoopDeviceReadsMatchTheImage) {
  ScratchDir dir;
  const uint64_t size = 3 * kWindow + 4096;
  const auto bytes = pattern_bytes(size, 5);
  const std::string image = dir.write("loop.img", bytes);
  auto attached = run({"losetup", "--find", "--show", "--read-only", image});
  if (!attached || attached->empty())
    GTEST_SKIP() << "no loop device can be attached here (needs root and losetup)";
  // Cuts the output at its first line end, leaving the bare device path.
  const std::string loop = attached->substr(0, attached->find('\n'));
  // Detaches on every way out, failed assertions included. It is declared after dir and before
  // dev, so the device is closed first, then detached, and only then is the image's directory
  // removed.
  struct Detach {
    std::string dev;
    ~Detach() { run({"losetup", "--detach", dev}); }
  } detach{loop};

  auto dev = FileSource::open_device(loop, size, 512);
  ASSERT_TRUE(dev.ok()) << dev.error().text();
  // Covers one byte, a crossing of two windows, a read ending at the length, 64 KiB unaligned and
  // aligned, a large unaligned read and the whole device.
  struct Case {
    uint64_t offset;
    size_t n;
  } cases[] = {{0, 1}, {kWindow - 3, 9}, {3 * kWindow + 4000, 96}, {100, 65536},
               {512, 65536}, {7, 2 * kWindow}, {0, size}};
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(read_text(*dev, c.offset, c.n, &ok), slice(bytes, c.offset, c.n)) << c.offset;
    EXPECT_TRUE(ok);
  }
}

}  // namespace source_cases
}  // namespace
