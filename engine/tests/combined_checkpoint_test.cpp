/*
 * Saves the state of an interrupted scan, loads it again and checks that it resumes bit for bit,
 * or that the load is refused with an exact message. Fixture holds the source, identity and
 * options of one run; its scanned_to writes the checkpoint and its load reads it back with the
 * same settings. Refusal tests change the saved text, the source or the path between those two
 * steps, and several then compare the file to show that a refusal leaves it untouched. The last
 * tests call save_checkpoint directly, in part through a file system that can fail a chosen step.
 */
#include "engine/scan/combined_checkpoint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <functional>

#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/sources/process_guard.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace combined_checkpoint_cases {

using combined_scan::CombinedCheckpoint;
using combined_scan::CombinedScanOptions;
using combined_scan::EntropyState;
using combined_scan::ScanState;
using combined_scan::SourceIdentity;
using test_support::MemorySource;
using test_support::pattern_bytes;
using test_support::read_file;
using test_support::ScratchDir;

// The source is not a multiple of the chunk: 200,000 is three chunks of 65,536 plus 3,392 bytes.
// Two scanned chunks end at 131,072, so there is unscanned data left to resume.
constexpr uint64_t kChunk = 65'536;
constexpr uint64_t kSourceBytes = 200'000;

// The range is half open: the byte at `to` is not part of the digest. Neighbouring ranges can thus
// share a boundary without counting a byte twice.
std::string digest(const std::vector<uint8_t>& bytes, uint64_t from, uint64_t to) {
  return common::to_hex(common::sha256(bytes.data() + from, to - from));
}

// A scan of a 200,000-byte source interrupted after two 64 KiB chunks, its state as the single
// pass would save it, and the options and identity of the same run.
struct Fixture {
  ScratchDir dir;
  MemorySource source{pattern_bytes(kSourceBytes, 7)};
  SourceIdentity identity;
  CombinedScanOptions options;
  DeviceProgressWriter progress;

  Fixture() {
    identity.canonical_path = "/dev/disk-under-test";
    // The anchor is taken from the unaltered source. Tests that load with a changed source still
    // pass this identity, so the identity comparison holds and the re-check of the recorded blocks
    // gets to decide.
    identity.anchor_sha256 = *checkpoint::source_anchor_sha256(source);
    options.checkpoint_path = dir.file("marker-checkpoint.json");
    options.chunk_size_bytes = kChunk;
    options.entropy_block_size_bytes = 4096;
    // Kept small so that a list of eleven hits is enough to go over the limit in the refusal
    // cases.
    options.maximum_hits_per_pattern = 10;
  }

  // The record as saved at `next_offset` (a multiple of the chunk) or at the end.
  CombinedCheckpoint scanned_to(uint64_t next_offset, bool completed = false) {
    CombinedCheckpoint c = combined_scan::fresh_checkpoint(identity, source.len(), options);
    // One digest per chunk, the last cut at next_offset. 131,072 gives two digests; 200,000 gives
    // four, the last over 3,392 bytes; 0 gives none.
    for (uint64_t at = 0; at < next_offset; at += kChunk)
      c.range_sha256->push_back(digest(source.bytes(), at, std::min(at + kChunk, next_offset)));
    resumable_sha256::ResumableSha256 hash;
    // The running hash must cover exactly the bytes before next_offset, since a load refuses a
    // record whose hashed length differs from it.
    hash.update(source.bytes().data(), next_offset);
    EntropyState entropy;
    entropy.counts[7] = 3;
    entropy.counts[255] = 1;
    // Equals the sum of the counters above, 3 + 1, as these are the bytes of the block still being
    // filled.
    entropy.block_used = 4;
    entropy.block_offset = next_offset - 4;
    entropy.block_count = 31;
    // Values without a short exact decimal form: a save that went through rounded text would lose
    // their last bits and fail the bitwise comparison in the round trip.
    entropy.weighted_sum = 1.0 / 3.0 * 123456.789;
    entropy.minimum = combined_scan::EntropyPoint{4096, 4096, 7.999999999999999};
    entropy.maximum = combined_scan::EntropyPoint{8192, 4096, 8.0};
    // What the pass records lies within what it has scanned.
    std::vector<analysis::PatternHits> hits = {{{}, false}, {{}, true}};
    // A hit counts only when its four bytes lie inside the scanned part. At 131,072 both stay; at
    // 0 neither does, which keeps the saved record acceptable to the load.
    for (uint64_t at : {10u, 70'000u})
      if (at + 4 <= next_offset) hits[0].hits.push_back(at);
    std::vector<combined_scan::SignatureCandidate> candidates;
    for (auto candidate : {combined_scan::SignatureCandidate{512, file_carve::CarveFormat::quick_time},
                           combined_scan::SignatureCandidate{66'048, file_carve::CarveFormat::prores_frames}})
      if (candidate.offset < next_offset) candidates.push_back(candidate);
    // 66,560 is one 512-byte step after the candidate at 66,048. For a shorter scan the value
    // drops to next_offset rounded down to a multiple of 512, because a load refuses anything
    // beyond or between those steps.
    const uint64_t next_candidate = std::min<uint64_t>(66'560, next_offset / 512 * 512);
    // save_checkpoint also brings the record passed to it up to date, so the `c` returned here can
    // be compared with what a later load yields.
    auto saved = combined_scan::save_checkpoint(options.checkpoint_path, c, next_offset, hash, entropy, hits,
                                                candidates, false, next_candidate, completed);
    EXPECT_TRUE(saved.ok()) << saved.error().text();
    return c;
  }

  // An empty function means that no parent check is made; the test of the parent check passes its
  // own.
  common::Result<ScanState> load(const std::function<common::Status()>& parent = {}) {
    return combined_scan::load_checkpoint(source, identity, options, progress, parent);
  }
};

// Replaces the first occurrence only. A missing fragment is recorded as a failure, so a damage
// step that no longer fits the saved text cannot go unnoticed. It is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CombinedCheckpoint, SaveAndLoadRoundTripBitExact) {
  Fixture f;
  const CombinedCheckpoint saved = f.scanned_to(2 * kChunk);
  const std::string text = read_file(f.options.checkpoint_path);

  // Compact: no white space between tokens, exactly one final line feed, no floating number.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // If the first white space in the text is its last character, there is none between the tokens.
  EXPECT_EQ(text.find_first_of(" \n\t"), text.size() - 1);
  // The order of the members is part of what is checked, here by matching the start of the text.
  EXPECT_EQ(text.rfind("{\"schema_version\":1,\"source_path\":\"/dev/disk-under-test\","
                       "\"source_size_bytes\":200000,\"source_anchor_sha256\":",
                       0),
            0u);
  EXPECT_NE(text.find("\"patterns_hex\":[\"626d6466\",\"62726177\"],\"chunk_size_bytes\":65536,"
                      "\"entropy_block_size_bytes\":4096,\"maximum_hits_per_pattern\":10,"
                      "\"collect_signature_candidates\":false,\"next_offset\":131072,"
                      "\"hash_state\":{\"state_words\":["),
            std::string::npos);
  // 8.0 is saved as the integer that has the same 64 bits, which is how the file avoids floating
  // numbers.
  EXPECT_NE(text.find("\"maximum\":{\"offset\":8192,\"bytes\":4096,"
                      "\"bits_per_byte_bits\":4620693217682128896}}"),
            std::string::npos);
  // The second pattern has no hits but its limit flag is set, so the test would notice flags that
  // were lost or attached to the wrong list.
  EXPECT_NE(text.find("\"pattern_hits\":[[10,70000],[]],\"pattern_hit_limit_reached\":[false,true],"
                      "\"signature_candidates\":[{\"offset\":512,\"format\":\"quick_time\"},"
                      "{\"offset\":66048,\"format\":\"prores_frames\"}],"
                      "\"signature_candidate_limit_reached\":false,\"next_candidate_offset\":66560,"
                      "\"completed\":false}\n"),
            std::string::npos);
  // Nothing in this record's strings contains a point, so a single one anywhere would come from a
  // number written as a decimal fraction.
  EXPECT_EQ(text.find('.'), std::string::npos);

  auto state = f.load();
  ASSERT_TRUE(state.ok()) << state.error().text();
  EXPECT_TRUE(state->loaded);
  EXPECT_EQ(state->checkpoint, saved);
  // Turning the loaded record back into text must give the file's exact bytes, which also covers
  // members not looked at one by one below.
  EXPECT_EQ(combined_scan::checkpoint_text(state->checkpoint), text);
  EXPECT_EQ(state->next_offset, 2 * kChunk);
  EXPECT_EQ(state->hash.export_state().total_length_bytes, 2 * kChunk);
  // Compares the bits rather than the values, the stricter test for a sum that is carried on after
  // the resume.
  EXPECT_EQ(std::bit_cast<uint64_t>(state->entropy.weighted_sum),
            std::bit_cast<uint64_t>(1.0 / 3.0 * 123456.789));
  ASSERT_TRUE(state->entropy.minimum && state->entropy.maximum);
  EXPECT_EQ(state->entropy.minimum->bits_per_byte, 7.999999999999999);
  EXPECT_EQ(state->entropy.maximum->bits_per_byte, 8.0);
  EXPECT_EQ(state->entropy.counts[7], 3u);
  EXPECT_EQ(state->entropy.counts[255], 1u);
  EXPECT_EQ(state->entropy.block_used, 4u);
  ASSERT_EQ(state->pattern_hits.size(), 2u);
  EXPECT_EQ(state->pattern_hits[0].hits, (std::vector<uint64_t>{10, 70'000}));
  EXPECT_TRUE(state->pattern_hits[1].limit_reached);
  EXPECT_EQ(state->signature_candidates.size(), 2u);
  EXPECT_EQ(state->next_candidate_offset, 66'560u);

  // Saving the restored state again writes the same bytes.
  auto again = state->checkpoint;
  // Works on a copy, as the save updates the record it is given.
  ASSERT_TRUE(combined_scan::save_checkpoint(f.options.checkpoint_path, again, state->next_offset,
                                             state->hash, state->entropy, state->pattern_hits,
                                             state->signature_candidates, false, 66'560, false)
                  .ok());
  EXPECT_EQ(read_file(f.options.checkpoint_path), text);
}

TEST(CombinedCheckpoint, EntropyBitPatterns) {
  EntropyState state;
  // Negative zero compares equal to zero, so only its sign bit can show that the conversion keeps
  // the bits. The saved integer has just the top bit set, and the way back is checked with
  // signbit.
  state.weighted_sum = -0.0;
  state.minimum = combined_scan::EntropyPoint{0, 1, 0.0};
  state.maximum = combined_scan::EntropyPoint{1, 1, 8.0};
  auto saved = combined_scan::entropy_checkpoint(state);
  EXPECT_EQ(saved.counts.size(), 256u);
  EXPECT_EQ(saved.weighted_entropy_sum_bits, 0x8000000000000000ULL);
  EXPECT_EQ(saved.minimum->bits_per_byte_bits, 0u);
  EXPECT_EQ(saved.maximum->bits_per_byte_bits, 4620693217682128896ULL);
  auto back = combined_scan::entropy_state(saved);
  EXPECT_TRUE(std::signbit(back.weighted_sum));
  EXPECT_EQ(back.maximum->bits_per_byte, 8.0);
}

TEST(CombinedCheckpoint, NoFileGivesTheFreshState) {
  Fixture f;
  // Neither the file nor its folder exists. The load takes that as "no checkpoint yet", while the
  // save further down has to report it.
  f.options.checkpoint_path = f.dir.file("missing-folder/marker-checkpoint.json");
  auto state = f.load();
  ASSERT_TRUE(state.ok()) << state.error().text();
  EXPECT_FALSE(state->loaded);
  EXPECT_EQ(state->next_offset, 0u);
  // The list of digests is present but empty, which differs from an absent one: a record without
  // the list cannot be resumed once something has been scanned.
  EXPECT_EQ(state->checkpoint.range_sha256, std::vector<std::string>{});
  EXPECT_EQ(state->checkpoint.patterns_hex, (std::vector<std::string>{"626d6466", "62726177"}));
  EXPECT_EQ(state->checkpoint.entropy.counts, std::vector<uint64_t>(256, 0));
  // This is the SHA-256 of empty input, so the fresh hash has taken in nothing.
  EXPECT_EQ(state->hash.finish_hex(),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(state->pattern_hits.size(), 2u);
  EXPECT_FALSE(state->entropy.minimum.has_value());
  EXPECT_TRUE(test_support::list_dir(f.dir.path()).empty());  // nothing written before a save

  // The first save reports that the folder does not exist.
  auto saved = combined_scan::save_checkpoint(
      f.options.checkpoint_path, state->checkpoint, 0, state->hash, state->entropy,
      state->pattern_hits, {}, false, 0, false);
  ASSERT_FALSE(saved.ok());
  // The system's own error number is passed on, so a caller can tell a missing folder from other
  // failures.
  EXPECT_EQ(saved.error().os_error, ENOENT);
}

// A path that ends in a separator or "." names the file the saves write; the saved scan there
// is resumed, not replaced by a fresh one.
TEST(CombinedCheckpoint, PathEndingInASeparatorFindsTheSavedFile) {
  for (const char* suffix : {"/", "//", "/.", "/./"}) {
    SCOPED_TRACE(suffix);
    Fixture f;
    f.scanned_to(2 * kChunk);
    // The suffix is added after the save, so the file was written under the plain path. Opening a
    // regular file with a trailing slash fails on POSIX systems, and a load that took this for "no
    // file" would start again from 0.
    f.options.checkpoint_path += suffix;
    auto state = f.load();
    ASSERT_TRUE(state.ok()) << state.error().text();
    EXPECT_TRUE(state->loaded);
    EXPECT_EQ(state->next_offset, 2 * kChunk);
  }
}

// A look-up that fails for another reason than "not there" may hide saved evidence; starting
// fresh would let the first save replace it.
TEST(CombinedCheckpoint, UnreadableLookUpStopsInsteadOfStartingFresh) {
  Fixture f;
  const std::string loop = f.dir.file("loop");
  // A link that points to itself cannot be resolved: following it ends in ELOOP, an error that
  // says nothing about whether a checkpoint exists.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  f.options.checkpoint_path = loop;
  auto state = f.load();
  ASSERT_FALSE(state.ok());
  EXPECT_EQ(state.error().os_error, ELOOP);
}

// Only a regular file within the ceiling is read: a FIFO cannot block the scan, an endless
// device cannot be read into memory, and a huge file is refused before any allocation.
TEST(CombinedCheckpoint, OnlyABoundedRegularFileIsRead) {
  Fixture f;
  const std::string fifo = f.dir.file("fifo.json");
  // Opening a FIFO for reading normally waits until a writer appears, and there is none in this
  // test, so a load that simply opened the path would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string endless = f.dir.file("zero.json");
  ASSERT_EQ(::symlink("/dev/zero", endless.c_str()), 0);
  const std::string huge = f.dir.write("huge.json", "");
  // Grows the empty file to one byte over the ceiling, the smallest size that must be refused,
  // without writing any content. The ceiling in the message, 536870912, is 512 MiB.
  std::filesystem::resize_file(huge, combined_scan::kMaxCheckpointBytes + 1);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "checkpoint " + fifo + " is not a regular file"},
      {endless, "checkpoint " + endless + " is not a regular file"},
      {huge, "checkpoint " + huge + " is larger than 536870912 bytes"},
  };
  for (const auto& [path, message] : cases) {
    f.options.checkpoint_path = path;
    auto state = f.load();
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().text(), message);
  }
}

// Each damaged checkpoint is refused with its message and left exactly as it was.
TEST(CombinedCheckpoint, LoadRefusals) {
  // One way to spoil a good checkpoint. `damage` turns the saved text into the damaged one,
  // `message` must equal the outermost error, and `cause` is looked for in the whole chain unless
  // it is empty.
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    std::string message;
    std::string cause;  // a fragment of the rest of the chain, when there is one
  };
  // One message covers every disagreement with the source or the options, so the case name is what
  // tells which member was changed.
  const std::string mismatch =
      "checkpoint does not match the immutable source or current scan options";
  const std::string not_json = "checkpoint is not valid combined-scan JSON";
  // The inner function copies both strings, because it is called long after the arguments of swap
  // are gone.
  auto swap = [](std::string from, std::string to) {
    return [from, to](const std::string& text) { return replaced(text, from, to); };
  };
  // Replacing a whole object moves the old one under "x", so the text stays well-formed JSON and
  // only the kind of the member is wrong. Boundary numbers are close: a hit at 131069 needs four
  // bytes and ends at 131073, one past next_offset, and 131584 is a proper multiple of 512 but one
  // step too far.
  const std::vector<Case> cases = {
      {"not json", [](const std::string&) { return std::string("{\"schema_version\":"); }, not_json,
       ""},
      {"trailing text", [](const std::string& t) { return t + "x"; }, not_json, ""},
      {"top level of the wrong kind", [](const std::string&) { return std::string("5\n"); },
       not_json, "struct CombinedCheckpoint"},
      {"missing member", swap(",\"completed\":false", ""), not_json, "missing field `completed`"},
      {"repeated member", swap("{\"schema_version\":1,", "{\"schema_version\":1,\"schema_version\":1,"),
       not_json, "duplicate field `schema_version`"},
      {"entropy of the wrong kind", swap("\"entropy\":{", "\"entropy\":5,\"x\":{"), not_json,
       "struct EntropyCheckpoint"},
      {"entropy point of the wrong kind", swap("\"minimum\":{", "\"minimum\":\"low\",\"x\":{"),
       not_json, "struct EntropyPointCheckpoint"},
      {"candidate of the wrong kind",
       swap("{\"offset\":512,\"format\":\"quick_time\"}", "\"quick_time\""), not_json,
       "struct SignatureCandidate"},
      {"candidate of an unknown format", swap("\"quick_time\"", "\"mp4\""), not_json,
       "unknown variant `mp4`"},
      {"floating weighted sum", swap("\"weighted_entropy_sum_bits\":", "\"weighted_entropy_sum_bits\":0.5,\"x\":"),
       not_json, "expected u64"},
      {"schema version 2", swap("{\"schema_version\":1", "{\"schema_version\":2"), mismatch, ""},
      {"another device path", swap("/dev/disk-under-test", "/dev/disk-other"), mismatch, ""},
      {"another size", swap("\"source_size_bytes\":200000", "\"source_size_bytes\":200001"), mismatch, ""},
      {"another anchor", swap("\"source_anchor_sha256\":\"", "\"source_anchor_sha256\":\"0"), mismatch, ""},
      {"patterns in upper case", swap("626d6466", "626D6466"), mismatch, ""},
      {"patterns swapped", swap("[\"626d6466\",\"62726177\"]", "[\"62726177\",\"626d6466\"]"), mismatch, ""},
      {"another chunk size", swap("\"chunk_size_bytes\":65536", "\"chunk_size_bytes\":131072"), mismatch, ""},
      {"another entropy block", swap("\"entropy_block_size_bytes\":4096", "\"entropy_block_size_bytes\":8192"), mismatch, ""},
      {"another hit limit", swap("\"maximum_hits_per_pattern\":10", "\"maximum_hits_per_pattern\":11"), mismatch, ""},
      {"candidates collected", swap("\"collect_signature_candidates\":false", "\"collect_signature_candidates\":true"), mismatch, ""},
      {"255 counters", swap("\"counts\":[0,", "\"counts\":["), mismatch, ""},
      {"one hit list", swap("[[10,70000],[]]", "[[10,70000]]"), mismatch, ""},
      {"three limit flags", swap("[false,true]", "[false,true,false]"), mismatch, ""},
      {"next offset past the end", swap("\"next_offset\":131072", "\"next_offset\":200001"), mismatch, ""},
      {"next offset not the hashed length", swap("\"next_offset\":131072", "\"next_offset\":65536"), mismatch, ""},
      {"completed but short", swap("\"completed\":false", "\"completed\":true"),
       "checkpoint claims completion without covering the whole source", ""},
      {"no block evidence", [](const std::string& t) {
         // Cuts from the member name to the first closing bracket. The digests are hexadecimal, so
         // that bracket is the end of the list.
         const size_t from = t.find("\"range_sha256\":[");
         const size_t to = t.find(']', from);
         return t.substr(0, from) + "\"range_sha256\":null" + t.substr(to + 1);
       }, "resume requires per-range evidence; start a new scan and preserve this checkpoint", ""},
      {"a block digest too few", [](const std::string& t) {
         // 16 is the length of the member name with its quotes, colon and bracket. Skipping 67
         // more characters removes one entry: 64 digits, two quotes and a comma. One digest is
         // then left for two scanned chunks.
         const size_t from = t.find("\"range_sha256\":[") + 16;
         return t.substr(0, from) + t.substr(from + 67);
       }, "checkpoint range evidence coverage is invalid", ""},
      {"hash state pending block of the wrong length", swap("\"pending_hex\":\"", "\"pending_hex\":\"00"),
       "checkpointed hash length disagrees with its pending block", ""},
      // Recorded positions beyond the scanned range, or out of order, would be resumed into a
      // scan that silently drops what the stray entry hides.
      {"hit beyond next_offset", swap("[[10,70000],[]]", "[[10,70000,131069],[]]"),
       "checkpoint pattern_hits[0] entry 2 at offset 131069 lies beyond next_offset 131072; checkpoint preserved", ""},
      {"hits out of order", swap("[[10,70000],[]]", "[[70000,10],[]]"),
       "checkpoint pattern_hits[0] is not in increasing order at entry 1; checkpoint preserved", ""},
      {"repeated hit", swap("[[10,70000],[]]", "[[10,10],[]]"),
       "checkpoint pattern_hits[0] is not in increasing order at entry 1; checkpoint preserved", ""},
      {"hits beyond the limit", swap("[[10,70000],[]]", "[[],[1,2,3,4,5,6,7,8,9,10,11]]"),
       "checkpoint pattern_hits[1] holds 11 entries, more than maximum_hits_per_pattern 10; checkpoint preserved", ""},
      {"candidate beyond next_offset", swap("{\"offset\":66048,", "{\"offset\":131072,"),
       "checkpoint signature_candidates entry 1 at offset 131072 lies beyond next_offset 131072; checkpoint preserved",
       ""},
      {"next candidate offset beyond next_offset", swap("\"next_candidate_offset\":66560", "\"next_candidate_offset\":131584"),
       "checkpoint next_candidate_offset 131584 is not a multiple of 512 within next_offset 131072; checkpoint preserved",
       ""},
      {"next candidate offset unaligned", swap("\"next_candidate_offset\":66560", "\"next_candidate_offset\":66561"),
       "checkpoint next_candidate_offset 66561 is not a multiple of 512 within next_offset 131072; checkpoint preserved",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new directory and a newly saved checkpoint, so one kind of damage cannot
    // affect the next.
    Fixture f;
    f.scanned_to(2 * kChunk);
    const std::string damaged = c.damage(read_file(f.options.checkpoint_path));
    ScratchDir::write_at(f.options.checkpoint_path, damaged);
    auto state = f.load();
    ASSERT_FALSE(state.ok());
    // Guards the call to front below, which must not be made on an empty list.
    ASSERT_FALSE(state.error().messages.empty());
    // The first message is the outermost one. Details from the JSON reader follow it in the chain
    // and are matched separately as a fragment.
    EXPECT_EQ(state.error().messages.front(), c.message) << state.error().text();
    if (!c.cause.empty()) {
      EXPECT_NE(state.error().text().find(c.cause), std::string::npos) << state.error().text();
    }
    // The comparison is with the damaged text: a load must neither repair nor remove a file that
    // it refuses.
    EXPECT_EQ(read_file(f.options.checkpoint_path), damaged);
  }
}

// The checkpoint is read as a stream: a cut text, a number too long and nesting too deep get the
// message the whole-text parser gives them.
TEST(CombinedCheckpoint, HostileTextGetsTheParsersMessage) {
  const auto cut = [](const std::string& t) { return t.substr(0, t.size() / 2); };
  // The number becomes a 1 followed by 4,096 zeros. It still has the form of a JSON number, so its
  // length is the reason for the refusal.
  const auto long_number = [](const std::string& t) {
    return replaced(t, "\"next_offset\":131072", "\"next_offset\":1" + std::string(4096, '0'));
  };
  // The brackets are balanced, 1,000 on each side, so that only the depth is at fault. Dropping
  // the first character of the old text removes its opening brace and lets its members follow "x"
  // in the new object.
  const auto deep = [](const std::string& t) {
    return "{\"x\":" + std::string(1000, '[') + std::string(1000, ']') + "," + t.substr(1);
  };
  for (const auto& damage : std::vector<std::function<std::string(const std::string&)>>{cut, long_number, deep}) {
    Fixture f;
    f.scanned_to(2 * kChunk);
    const std::string damaged = damage(read_file(f.options.checkpoint_path));
    ScratchDir::write_at(f.options.checkpoint_path, damaged);
    // The expected message comes from parsing the same text in one piece. The test thus requires
    // the two readers to agree without fixing the wording itself.
    const auto parsed = json::parse(damaged);
    ASSERT_FALSE(parsed.ok());
    auto state = f.load();
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().text(), "checkpoint is not valid combined-scan JSON: " + parsed.error().text());
  }
}

TEST(CombinedCheckpoint, ResumeRechecksTheRecordedBlocks) {
  // A source that changed inside the second recorded block.
  {
    Fixture f;
    f.scanned_to(2 * kChunk);
    const std::string before = read_file(f.options.checkpoint_path);
    std::vector<uint8_t> changed = f.source.bytes();
    // Flips one bit at offset 65,636, inside the second block, which runs from 65,536 to 131,072.
    // The refusal names the start of the block, since a digest cannot tell which byte differs.
    changed[kChunk + 100] ^= 1;
    MemorySource altered(changed);
    auto state = combined_scan::load_checkpoint(altered, f.identity, f.options, f.progress, {});
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().text(),
              "resume source changed in recorded range at offset 65536; checkpoint preserved");
    EXPECT_EQ(read_file(f.options.checkpoint_path), before);
  }
  // A change after the scanned part is not the re-check's business.
  {
    Fixture f;
    f.scanned_to(2 * kChunk);
    std::vector<uint8_t> changed = f.source.bytes();
    // 131,072 is the first byte after the recorded blocks, so this is the nearest change that the
    // load must still accept.
    changed[2 * kChunk] ^= 1;
    MemorySource altered(changed);
    auto state = combined_scan::load_checkpoint(altered, f.identity, f.options, f.progress, {});
    EXPECT_TRUE(state.ok()) << state.error().text();
  }
  // A completed checkpoint is not re-checked.
  {
    Fixture f;
    f.scanned_to(kSourceBytes, true);
    std::vector<uint8_t> changed = f.source.bytes();
    // Offset 100,000 lies in the second recorded block, the same block whose change is refused
    // above for an unfinished scan. Success here shows that the blocks were not read again.
    changed[100'000] ^= 1;
    MemorySource altered(changed);
    auto state = combined_scan::load_checkpoint(altered, f.identity, f.options, f.progress, {});
    ASSERT_TRUE(state.ok()) << state.error().text();
    EXPECT_TRUE(state->checkpoint.completed);
    // 200,000 / 65,536 is a little over 3, so there are four digests.
    EXPECT_EQ(state->checkpoint.range_sha256->size(), 4u);  // the short last block rounds up
  }
}

TEST(CombinedCheckpoint, ResumeChecksTheParentAndPublishesProgress) {
  Fixture f;
  f.scanned_to(2 * kChunk);
  // Set after the save, so the progress file read below can come only from the load.
  f.progress.progress_path = f.dir.file("progress.json");
  int checks = 0;
  auto state = f.load([&] {
    ++checks;
    return common::ok();
  });
  ASSERT_TRUE(state.ok()) << state.error().text();
  EXPECT_EQ(checks, 2);  // once per recorded block
  const std::string progress = read_file(*f.progress.progress_path);
  EXPECT_NE(progress.find("\"phase\": \"single_pass_hash_markers_and_signatures\""), std::string::npos);
  // The total is the size of the whole source, not the 131,072 bytes being re-checked.
  EXPECT_NE(progress.find("\"phase_total_bytes\": 200000"), std::string::npos);
  EXPECT_GE(state->resume_verification_seconds, 0.0);

  // The expected parent is 4711 and the supplied function reports 4712, so the check fails without
  // a real process having to exit. Its message must come out of the load unchanged.
  auto gone = f.load([] {
    return process_guard::ensure_expected_parent(4711, []() -> uint32_t { return 4712; });
  });
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().text(), process_guard::kParentGoneMessage);
}

TEST(CombinedCheckpoint, CheckpointWithoutBlockEvidenceAtTheStartLoadsWithoutRecheck) {
  Fixture f;
  CombinedCheckpoint c = f.scanned_to(0);
  // Takes away the list itself, not just its entries. The same absence is refused at offset
  // 131,072 in the refusal cases, but at offset 0 there is nothing to prove.
  c.range_sha256.reset();
  ScratchDir::write_at(f.options.checkpoint_path, combined_scan::checkpoint_text(c));
  auto state = f.load();
  ASSERT_TRUE(state.ok()) << state.error().text();
  EXPECT_TRUE(state->loaded);
  // The load keeps the list absent and does not invent an empty one.
  EXPECT_FALSE(state->checkpoint.range_sha256.has_value());

  // At offset 0 there can be no recorded block: a digest there is refused rather than left in
  // front of the ones the scan will append.
  c.range_sha256 = std::vector<std::string>{std::string(64, 'a')};
  ScratchDir::write_at(f.options.checkpoint_path, combined_scan::checkpoint_text(c));
  auto stray = f.load();
  ASSERT_FALSE(stray.ok());
  EXPECT_EQ(stray.error().text(), "checkpoint range evidence coverage is invalid");
}

// Replaces the checkpoint by renaming, fails the first rename when asked.
struct RenameFailingFileSystem : platform::TestFileSystem {
  // Number of coming renames that fail. It counts down by itself, so a test can set 1 and have the
  // next save succeed.
  int renames_to_fail = 0;
  common::Status rename_replace(const std::string& from, const std::string& to) override {
    if (renames_to_fail > 0) {
      --renames_to_fail;
      // Returns before the real rename, so both files stay as they were, as after a rename refused
      // by the system.
      return common::Error::from_errno(EXDEV);
    }
    return TestFileSystem::rename_replace(from, to);
  }
};

TEST(CombinedCheckpoint, SaveReplacesTheFileThroughItsTemporary) {
  Fixture f;
  CombinedCheckpoint c = combined_scan::fresh_checkpoint(f.identity, f.source.len(), f.options);
  resumable_sha256::ResumableSha256 hash;
  const std::vector<analysis::PatternHits> hits(2);
  // The temporary lies beside the checkpoint under a hidden name that ends in the process id. The
  // test has to build the same name to place a leftover where the save will meet it.
  const std::string temporary =
      f.dir.file(".marker-checkpoint.json.partial-" + std::to_string(::getpid()));
  ScratchDir::write_at(temporary, "left over by an earlier failed save");

  RenameFailingFileSystem fs;
  auto size = combined_scan::save_checkpoint(f.options.checkpoint_path, c, 0, hash, {}, hits, {},
                                             false, 0, false, fs);
  ASSERT_TRUE(size.ok()) << size.error().text();
  // On success the save returns the number of bytes written, which must equal the size of the file
  // that is now in place.
  EXPECT_EQ(*size, read_file(f.options.checkpoint_path).size());
  // Fixes the steps of one save: one full flush, then one replacing rename. An exclusive rename
  // would fail as soon as an earlier checkpoint existed, and no directory sync is expected.
  EXPECT_EQ(fs.full_flushes, 1);
  EXPECT_EQ(fs.ordinary_renames, 1);
  EXPECT_EQ(fs.exclusive_renames, 0);
  EXPECT_EQ(fs.directory_syncs, 0);
  // The leftover temporary is gone too, since it was reused or cleared on the way.
  EXPECT_EQ(test_support::list_dir(f.dir.path()), std::vector<std::string>{"marker-checkpoint.json"});

  // A failed rename keeps the previous checkpoint and leaves the temporary file for the next
  // save to clear.
  const std::string before = read_file(f.options.checkpoint_path);
  fs.renames_to_fail = 1;
  // The state differs from the saved one, with the limit flag set and 512 as the next candidate,
  // so an unchanged file proves that the old checkpoint survived.
  auto failed = combined_scan::save_checkpoint(f.options.checkpoint_path, c, 0, hash, {}, hits, {},
                                               true, 512, false, fs);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().os_error, EXDEV);
  EXPECT_EQ(read_file(f.options.checkpoint_path), before);
  EXPECT_EQ(test_support::list_dir(f.dir.path()).size(), 2u);
  // The failure counter is back at 0, so the same call now succeeds although the temporary of the
  // failed save is still there.
  ASSERT_TRUE(combined_scan::save_checkpoint(f.options.checkpoint_path, c, 0, hash, {}, hits, {},
                                             true, 512, false, fs)
                  .ok());
  EXPECT_EQ(test_support::list_dir(f.dir.path()), std::vector<std::string>{"marker-checkpoint.json"});
  EXPECT_NE(read_file(f.options.checkpoint_path).find("\"next_candidate_offset\":512"), std::string::npos);

  // A failed flush removes the temporary file and keeps the previous checkpoint.
  fs.full_flush_errno = EIO;
  auto unflushed = combined_scan::save_checkpoint(f.options.checkpoint_path, c, 0, hash, {}, hits,
                                                  {}, false, 0, false, fs);
  ASSERT_FALSE(unflushed.ok());
  EXPECT_EQ(unflushed.error().os_error, EIO);
  EXPECT_EQ(test_support::list_dir(f.dir.path()), std::vector<std::string>{"marker-checkpoint.json"});
}

TEST(CombinedCheckpoint, SavePathRefusals) {
  Fixture f;
  CombinedCheckpoint c = combined_scan::fresh_checkpoint(f.identity, f.source.len(), f.options);
  resumable_sha256::ResumableSha256 hash;
  const std::vector<analysis::PatternHits> hits(2);
  auto save = [&](const std::string& path) {
    return combined_scan::save_checkpoint(path, c, 0, hash, {}, hits, {}, false, 0, false);
  };
  // None of these ends in a usable file name: the first is empty, the second is the root and the
  // others end in "..". No "sub" folder exists, yet the answer is still the message about the
  // name.
  for (const std::string& path : {std::string(""), std::string("/"), f.dir.file(".."),
                                 f.dir.file("sub/..")}) {
    auto r = save(path);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error().text(), "checkpoint path must name a file") << path;
  }
  // The byte 0xff does not occur in valid UTF-8. The name is refused outright instead of being
  // changed into a different one.
  auto bad_name = save(f.dir.file("check\xff.json"));
  ASSERT_FALSE(bad_name.ok());
  EXPECT_EQ(bad_name.error().text(), "checkpoint filename is not valid UTF-8");
  // A trailing separator still names the file before it.
  auto trailing = save(f.dir.file("named.json/"));
  ASSERT_TRUE(trailing.ok()) << trailing.error().text();
  // Read back without the slash, which shows under which name the file was stored.
  EXPECT_FALSE(read_file(f.dir.file("named.json")).empty());
  // Only a checkpoint file, or nothing, is replaced: a FIFO or a link at the path stays.
  const std::string fifo = f.dir.file("fifo.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = f.dir.file("link.json");
  // The link leads to a valid checkpoint, so a check that followed it would find a regular file
  // and go on. The expected refusal shows that the link itself is judged.
  ASSERT_EQ(::symlink(f.dir.file("named.json").c_str(), link.c_str()), 0);
  EXPECT_EQ(save(fifo).error().text(), "refusing to replace checkpoint " + fifo + ": it is a FIFO, not a regular file");
  EXPECT_EQ(save(link).error().text(),
            "refusing to replace checkpoint " + link + ": it is a symbolic link, not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The refused saves have added nothing: there is no file for the bad name and no temporary.
  EXPECT_EQ(test_support::list_dir(f.dir.path()), (std::vector<std::string>{"fifo.json", "link.json", "named.json"}));
}

}  // namespace combined_checkpoint_cases
}  // namespace
