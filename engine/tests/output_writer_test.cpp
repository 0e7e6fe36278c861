#include "engine/output/writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/unique_fd.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace output_writer_cases {

using test_support::MemorySink;
using test_support::MemorySource;
using test_support::ScratchDir;

constexpr uint64_t MiB = 1'048'576;

std::string hex_sha256(std::string_view bytes) { return common::sha256_hex(bytes); }

// One call on the writer.
struct Step {
  enum Kind { bytes, zeros, copy } kind = bytes;
  std::string data;         // bytes
  uint64_t offset = 0;      // copy
  uint64_t length = 0;      // zeros, copy
};

Step bytes_step(std::string data) { return {Step::bytes, std::move(data)}; }
Step zeros_step(uint64_t n) { return {Step::zeros, {}, 0, n}; }
Step copy_step(uint64_t offset, uint64_t n) { return {Step::copy, {}, offset, n}; }

// The source of every case: 256 KiB of a fixed pseudo-random sequence, copied through a buffer
// of 64 KiB unless a case says otherwise. The writer does not depend on the sizes; small ones
// keep the cases fast.
constexpr uint64_t kSourceBytes = 262'144;
constexpr size_t kBuffer = 65'536;
const std::vector<uint8_t>& source_bytes() {
  static const std::vector<uint8_t> bytes = test_support::pattern_bytes(kSourceBytes, 7);
  return bytes;
}

// What a step should put into the output when it succeeds.
std::string expected_of(const Step& step) {
  switch (step.kind) {
    case Step::bytes: return step.data;
    case Step::zeros: return std::string(step.length, '\0');
    case Step::copy: {
      // A stretch that leaves the source gives what lies before its end.
      const uint64_t size = source_bytes().size();
      if (step.offset >= size) return {};
      return std::string(reinterpret_cast<const char*>(source_bytes().data()) + step.offset,
                         std::min<uint64_t>(step.length, size - step.offset));
    }
  }
  return {};
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  output::Options options;
  size_t buffer_bytes = kBuffer;
  std::optional<uint64_t> failing_offset;
  // Empty: every step and the finish succeed. Otherwise the text of the first failure, which
  // ends the case (a later step is not tried).
  std::string error;
  // Bytes the output holds at the end.
  uint64_t output_bytes = 0;
};

// Runs the steps against `sink`; the first failure's text, or the finish's digest check.
struct Outcome {
  std::string error;
  uint64_t written = 0;
  std::optional<output::Written> result;
};

Outcome run_case(const Case& c, output::Sink& sink) {
  MemorySource source(source_bytes());
  source.failing_offset = c.failing_offset;
  std::vector<uint8_t> buffer(c.buffer_bytes);
  output::Writer writer(sink, c.options);
  Outcome out;
  for (const Step& step : c.steps) {
    common::Status st;
    switch (step.kind) {
      case Step::bytes: st = writer.write(step.data); break;
      case Step::zeros: st = writer.write_zeros(step.length); break;
      case Step::copy: st = writer.copy(source, step.offset, step.length, buffer); break;
    }
    if (!st.ok()) {
      out.error = st.error().text();
      out.written = writer.written();
      return out;
    }
  }
  auto finished = writer.finish();
  out.written = writer.written();
  if (!finished.ok()) {
    out.error = finished.error().text();
    return out;
  }
  out.result = *finished;
  return out;
}

std::vector<Case> cases() {
  const std::string header(16, 'H');
  return {
      {"a header and a stretch of three buffers",
       {bytes_step(header), copy_step(0x1000, 3 * kBuffer)}, {}, kBuffer, {}, "",
       16 + 3 * kBuffer},
      {"a stretch that ends inside a buffer",
       {copy_step(5, kBuffer + 3)}, {}, kBuffer, {}, "", kBuffer + 3},
      {"empty bytes, an empty stretch and an empty zero run change nothing",
       {bytes_step(""), copy_step(0x1000, 0), zeros_step(0)}, {}, kBuffer, {}, "", 0},
      {"zeros longer than one step between bytes",
       {bytes_step("ab"), zeros_step(MiB + 17), bytes_step("cd")}, {}, kBuffer, {}, "",
       MiB + 21},
      {"the plan met exactly",
       {bytes_step(header), zeros_step(4), copy_step(0, 10)}, {.planned_bytes = 30}, kBuffer, {},
       "", 30},
      {"a plan that was not reached fails at the finish",
       {bytes_step(header), copy_step(0, 10)}, {.planned_bytes = 27}, kBuffer, {},
       "wrote 26 bytes where 27 were planned", 26},
      {"a write past the plan is refused whole",
       {bytes_step(header), copy_step(0, 12)}, {.planned_bytes = 27}, kBuffer, {},
       "would write 28 bytes where 27 were planned", 16},
      {"zeros past the plan are refused whole",
       {zeros_step(28)}, {.planned_bytes = 27}, kBuffer, {},
       "would write 28 bytes where 27 were planned", 0},
      {"a ceiling reached exactly",
       {bytes_step(header), copy_step(9, 4)}, {.ceiling_bytes = 20}, kBuffer, {}, "", 20},
      {"a stretch past the ceiling is refused whole",
       {bytes_step(header), copy_step(9, 5)}, {.ceiling_bytes = 20}, kBuffer, {},
       "the output would be 21 bytes: more than its ceiling of 20 bytes", 16},
      {"a ceiling leaves a short output alone",
       {bytes_step(header)}, {.ceiling_bytes = 20}, kBuffer, {}, "", 16},
      {"a read that fails in the second chunk names that chunk",
       {copy_step(0x1000, 3 * kBuffer)}, {.read_context = "reading the source at 0x{}"}, kBuffer,
       0x11000 + 77, "reading the source at 0x11000: injected read failure at offset 69709",
       kBuffer},
      {"without a read context the source's error stands alone",
       {bytes_step("x"), copy_step(0, 64)}, {}, 16, 40,
       "injected read failure at offset 40", 1 + 32},
      {"a stretch past the source's end fails at the chunk that leaves it",
       {copy_step(kSourceBytes - 10, 20)}, {.read_context = "reading the source at 0x{}"}, 8, {},
       "reading the source at 0x3fffe: read of 8 bytes at offset 262142 is past the end of the "
       "source",
       8},
      {"a stretch whose end cannot be counted",
       {copy_step(UINT64_MAX - 1, 4)}, {.read_context = "reading the source at 0x{}"}, kBuffer, {},
       "reading the source at 0xfffffffffffffffe: source range overflow", 0},
      {"a count that cannot grow",
       {bytes_step("x"), zeros_step(UINT64_MAX)}, {}, kBuffer, {}, "output size overflow", 1},
      {"an empty copy buffer",
       {copy_step(0, 1)}, {}, 0, {}, "the copy buffer is empty", 0},
  };
}

// What the output should hold: the steps up to the first failure, cut to the bytes written.
std::string expected_output(const Case& c) {
  std::string all;
  for (const Step& step : c.steps) {
    if (step.kind == Step::zeros && step.length > 64 * MiB) break;
    all += expected_of(step);
    if (all.size() >= c.output_bytes) break;
  }
  return all.substr(0, std::min<size_t>(all.size(), c.output_bytes));
}

TEST(OutputWriter, CasesGiveTheSameBytesAndDigestThroughEverySink) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::string expected = expected_output(c);
    ASSERT_EQ(expected.size(), c.output_bytes);

    MemorySink memory;
    const Outcome in_memory = run_case(c, memory);
    EXPECT_EQ(in_memory.error, c.error);
    EXPECT_EQ(in_memory.written, c.output_bytes);
    EXPECT_TRUE(memory.bytes == expected);
    if (c.error.empty()) {
      ASSERT_TRUE(in_memory.result);
      EXPECT_EQ(in_memory.result->bytes, c.output_bytes);
      EXPECT_EQ(in_memory.result->sha256, hex_sha256(expected));
      EXPECT_EQ(memory.finishes, 1);
    }
    // No write to the sink is larger than the copy buffer or the zero step.
    for (size_t n : memory.writes)
      EXPECT_LE(n, std::max<size_t>({c.buffer_bytes, output::kZeroStepBytes, 16}));

    // The same steps into files, straight and behind a buffer smaller than a chunk.
    for (size_t file_buffer : {size_t{0}, size_t{65'536}}) {
      SCOPED_TRACE(file_buffer);
      ScratchDir dir;
      const std::string path = dir.file("out.bin");
      platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
      ASSERT_TRUE(fd.valid());
      platform::TestFileSystem files;
      output::FileSink sink(fd.get(), file_buffer, files);
      const Outcome in_file = run_case(c, sink);
      EXPECT_EQ(in_file.error, c.error);
      EXPECT_EQ(in_file.written, c.output_bytes);
      if (c.error.empty()) {
        ASSERT_TRUE(in_file.result);
        EXPECT_EQ(in_file.result->sha256, in_memory.result->sha256);
        EXPECT_EQ(files.full_flushes, 1);
        EXPECT_TRUE(test_support::read_file(path) == expected);
        EXPECT_EQ(in_file.result->sha256, hex_sha256(test_support::read_file(path)));
      }
    }
  }
}

TEST(OutputWriter, AStretchAlsoFeedsTheCallersDigest) {
  MemorySource source(source_bytes());
  MemorySink sink;
  output::Writer writer(sink);
  std::vector<uint8_t> buffer(1000);
  common::Sha256 frame;
  ASSERT_TRUE(writer.write(std::string_view("head")).ok());
  ASSERT_TRUE(writer.copy(source, 300, 2500, buffer, &frame).ok());
  EXPECT_EQ(common::to_hex(frame.finish()), hex_sha256(sink.bytes.substr(4)));
  EXPECT_EQ(sink.writes, (std::vector<size_t>{4, 1000, 1000, 500}));
}

// A descriptor on /dev/full: every write fails with the system's "No space left on device",
// which the privileged helper matches in the engine's messages, so it must stay the last link.
TEST(OutputWriter, AFullDeviceKeepsTheSystemsTextLast) {
  platform::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (!full.valid()) GTEST_SKIP() << "this machine has no /dev/full";
  const std::string no_space = "No space left on device (os error 28)";

  // Straight to the file: the write itself fails, under the caller's context.
  {
    output::FileSink sink(full.get());
    output::Writer writer(sink, {.write_context = "writing the rebuilt recording"});
    common::Status st = writer.write(std::string_view("abc"));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "writing the rebuilt recording: " + no_space);
    EXPECT_EQ(st.error().os_error, ENOSPC);
    EXPECT_EQ(writer.written(), 0u);
    // The sink may hold part of the refused bytes: nothing more is taken, not even a finish.
    EXPECT_EQ(writer.write_zeros(1).error().text(), "an earlier write to the output failed");
    EXPECT_EQ(writer.finish().error().text(), "an earlier write to the output failed");
  }
  // Behind a buffer: the bytes are taken, and the finish that writes them out fails with the
  // system's text alone.
  {
    output::FileSink sink(full.get(), MiB);
    output::Writer writer(sink, {.write_context = "writing at 0x{}"});
    ASSERT_TRUE(writer.write(std::string_view("abc")).ok());
    auto finished = writer.finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error().text(), no_space);
  }
  // A stretch larger than the buffer goes straight through and fails where it began.
  {
    MemorySource source(source_bytes());
    std::vector<uint8_t> buffer(2 * kBuffer);
    output::FileSink sink(full.get(), kBuffer);
    output::Writer writer(sink, {.write_context = "writing at 0x{}"});
    ASSERT_TRUE(writer.write(std::string_view("abc")).ok());
    common::Status st = writer.copy(source, 0, 2 * kBuffer, buffer);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "writing at 0x3: " + no_space);
  }
}

TEST(OutputWriter, ASinkThatFillsUpMidStretch) {
  MemorySource source(source_bytes());
  MemorySink sink;
  sink.capacity = 1500;
  output::Writer writer(sink, {.write_context = "writing the rebuilt recording"});
  std::vector<uint8_t> buffer(1000);
  common::Status st = writer.copy(source, 0, 3000, buffer);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(),
            "writing the rebuilt recording: No space left on device (os error 28)");
  // The count is what the sink took whole; the half-taken chunk is not counted.
  EXPECT_EQ(writer.written(), 1000u);
  EXPECT_EQ(sink.bytes.size(), 1500u);
}

TEST(OutputWriter, AFailedFullFlushFailsTheFinish) {
  ScratchDir dir;
  const std::string path = dir.file("out.bin");
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  ASSERT_TRUE(fd.valid());
  platform::TestFileSystem files;
  files.full_flush_errno = EIO;
  output::FileSink sink(fd.get(), MiB, files);
  output::Writer writer(sink, {.planned_bytes = 3});
  ASSERT_TRUE(writer.write(std::string_view("abc")).ok());
  auto finished = writer.finish();
  ASSERT_FALSE(finished.ok());
  EXPECT_EQ(finished.error().os_error, EIO);
  EXPECT_EQ(finished.error().messages.size(), 1u);
  // The buffer was written out before the flush was asked for.
  EXPECT_EQ(test_support::read_file(path), "abc");
  EXPECT_EQ(files.full_flushes, 1);
}

TEST(OutputWriter, NothingIsTakenAfterTheFinish) {
  MemorySink sink;
  output::Writer writer(sink);
  ASSERT_TRUE(writer.write(std::string_view("abc")).ok());
  ASSERT_TRUE(writer.finish().ok());
  EXPECT_EQ(writer.write(std::string_view("d")).error().text(), "the output was already finished");
  EXPECT_EQ(writer.finish().error().text(), "the output was already finished");
  EXPECT_EQ(sink.bytes, "abc");
}

TEST(OutputWriter, APlanIsCheckedAgainstTheCeilingBeforeWriting) {
  EXPECT_TRUE(output::check_planned_size(100, 100, "rebuilt recording").ok());
  EXPECT_TRUE(output::check_planned_size(UINT64_MAX, std::nullopt, "rebuilt recording").ok());
  auto refused = output::check_planned_size(101, 100, "rebuilt recording");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(),
            "the rebuilt recording would be 101 bytes: more than the limit allows");
}

}  // namespace output_writer_cases
}  // namespace

namespace {
namespace output_writer_cases {

// Stretches copied as one pass (longer than the copy buffer, empty, overlapping) give the bytes
// and the digest of copying them one by one; the observer sees every chunk in order; a failed
// read keeps what came before it; a plan is refused before anything is read.
TEST(OutputWriter, StretchesCopiedAsAPass) {
  std::vector<uint8_t> bytes(20 * MiB);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  MemorySource source(bytes);
  const std::vector<output::Writer::Stretch> stretches = {
      {0, 9 * MiB}, {100, 0}, {5 * MiB, 3 * MiB}, {19 * MiB, MiB}};
  std::string expected;
  for (const auto& s : stretches) expected.append(reinterpret_cast<const char*>(bytes.data() + s.offset), s.length);

  MemorySink sink;
  output::Writer writer(sink);
  std::vector<std::string> seen(stretches.size());
  std::vector<uint64_t> chunk_offsets;
  ASSERT_TRUE(writer
                  .copy_stretches(source, stretches,
                                  [&](size_t stretch, uint64_t offset, std::span<const uint8_t> chunk) {
                                    seen[stretch].append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
                                    chunk_offsets.push_back(offset);
                                  })
                  .ok());
  auto written = writer.finish();
  ASSERT_TRUE(written.ok());
  EXPECT_TRUE(sink.bytes == expected);
  EXPECT_EQ(written->sha256, hex_sha256(expected));
  EXPECT_EQ(written->bytes, expected.size());
  EXPECT_EQ(chunk_offsets, (std::vector<uint64_t>{0, 8 * MiB, 5 * MiB, 19 * MiB}));
  for (size_t i = 0; i < stretches.size(); ++i)
    EXPECT_TRUE(seen[i] == std::string(reinterpret_cast<const char*>(bytes.data() + stretches[i].offset),
                                       stretches[i].length))
        << i;

  // A read failing in the last stretch: the chunks before it are written and counted.
  source.failing_offset = 19 * MiB + MiB / 2;
  MemorySink partial;
  output::Writer stopped(partial, {.read_context = "reading the source at 0x{}"});
  common::Status st = stopped.copy_stretches(source, stretches);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "reading the source at 0x1300000: injected read failure at offset 20447232");
  EXPECT_EQ(stopped.written(), 12 * MiB);
  EXPECT_TRUE(partial.bytes == expected.substr(0, 12 * MiB));

  const uint64_t reads = source.reads;
  MemorySink refused;
  output::Writer planned(refused, {.planned_bytes = 13 * MiB - 1});
  st = planned.copy_stretches(source, stretches);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "would write 13631488 bytes where 13631487 were planned");
  EXPECT_EQ(source.reads, reads);
}

}  // namespace output_writer_cases
}  // namespace
