/*
 * Checks an incremental SHA-256 hasher whose progress can be exported, stored as JSON and imported
 * again, and the source hashing functions that report progress. Expected digests come from a
 * single pass of the common hash over the same bytes, so a split, a resume or a shared update must
 * not change the result. The hasher tests move state through export, JSON text and import, then
 * continue feeding; others pin the refusal messages and the text layout. The source tests drive
 * the hashing through an in-memory reader that can fail on demand, and once through a real file.
 */
#include "engine/sources/resumable_sha256.h"

#include <gtest/gtest.h>

#include <random>

#include "common/sha256.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "support/scratch_dir.h"

namespace {
namespace resumable_sha256_cases {

using resumable_sha256::ResumableSha256;
using resumable_sha256::Sha256State;
using test_support::pattern_bytes;

std::string one_shot(const std::vector<uint8_t>& bytes) {
  return common::to_hex(common::sha256(bytes.data(), bytes.size()));
}

// The state through its JSON text and back, as a checkpoint stores it.
Sha256State through_json(const Sha256State& state) {
  // Goes through serialized text rather than only the JSON value, so number formatting and string
  // quoting take part in every resume that uses this helper.
  auto parsed = json::parse(json::write_compact(resumable_sha256::to_json(state)));
  EXPECT_TRUE(parsed.ok());
  auto back = resumable_sha256::sha256_state_from_json(*parsed);
  EXPECT_TRUE(back.ok()) << back.error().text();
  return *back;
}

TEST(ResumableSha256, KnownDigests) {
  ResumableSha256 empty;
  // Finishing with no update at all must give the digest of the empty message.
  EXPECT_EQ(empty.finish_hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  ResumableSha256 abc;
  abc.update("abc", 3);
  EXPECT_EQ(abc.finish_hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ResumableSha256, ExportedAtRandomSplitsAndResumedEqualsOneShot) {
  // The fixed seed gives the same splits and piece sizes on every run, so a failure can be
  // reproduced from the printed length and split.
  std::mt19937_64 rng(20240611);
  // The lengths sit around SHA-256 padding limits. A 55-byte message still fits one 64-byte block
  // with its 0x80 byte and 8-byte length, while 56 needs a second block; 119 is 64 + 55, the same
  // limit one block later.
  for (size_t length : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64},
                        size_t{65}, size_t{119}, size_t{128}, size_t{1000}, size_t{70000}}) {
    const auto bytes = pattern_bytes(length, static_cast<uint32_t>(length + 3));
    const std::string expected = one_shot(bytes);
    for (int round = 0; round < 20; ++round) {
      // Feed in random pieces; at one random point export, rebuild from the JSON text and
      // continue with the rebuilt hasher.
      ResumableSha256 h;
      // The split ranges over 0 to length inclusive, so the export may come before the first byte
      // or after the last one.
      const size_t split = length ? rng() % (length + 1) : 0;
      size_t at = 0;
      bool resumed = false;
      // The second condition keeps the loop running when split equals length, or when length is 0;
      // without it those rounds would end with no export and resume.
      while (at < length || !resumed) {
        if (!resumed && at >= split) {
          auto state = through_json(h.export_state());
          EXPECT_EQ(state.total_length_bytes, at);
          // Only the bytes after the last full block are pending, at two hex digits each: at 70
          // bytes, 70 % 64 = 6 bytes, so 12 digits.
          EXPECT_EQ(state.pending_hex.size(), 2 * (at % 64));
          auto back = ResumableSha256::import_state(state);
          ASSERT_TRUE(back.ok()) << back.error().text();
          h = std::move(back).value();
          // Compared before any more bytes are fed, so a loss in import shows here and not only as
          // a wrong digest later.
          EXPECT_EQ(h.export_state(), state);
          resumed = true;
          continue;
        }
        // Until the resume, pieces are capped at split so that the export happens at exactly that
        // offset.
        const size_t limit = resumed ? length : split;
        // The draw can be 0, which also exercises empty updates; the loop simply draws again.
        const size_t piece = std::min<size_t>(limit - at, rng() % 200);
        h.update(bytes.data() + at, piece);
        at += piece;
      }
      ASSERT_EQ(h.finish_hex(), expected) << "length " << length << " split " << split;
    }
  }
}

// Two hashers fed the same bytes at once: a whole-source hash and the digest of one chunk,
// the source hash standing at a block boundary (the walk shared) or within a block (each fed
// alone), with chunks of whole blocks and with a short last block.
TEST(ResumableSha256, UpdatedBothEqualsEachUpdatedAlone) {
  const auto bytes = pattern_bytes(200'000, 11);
  // Each before + chunk must stay within the 200,000 bytes generated. The pair {63, 65} starts one
  // byte short of a block and ends on a boundary at 128; {100, 10} goes from 36 to 46 pending
  // bytes and completes no block.
  struct Case {
    size_t before;  // fed to the source hash first
    size_t chunk;
  } cases[] = {{0, 0}, {0, 64}, {0, 65'536}, {0, 100'001}, {128, 4096}, {65'536, 1000}, {3, 4096}, {63, 65}, {100, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("before " + std::to_string(c.before) + ", chunk " + std::to_string(c.chunk));
    const std::span<const uint8_t> before(bytes.data(), c.before), chunk(bytes.data() + c.before, c.chunk);
    ResumableSha256 source, alone_source;
    source.update(before);
    alone_source.update(before);
    alone_source.update(chunk);
    // One call advances the source hash by the chunk and returns the digest of the chunk alone,
    // untouched by the bytes fed before it.
    const common::Sha256Digest digest = source.update_and_digest(chunk);
    EXPECT_EQ(digest, common::sha256(chunk.data(), chunk.size()));
    // Comparing exported states also covers the pending bytes and the total length, which the next
    // update relies on.
    EXPECT_EQ(source.export_state(), alone_source.export_state());
    EXPECT_EQ(source.finish_hex(), one_shot(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.before + c.chunk)));

    // In pieces, both hashers carried on from one piece to the next.
    ResumableSha256 pieces_source, block;
    pieces_source.update(before);
    // 4096 is 64 whole blocks, so only the last piece can leave the chunk hasher inside a block.
    // An empty chunk skips the loop, and the chunk hasher then finishes as the empty message.
    for (size_t at = 0; at < chunk.size(); at += 4096)
      ResumableSha256::update_both(pieces_source, block, chunk.subspan(at, std::min<size_t>(4096, chunk.size() - at)));
    EXPECT_EQ(block.finish(), digest);
    EXPECT_EQ(pieces_source.export_state(), alone_source.export_state());
  }
}

TEST(ResumableSha256, ExportShapes) {
  const auto bytes = pattern_bytes(128);
  ResumableSha256 h;
  h.update(bytes.data(), 100);
  Sha256State at100 = h.export_state();
  EXPECT_EQ(at100.total_length_bytes, 100u);
  // Of 100 bytes the first 64 are already absorbed into the state words, leaving bytes 64 to 99:
  // 36 bytes, 72 digits.
  EXPECT_EQ(at100.pending_hex, json::hex(bytes.data() + 64, 36));
  EXPECT_EQ(at100.pending_hex.size(), 72u);

  // These 28 bytes complete the second block, which must be absorbed at once: a full block is
  // never exported as pending.
  h.update(bytes.data() + 100, 28);
  EXPECT_EQ(h.export_state().pending_hex, "");
  EXPECT_EQ(h.export_state().total_length_bytes, 128u);
  // Exporting and finishing leave the hasher as it was.
  EXPECT_EQ(h.finish_hex(), one_shot(bytes));
  EXPECT_EQ(h.finish_hex(), one_shot(bytes));

  const std::string text = json::write_pretty(resumable_sha256::to_json(at100));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. It
  // fixes the key order and the two-space indent of the stored text.
  EXPECT_EQ(text.rfind("{\n  \"state_words\": [\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"total_length_bytes\": 100,\n  \"pending_hex\": \""), std::string::npos);
}

TEST(ResumableSha256, ImportRefusals) {
  // Each total is picked so that only the intended check objects. 128 digits are 64 bytes, one
  // more than may be pending, yet they agree with 64 modulo the block size; "zz" has the right
  // size for 1 byte but is not hex; "0a0b" is 2 bytes where 65 % 64 calls for 1.
  struct Case {
    std::string pending;
    uint64_t total;
    const char* error;
  } cases[] = {
      {"abc", 65, "checkpointed hash has an invalid pending block"},
      {std::string(128, 'a'), 64, "checkpointed hash has an invalid pending block"},
      {"zz", 1, "checkpointed hash pending block is not hex"},
      {"0a0b", 65, "checkpointed hash length disagrees with its pending block"},
      {"", 1, "checkpointed hash length disagrees with its pending block"},
  };
  for (const Case& c : cases) {
    Sha256State s;
    s.pending_hex = c.pending;
    s.total_length_bytes = c.total;
    auto r = ResumableSha256::import_state(s);
    ASSERT_FALSE(r.ok()) << c.pending;
    EXPECT_EQ(r.error().text(), c.error);
  }
}

TEST(ResumableSha256, UpperCasePendingIsAcceptedAndExportedInLowerCase) {
  const auto bytes = pattern_bytes(70);
  ResumableSha256 h;
  h.update(bytes.data(), 66);
  Sha256State state = h.export_state();
  Sha256State upper = state;
  for (char& c : upper.pending_hex) c = static_cast<char>(std::toupper(c));
  // Guards the test itself: if the two pending bytes had only decimal digits, upper-casing would
  // change nothing and the checks below would prove nothing.
  ASSERT_NE(upper.pending_hex, state.pending_hex);
  auto back = ResumableSha256::import_state(upper);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->export_state(), state);
  // State equality compares the hex text with case, so an imported state may differ from its
  // re-export although both stand for the same bytes.
  EXPECT_FALSE(back->export_state() == upper);
  back->update(bytes.data() + 66, 4);
  EXPECT_EQ(back->finish_hex(), one_shot(bytes));
}

TEST(ResumableSha256, StateDocumentsThatAreRefused) {
  // Eight valid words, so that the cases using them are refused for another field.
  const std::string words = "[1,2,3,4,5,6,7,8]";
  struct Case {
    std::string text;
    // Only the start of the message is given, since a position follows it. 4294967296 is 2^32, one
    // above the largest 32-bit word.
    const char* error_start;
  } cases[] = {
      {R"({"state_words":[1,2,3,4,5,6,7],"total_length_bytes":0,"pending_hex":""})",
       "invalid length 7, expected an array of length 8"},
      {R"({"state_words":[1,2,3,4,5,6,7,4294967296],"total_length_bytes":0,"pending_hex":""})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"state_words":)" + words + R"(,"pending_hex":""})", "missing field `total_length_bytes`"},
      {R"({"state_words":)" + words + R"(,"total_length_bytes":0,"total_length_bytes":0,"pending_hex":""})",
       "duplicate field `total_length_bytes`"},
      {R"({"state_words":)" + words + R"(,"total_length_bytes":0,"pending_hex":7})",
       "invalid type: integer `7`, expected a string"},
      {R"({"state_words":"x","total_length_bytes":0,"pending_hex":""})",
       "invalid type: string \"x\", expected an array of length 8"},
  };
  for (const Case& c : cases) {
    auto v = json::parse(c.text);
    // The parser accepts even the repeated key; it is the state reader that must refuse it.
    ASSERT_TRUE(v.ok()) << c.text;
    auto r = resumable_sha256::sha256_state_from_json(*v);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().text().rfind(c.error_start, 0), 0u) << r.error().text();
    // Every case is a single line of text, so the line is fixed at 1 while the column varies and
    // is left unchecked.
    EXPECT_NE(r.error().text().find(" at line 1 column "), std::string::npos) << r.error().text();
  }
  // Other keys are ignored.
  auto v = json::parse(R"({"extra":true,"state_words":)" + words +
                       R"(,"total_length_bytes":3,"pending_hex":"010203"})");
  ASSERT_TRUE(v.ok());
  auto r = resumable_sha256::sha256_state_from_json(*v);
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(r->state_words[7], 8u);
  EXPECT_EQ(r->pending_hex, "010203");
}

TEST(ResumableSha256, CompletedHashLengthReadsOnlyTheLength) {
  // A null pointer and a default-constructed value both mean that no hash was completed: success
  // with an empty optional, not an error.
  auto none = resumable_sha256::completed_hash_length_from_json(nullptr);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  json::Value null_value;
  auto null_state = resumable_sha256::completed_hash_length_from_json(&null_value);
  ASSERT_TRUE(null_state.ok());
  EXPECT_FALSE(null_state->has_value());

  // The full state reader refuses a string for the words and needs the pending field, so success
  // here shows that neither is looked at.
  auto v = json::parse(R"({"state_words":"ignored","total_length_bytes":4096})");
  ASSERT_TRUE(v.ok());
  auto len = resumable_sha256::completed_hash_length_from_json(&*v);
  ASSERT_TRUE(len.ok()) << len.error().text();
  EXPECT_EQ((*len)->total_length_bytes, 4096u);

  auto missing = json::parse(R"({"pending_hex":""})");
  auto refused = resumable_sha256::completed_hash_length_from_json(&*missing);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text().rfind("missing field `total_length_bytes`", 0), 0u);
}

// A reader of generated bytes that fails at a chosen offset.
class MemoryReader : public source::ReadAt {
 public:
  explicit MemoryReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Matches only a read that starts exactly at the chosen offset; a read that merely spans it
    // succeeds.
    if (fail_at && offset == *fail_at) return common::Error::from_errno(EIO);
    // The offset is checked first so the subtraction cannot wrap; adding offset and size instead
    // could overflow.
    if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset)
      return common::Error("out of range");
    std::copy_n(bytes_.begin() + offset, buffer.size(), buffer.begin());
    return common::ok();
  }
  uint64_t len() const override { return bytes_.size(); }
  std::optional<uint64_t> fail_at;

 private:
  std::vector<uint8_t> bytes_;
};

TEST(SourceHash, WholeSourceWithProgress) {
  const uint64_t chunk = analysis::kHashChunkBytes;
  struct Case {
    uint64_t length;
    // Expected (done, total) pairs in order, with done cumulative. An empty source makes no call,
    // and one byte past a chunk adds a second call that reaches the total.
    std::vector<std::pair<uint64_t, uint64_t>> calls;
  } cases[] = {
      {0, {}},
      {chunk, {{chunk, chunk}}},
      {chunk + 1, {{chunk, chunk + 1}, {chunk + 1, chunk + 1}}},
  };
  for (const Case& c : cases) {
    const auto bytes = pattern_bytes(c.length, 9);
    MemoryReader reader(bytes);
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    auto digest = analysis::sha256_with_progress(reader, [&](uint64_t done, uint64_t total) {
      calls.emplace_back(done, total);
      return common::ok();
    });
    ASSERT_TRUE(digest.ok()) << digest.error().text();
    EXPECT_EQ(*digest, one_shot(bytes));
    EXPECT_EQ(calls, c.calls) << c.length;
    EXPECT_EQ(*analysis::sha256(reader), *digest);
  }
}

TEST(SourceHash, FailuresOfReadsAndOfTheSink) {
  MemoryReader reader(pattern_bytes(analysis::kHashChunkBytes * 2, 3));
  // The first chunk is read successfully and the second fails, which relies on the hashing
  // starting a read at each chunk boundary.
  reader.fail_at = analysis::kHashChunkBytes;
  auto failed = analysis::sha256(reader);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "failed while hashing source: Input/output error (os error 5)");

  // With reads working again, the sink's error is the only one left. It must come back without the
  // prefix that read failures get, and after a single call, though a second chunk remains.
  reader.fail_at.reset();
  int calls = 0;
  auto stopped = analysis::sha256_with_progress(reader, [&](uint64_t, uint64_t) -> common::Status {
    ++calls;
    return common::Error("local job was cancelled", common::ErrorKind::interrupted);
  });
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), "local job was cancelled");
  EXPECT_EQ(calls, 1);
}

TEST(SourceHash, FileSourceHashEqualsOneShot) {
  // Declared before the source, so it is destroyed after the source that has a file open in it.
  test_support::ScratchDir dir;
  // The extra 17 bytes make the file end inside a block.
  const auto bytes = pattern_bytes(3 * 1024 * 1024 + 17, 4);
  auto src = source::FileSource::open(dir.write("image.bin", bytes));
  ASSERT_TRUE(src.ok());
  auto digest = analysis::sha256(*src);
  ASSERT_TRUE(digest.ok());
  EXPECT_EQ(*digest, one_shot(bytes));
}

}  // namespace resumable_sha256_cases
}  // namespace
