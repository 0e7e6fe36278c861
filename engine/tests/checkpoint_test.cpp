/*
 * Checks how the completed scan of a source is read back from a JSON checkpoint and tied to that
 * source. A fixture writes a small source file and builds its checkpoint in two shapes, a combined
 * one covering several patterns and a marker one covering a single pattern. Cases apply small
 * edits to such a document, write it to disk, and pass the path with the open source to the loader
 * or the rebinding check. Valid documents must yield the recorded fields, and damaged ones must
 * fail with an exact message or a named cause. The first test pins the source anchor, which both
 * checkpoint shapes carry to identify their source.
 */
#include "engine/scan/checkpoint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/sha256.h"
#include "engine/scan/combined_checkpoint.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace checkpoint_cases {

using test_support::MemorySource;
using test_support::pattern_bytes;
using test_support::ScratchDir;

std::string sha256_of(const std::vector<uint8_t>& bytes) {
  return common::to_hex(common::sha256(bytes.data(), bytes.size()));
}

// Writes the most significant byte first. For i = 0 the shift is 56 and for i = 7 it is 0, so a
// length of 10 gives seven zero bytes followed by 0x0a.
std::vector<uint8_t> length_be(uint64_t length) {
  std::vector<uint8_t> out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(length >> (56 - 8 * i));
  return out;
}

TEST(SourceAnchor, HashesTheLengthAndBothEnds) {
  {
    // The source is shorter than the 65,536-byte window, so head and tail each cover all ten bytes
    // and the content is hashed twice. The hash input is 8 + 10 + 10 = 28 bytes.
    const auto bytes = pattern_bytes(10, 3);
    std::vector<uint8_t> expected = length_be(10);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(*checkpoint::source_anchor_sha256(MemorySource(bytes)), sha256_of(expected));
  }
  {
    // The tail window starts at 100,000 - 65,536 = 34,464. Head and tail therefore overlap by
    // 31,072 bytes, and the overlap is hashed in both places rather than trimmed.
    const auto bytes = pattern_bytes(100'000, 4);
    std::vector<uint8_t> expected = length_be(100'000);
    expected.insert(expected.end(), bytes.begin(), bytes.begin() + 65'536);
    expected.insert(expected.end(), bytes.begin() + 34'464, bytes.end());
    EXPECT_EQ(*checkpoint::source_anchor_sha256(MemorySource(bytes)), sha256_of(expected));
  }
  // With an empty source neither end adds anything, so the anchor is the hash of the eight zero
  // length bytes alone.
  EXPECT_EQ(*checkpoint::source_anchor_sha256(MemorySource(std::vector<uint8_t>{})), sha256_of(length_be(0)));
  // This is the pattern text the fixture's marker form records and the one whose hits the loader
  // returns as markers, so the cases below depend on it.
  EXPECT_EQ(checkpoint::encode_hex(), "626d6466");
}

// With a chunk of 512 the source splits into one full range and a short last one of 488 bytes, so
// the checkpoint needs two range hashes.
constexpr uint64_t kSourceBytes = 1000;
constexpr uint64_t kChunk = 512;

// A 1,000-byte source file and the completed combined checkpoint of its scan, as a document
// that each case damages before writing it.
struct Fixture {
  // Members are initialised in declaration order and each step needs the earlier ones: the
  // directory and bytes before the file, the file before its canonical path and the open source,
  // the source before the anchor. Reordering them would read members that are not yet built.
  ScratchDir dir;
  std::vector<uint8_t> bytes = pattern_bytes(kSourceBytes, 9);
  std::string source_path = dir.write("image.bin", bytes);
  std::string canonical = std::filesystem::canonical(source_path).string();
  source::FileSource source = source::FileSource::open(source_path).value();
  std::string anchor = *checkpoint::source_anchor_sha256(source);
  // Only the name is fixed here; no checkpoint exists at this path until write() is called.
  std::string checkpoint_path = dir.file("marker-checkpoint.json");

  // Builds the document through the production types and to_json, so the keys follow the real
  // writer. Each call returns a fresh value that a case can edit freely.
  json::Value combined() const {
    combined_scan::CombinedScanOptions options;
    options.chunk_size_bytes = kChunk;
    options.entropy_block_size_bytes = 4096;
    options.maximum_hits_per_pattern = 3;
    combined_scan::CombinedCheckpoint c =
        combined_scan::fresh_checkpoint({canonical, anchor}, kSourceBytes, options);
    // The exported state must have absorbed the whole source, because a recorded hash length that
    // disagrees with the scan is refused, as the case with 999 shows.
    resumable_sha256::ResumableSha256 hash;
    hash.update(bytes.data(), bytes.size());
    c.hash_state = hash.export_state();
    c.next_offset = kSourceBytes;
    c.range_sha256 = {common::to_hex(common::sha256(bytes.data(), kChunk)),
                      common::to_hex(common::sha256(bytes.data() + kChunk, kSourceBytes - kChunk))};
    // One list per pattern, in pattern order. The first list becomes the loaded markers; the hit
    // at 20 belongs to the second pattern and must not appear among them. Both lists stay below
    // the limit of three.
    c.pattern_hits = {{10, 996}, {20}};
    c.completed = true;
    return combined_scan::to_json(c);
  }

  // Describes the same scan with the single-pattern keys, written by hand. It has no hash state
  // and no per-pattern lists, since their presence would make the loader see a mix of both forms.
  json::Value marker_form() const {
    json::Value out = json::Value::object();
    out.add("schema_version", 1);
    out.add("source_path", canonical);
    out.add("source_size_bytes", kSourceBytes);
    out.add("source_anchor_sha256", anchor);
    out.add("chunk_size_bytes", kChunk);
    out.add("next_offset", kSourceBytes);
    out.add("completed", true);
    out.add("pattern_hex", "626d6466");
    out.add("maximum_hits", 3);
    out.add("markers", json::Array{json::Value(10), json::Value(996)});
    out.add("hit_limit_reached", false);
    return out;
  }

  void write(const json::Value& document) const {
    ScratchDir::write_at(checkpoint_path, json::write_pretty(document));
  }
};

using Edit = std::function<void(json::Value&)>;

// Replaces the value of a key, or adds the key when the document lacks it, as the case that puts a
// hash state into the marker form needs. The lambda copies key and value because it outlives this
// call.
Edit set(std::string key, json::Value value) {
  return [key, value](json::Value& d) { d.set(key, value); };
}
// Removes the key entirely, which differs from setting it to null; the refusal cases use both ways
// of leaving a value out.
Edit drop(std::string key) {
  return [key](json::Value& d) {
    auto* members = d.as_object();
    std::erase_if(*members, [&](const json::Member& m) { return m.first == key; });
  };
}
// Applies a before b, so b sees the result of a. It serves cases where a single edit would break a
// second rule as well.
Edit both(Edit a, Edit b) {
  return [a, b](json::Value& d) {
    a(d);
    b(d);
  };
}

json::Array u64s(std::initializer_list<uint64_t> values) {
  json::Array out;
  for (uint64_t v : values) out.emplace_back(v);
  return out;
}

// The same expectations run against both shapes, which proves that the loader maps them to one
// result whichever form was saved.
TEST(CompletedCheckpoint, LoadsEitherForm) {
  Fixture f;
  for (bool combined : {true, false}) {
    SCOPED_TRACE(combined ? "combined" : "marker");
    f.write(combined ? f.combined() : f.marker_form());
    auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.checkpoint_path, false);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    EXPECT_EQ(loaded->checkpoint_path, std::filesystem::canonical(f.checkpoint_path).string());
    EXPECT_EQ(loaded->source_path, f.canonical);
    EXPECT_EQ(loaded->source_anchor_sha256, f.anchor);
    EXPECT_EQ(loaded->pattern_hex, "626d6466");
    EXPECT_EQ(loaded->markers, (std::vector<uint64_t>{10, 996}));  // 996 + 4 is the end
    EXPECT_EQ(loaded->marker_count, 2u);
    EXPECT_EQ(loaded->source_size_bytes, kSourceBytes);
    EXPECT_EQ(loaded->chunk_size_bytes, kChunk);
    EXPECT_EQ(loaded->maximum_hits, 3u);
    EXPECT_EQ(loaded->checkpoint_schema_version, 1u);
    EXPECT_TRUE(loaded->completed);
    EXPECT_FALSE(loaded->hit_limit_reached);
  }
  // A limit of one with no markers is valid.
  f.write([&] {
    json::Value d = f.marker_form();
    d.set("maximum_hits", 1);
    d.set("markers", json::Array{});
    return d;
  }());
  // Together with the refused limit of zero below, this fixes the smallest accepted limit at one.
  EXPECT_TRUE(checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.checkpoint_path, false).ok());
}

// Each damaged checkpoint is refused with its message (outermost first) and left as it was.
TEST(CompletedCheckpoint, LoadRefusals) {
  const std::string mixed = "checkpoint mixes marker and combined scan formats";
  const std::string inconsistent = "combined checkpoint pattern or hash state is inconsistent";
  const std::string invalid_counts = "checkpoint marker count or scan options are invalid";
  const std::string mismatch = "checkpoint does not match the immutable source or current scan options";
  const std::string not_json = "checkpoint is not valid completed-scan JSON";
  const std::string outside = "checkpoint contains a marker outside source bounds";
  const std::string not_completed = "checkpoint is not a completed full-source marker scan";
  // One damaged document: combined picks the form to start from, edit does the damage, and message
  // is the outermost error expected.
  struct Case {
    const char* name;
    bool combined;
    Edit edit;
    std::string message;
  };
  // Each edit should break one rule, since the first failing check decides the message. Setting
  // the limit to zero also empties the markers, so the two recorded hits cannot exceed it. Bounds
  // are probed at the edge: 997 + 4 = 1,001 passes the end of 1,000. The marker
  // 18,446,744,073,709,551,612 is 2^64 - 4, so adding the pattern's four bytes wraps to 0, and a
  // plain sum compared with the size would accept it.
  const std::vector<Case> cases = {
      {"missing required key", true, drop("completed"), not_json},
      {"required key null", true, set("next_offset", json::Value()), not_json},
      {"marker form with a hash state", false,
       set("hash_state", json::Object{{"total_length_bytes", json::Value(kSourceBytes)}}), mixed},
      {"null pattern beside markers", true, both(set("pattern_hex", json::Value()), set("markers", json::Array{})), mixed},
      {"combined form with a marker limit", true, set("maximum_hits", 3), mixed},
      {"marker limit missing", false, drop("maximum_hits"), "marker limit missing"},
      {"markers missing", false, drop("markers"), "checkpoint markers missing"},
      {"marker limit state missing", false, drop("hit_limit_reached"), "marker limit state missing"},
      {"patterns missing", true, drop("patterns_hex"), "checkpoint patterns missing"},
      {"pattern hits missing", true, set("pattern_hits", json::Value()), "checkpoint pattern hits missing"},
      {"pattern limits missing", true, drop("pattern_hit_limit_reached"), "checkpoint pattern limits missing"},
      {"hit limit missing", true, drop("maximum_hits_per_pattern"), "checkpoint marker limit missing"},
      {"list lengths differ", true, set("pattern_hit_limit_reached", json::Array{json::Value(false)}), inconsistent},
      {"hash state missing", true, drop("hash_state"), "combined checkpoint hash state missing"},
      {"hash length differs", true, [](json::Value& d) { d.find("hash_state")->set("total_length_bytes", 999); }, inconsistent},
      {"repeated pattern", true, set("patterns_hex", json::Array{json::Value("626d6466"), json::Value("626d6466")}), inconsistent},
      {"three-character pattern", true, set("patterns_hex", json::Array{json::Value("626d6466"), json::Value("627")}), inconsistent},
      {"pattern in upper case", true, set("patterns_hex", json::Array{json::Value("626D6466"), json::Value("62726177")}),
       "requested marker pattern is absent from combined checkpoint"},
      {"marker limit zero", false, both(set("maximum_hits", 0), set("markers", json::Array{})), invalid_counts},
      {"more markers than the limit", false, set("maximum_hits", 1), invalid_counts},
      {"chunk size zero", true, set("chunk_size_bytes", 0), invalid_counts},
      {"another source path", true, set("source_path", "/dev/disk9"),
       "checkpoint source path does not match the current source path; saved evidence was retained"},
      {"schema version 2", true, set("schema_version", 2), mismatch},
      {"another length", false, set("source_size_bytes", 1001), mismatch},
      {"another anchor", true, set("source_anchor_sha256", std::string(64, '0')), mismatch},
      {"picture magic in the marker form", false, set("pattern_hex", "62726177"), mismatch},
      {"repeated marker", false, set("markers", u64s({10, 10})), mismatch},
      {"next offset past the end", false, set("next_offset", 1001), mismatch},
      {"not completed", true, set("completed", false), not_completed},
      {"one byte short", false, set("next_offset", 999), not_completed},
      {"limit reached", false, set("hit_limit_reached", true),
       "checkpoint reached its marker limit and cannot support complete post-analysis"},
      {"marker past the end", false, set("markers", u64s({10, 997})), outside},
      {"marker that would overflow", false, set("markers", u64s({18'446'744'073'709'551'612ULL})), outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for every case gives it its own directory and undamaged documents, so no edit
    // carries over into the next.
    Fixture f;
    json::Value document = c.combined ? f.combined() : f.marker_form();
    c.edit(document);
    f.write(document);
    // Taken after the damage is written, so the comparison at the end detects any change the
    // loader makes to the file, not the edit itself.
    const std::string before = test_support::read_file(f.checkpoint_path);
    auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.checkpoint_path, false);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().messages.front(), c.message) << loaded.error().text();
    EXPECT_EQ(test_support::read_file(f.checkpoint_path), before);
  }
}

TEST(CompletedCheckpoint, ParseFailuresCarryTheReadersMessage) {
  Fixture f;
  struct Case {
    std::string text;
    std::string cause;
  };
  // The inputs go from broken syntax to valid JSON of the wrong shape. The truncated object ends
  // early, the second has one brace too many after a full document, and the next two are not
  // objects. The repeated key is reported even though that object also lacks required fields; the
  // empty object names the first one missing.
  const std::vector<Case> cases = {
      {"{\"schema_version\": 1,", "EOF"},
      {json::write_pretty(f.combined()) + "}", "trailing"},
      {"[true]", "struct CompletedCheckpointInput"},
      {"\"text\"", "struct CompletedCheckpointInput"},
      {"{\"completed\": true, \"completed\": true}", "duplicate field `completed`"},
      {"{}", "missing field `schema_version`"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 40 characters because one of the inputs is an entire checkpoint.
    SCOPED_TRACE(c.text.substr(0, 40));
    ScratchDir::write_at(f.checkpoint_path, c.text);
    auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.checkpoint_path, false);
    ASSERT_FALSE(loaded.ok());
    // The loader's general message comes first and the reader's own cause must follow it, so at
    // least two are needed. The cause is then searched for in the joined text.
    ASSERT_GE(loaded.error().messages.size(), 2u);
    EXPECT_EQ(loaded.error().messages.front(), "checkpoint is not valid completed-scan JSON");
    EXPECT_NE(loaded.error().text().find(c.cause), std::string::npos) << loaded.error().text();
  }
  // This path was never written, so the failure comes from opening the file. The system error code
  // must survive next to the readable text.
  auto absent = checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.dir.file("none.json"), false);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().os_error, ENOENT);
  EXPECT_EQ(absent.error().text(),
            "cannot open checkpoint " + f.dir.file("none.json") + ": No such file or directory (os error 2)");
}

TEST(CompletedCheckpoint, MovedOrLinkedCheckpointReportsItsCanonicalPath) {
  Fixture f;
  std::filesystem::create_directory(f.dir.path() / "moved");
  const std::string moved = f.dir.file("moved/saved.json");
  ScratchDir::write_at(moved, json::write_pretty(f.combined()));
  const std::string link = f.dir.file("link.json");
  ASSERT_EQ(::symlink(moved.c_str(), link.c_str()), 0);
  // The loader is given the link, yet the path it reports must be that of the file behind it.
  auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(f.source, link, false);
  ASSERT_TRUE(loaded.ok()) << loaded.error().text();
  EXPECT_EQ(loaded->checkpoint_path, std::filesystem::canonical(moved).string());
}

TEST(CompletedCheckpoint, PartialPolicyNeedsVerifiedBlocks) {
  Fixture f;
  json::Value limited = f.combined();
  // Flags the first pattern, whose hits are the ones loaded as markers. The list keeps two
  // entries, because a different length would be refused as inconsistent before the limit matters.
  limited.set("pattern_hit_limit_reached", json::Array{json::Value(true), json::Value(false)});
  f.write(limited);

  // Refused before the checkpoint is even opened.
  auto unverified =
      checkpoint::load_completed_marker_checkpoint_with_policy(f.source, f.dir.file("none.json"), true);
  ASSERT_FALSE(unverified.ok());
  EXPECT_EQ(unverified.error().text(), "partial checkpoint extraction requires verified scan blocks");

  // Verification consumes the source, so later calls use the returned one and f.source must not be
  // used again. The limited checkpoint has to be on disk by now, since its recorded scan is what
  // reads are verified against.
  auto verified = std::move(f.source).verify_reads_against_scan(f.checkpoint_path);
  ASSERT_TRUE(verified.ok()) << verified.error().text();
  auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(*verified, f.checkpoint_path, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error().text();
  EXPECT_TRUE(loaded->hit_limit_reached);
  EXPECT_EQ(loaded->markers, (std::vector<uint64_t>{10, 996}));
  // Loading reads nothing of the source: no block was verified.
  EXPECT_EQ(verified->scan_block_verification()->verified_blocks, 0u);
  // Without the partial policy the limit still refuses it.
  auto strict = checkpoint::load_completed_marker_checkpoint_with_policy(*verified, f.checkpoint_path, false);
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.error().text(),
            "checkpoint reached its marker limit and cannot support complete post-analysis");

  // Another checkpoint than the one the evidence came from, even with the same content.
  const std::string other = f.dir.file("other.json");
  // The compact form holds the same values as the file written earlier but differs from it in both
  // path and bytes.
  ScratchDir::write_at(other, json::write_compact(limited));
  auto changed = checkpoint::load_completed_marker_checkpoint_with_policy(*verified, other, true);
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error().text(), "verified-read checkpoint binding changed");
}

TEST(CompletedCheckpoint, RebindingCheck) {
  Fixture f;
  // The recorded path deliberately differs from that of the open source. The check compares it
  // with the path passed as the expected one, so a match succeeds even though the source was
  // opened elsewhere.
  const std::string recorded = "/dev/disk4";
  auto write = [&](const Edit& edit) {
    json::Value d = f.combined();
    d.set("source_path", recorded);
    // An empty Edit means no damage, as in write({}). Without this test, calling the empty
    // std::function would throw.
    if (edit) edit(d);
    f.write(d);
  };
  auto check = [&](std::string_view expected) {
    return checkpoint::validate_completed_rebinding(f.source, f.checkpoint_path, expected);
  };
  write({});
  EXPECT_TRUE(check(recorded).ok());
  auto other = check("/dev/disk5");
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().text(),
            "checkpoint source path does not match the current source path; saved evidence was retained");

  // All three unsuitable documents below share this one message, unlike in the loader, where each
  // kind of fault has its own.
  const std::string refused = "only complete, non-limited, source-bound checkpoints may be rebound";
  for (const Edit& edit :
       {set("completed", false),
        set("pattern_hit_limit_reached", json::Array{json::Value(true), json::Value(false)})}) {
    write(edit);
    auto r = check(recorded);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), refused);
  }
  // The marker at 997 ends at 1,001, one byte past the source. The second, empty list keeps one
  // list per pattern, so only the bounds are wrong.
  write(set("pattern_hits", json::Array{json::Value(u64s({997})), json::Value(json::Array{})}));
  EXPECT_EQ(check(recorded).error().text(), refused);

  // A parse failure is passed on without the loader's context.
  ScratchDir::write_at(f.checkpoint_path, "{}");
  auto unparsed = check(recorded);
  ASSERT_FALSE(unparsed.ok());
  // Exactly one message, where the loader puts its own in front of the same cause.
  EXPECT_EQ(unparsed.error().messages.size(), 1u);
  EXPECT_NE(unparsed.error().text().find("missing field `schema_version`"), std::string::npos);
}

}  // namespace checkpoint_cases
}  // namespace
