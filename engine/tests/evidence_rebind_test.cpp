#include "engine/scan/evidence_rebind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/cli/rebind_device_evidence_command.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/sources/physical_device.h"
#include "support/engine_process.h"
#include "support/memory_source.h"
#include "support/rebind_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace evidence_rebind_cases {

namespace fs = std::filesystem;
using evidence_rebind::RebindRequest;
using test_support::card_at;
using test_support::list_dir;
using test_support::pattern_bytes;
using test_support::read_file;
using test_support::ScratchDir;

constexpr uint64_t kSourceBytes = test_support::RebindFixture::kSourceBytes;
constexpr uint64_t kChunk = test_support::RebindFixture::kChunk;
// 2^53 + 1, the first whole number a double cannot hold: a detour through floating point would
// bring it back as 9007199254740992. With the two limits below it shows whether integers pass
// through parsing and rewriting digit for digit.
constexpr const char* kBeyond2to53 = "9007199254740993";
constexpr const char* kLargestU64 = "18446744073709551615";
constexpr const char* kSmallestI64 = "-9223372036854775808";

// Hashes a raw slice, so one range of the disk can be digested on its own, as with an offset of 2
// * kChunk and a length of kChunk.
std::string sha256_of(const uint8_t* data, size_t size) {
  return common::to_hex(common::sha256(data, size));
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Keeps every version of every file replaced atomically (the progress file), as a poller
// would have seen it, and lets a test act when a file is first created.
class RecordingFileSystem : public platform::TestFileSystem {
 public:
  // The text is read from the source name before the base class renames it; afterwards nothing
  // would be left under that name to read.
  common::Status rename_replace(const std::string& from, const std::string& to) override {
    replaced.emplace_back(fs::path(to).filename().string(), read_file(from));
    return TestFileSystem::rename_replace(from, to);
  }
  // In order of replacement, as (file name without directory, full text), so repeated writes of
  // one file stay separate entries.
  std::vector<std::pair<std::string, std::string>> replaced;

  // (bytes_read, phase) of each progress version.
  std::vector<std::pair<uint64_t, std::string>> progress() const {
    // Filters by name and parses the saved texts in the order they were published. The fields are
    // dereferenced unchecked, so a progress version must carry both bytes_read and phase for this
    // helper to be usable.
    std::vector<std::pair<uint64_t, std::string>> out;
    for (const auto& [name, text] : replaced) {
      if (name != "progress.json") continue;
      json::Value v = json::parse(text).value();
      out.emplace_back(*v.find("bytes_read")->as_u64(), *v.find("phase")->as_string());
    }
    return out;
  }
};

// The shared scan, catalog and stand-in disk, plus the command's arguments and services.
struct Fixture : test_support::RebindFixture {
  // A command line that succeeds against an unedited fixture. Tests take a copy and spoil one
  // argument, so a refusal can be put down to that argument. The device is /dev/sdc while the scan
  // was recorded under /dev/sdb, which is the move being rebound.
  cli::RebindDeviceEvidenceArgs args() const {
    cli::RebindDeviceEvidenceArgs a;
    a.device = "/dev/sdc";
    a.device_size = kSourceBytes;
    a.sector_size = 512;
    a.expected_device_identity = identity;
    a.checkpoint = checkpoint_path;
    a.catalog = catalog_path;
    a.output_directory = output;
    a.acknowledge_source_unmounted = true;
    return a;
  }

  // The disk tool names the device; the stand-in file answers for it.
  cli::RebindServices services(platform::FileSystem* fs = nullptr) {
    // The result holds a pointer to this fixture's tool and a lambda capturing this, so the
    // fixture must outlive it.
    cli::RebindServices s;
    s.disk_tool = &tool;
    // The requested path is noted but not opened: the bytes come from disk_path. That lets a test
    // use a device name such as /dev/sdc without such a device existing.
    s.open_device = [this](const std::string& path, uint64_t size, uint64_t sector) {
      opened.push_back(path);
      return source::FileSource::open_device(disk_path, size, sector, system);
    };
    s.fs = fs;
    return s;
  }
  // Paths passed to open_device, in call order. An empty list after a refusal proves that the
  // command stopped before opening the source.
  std::vector<std::string> opened;
};

// The range evidence of a checkpoint document, streamed from its compact text.
std::optional<evidence_rebind::RangeEvidence> range_evidence_of(const json::Value& checkpoint, uint64_t length) {
  // Going through text puts the edited document before the reader as a file would, including
  // shapes such as a repeated key, which a lookup by name would hide.
  const std::string text = json::write_compact(checkpoint);
  json::TextByteSource bytes(text, 1000);
  return evidence_rebind::read_range_evidence(bytes, length);
}

// Folds success and failure into one string, with "(no error)" for success, so tables can hold
// passing and failing cases side by side and compare them with a single expectation.
std::string run_error(const source::FileSource& source, const RebindRequest& request,
                      platform::FileSystem& fs = platform::linux_file_system()) {
  auto r = evidence_rebind::rebind_completed_evidence(source, request, fs);
  return r.ok() ? "(no error)" : r.error().text();
}

// The full successful path through the command: what it opens, the five files it leaves, their
// exact text, and the originals staying as they were. Both original files are read beforehand
// because their digests go into the receipt and their text is compared again at the end.
TEST(EvidenceRebind, RebindsToTheDiskTheIdentityNowResolvesTo) {
  Fixture f;
  f.write();
  const std::string given_checkpoint = read_file(f.checkpoint_path);
  const std::string given_catalog = read_file(f.catalog_path);
  RecordingFileSystem recorder;
  // Counted as a difference, so that discoveries made while the fixture was being set up do not
  // matter.
  const int discoveries_before = f.tool.list_calls;
  std::string out;
  auto status = cli::run_rebind_device_evidence(f.args(), f.services(&recorder), out);
  ASSERT_TRUE(status.ok()) << status.error().text();

  EXPECT_EQ(f.opened, std::vector<std::string>{"/dev/sdc"});
  EXPECT_EQ(f.tool.list_calls - discoveries_before, 2);  // before the source is read, and after
  // The receipt records resolved paths, so the expected text has to be built from the canonical
  // directory; a scratch directory reached through a link would otherwise differ.
  const std::string dir = fs::canonical(f.output).string();
  EXPECT_EQ(list_dir(f.output), (std::vector<std::string>{"catalog.json", "checkpoint.json", "progress.json",
                                                          "receipt.json", "verification-diagnostic.json"}));
  // Masked with perms::all to compare just the nine permission bits: mode 0700, with no access for
  // group or others.
  EXPECT_EQ(fs::status(f.output).permissions() & fs::perms::all, fs::perms::owner_all);

  // The printed receipt is the file, member for member.
  EXPECT_EQ(out, read_file(dir + "/receipt.json"));
  // Spelled out as text to pin member order, indentation and the final newline. The original_*
  // digests are of the files handed in, whereas checkpoint_sha256 and catalog_sha256 are of the
  // rebound files, so the latter two are read back from the output directory.
  EXPECT_EQ(out, "{\n"
                 "  \"schema_version\": 1,\n"
                 "  \"source_identity_sha256\": \"" + f.identity + "\",\n"
                 "  \"previous_source_path\": \"/dev/sdb\",\n"
                 "  \"current_source_path\": \"" + f.canonical + "\",\n"
                 "  \"source_size_bytes\": 262144,\n"
                 "  \"source_sha256\": \"" + f.full_sha256() + "\",\n"
                 "  \"full_source_hash_verified\": true,\n"
                 "  \"original_checkpoint_sha256\": \"" + common::sha256_hex(given_checkpoint) + "\",\n"
                 "  \"original_catalog_sha256\": \"" + common::sha256_hex(given_catalog) + "\",\n"
                 "  \"checkpoint_path\": \"" + dir + "/checkpoint.json\",\n"
                 "  \"catalog_path\": \"" + dir + "/catalog.json\",\n"
                 "  \"checkpoint_sha256\": \"" + common::sha256_hex(read_file(dir + "/checkpoint.json")) + "\",\n"
                 "  \"catalog_sha256\": \"" + common::sha256_hex(read_file(dir + "/catalog.json")) + "\",\n"
                 "  \"source_writes_performed\": false,\n"
                 "  \"original_evidence_preserved\": true\n"
                 "}\n");

  // The rebound catalog: only the recorded path differs, keys in byte order, numbers exact.
  json::Value expected_catalog = f.catalog();
  // The expectation is the fixture's own catalog with this one member changed, so a field dropped,
  // added or altered by the rewrite shows up in the whole-text comparison.
  expected_catalog.find("source_device")->set("recorded_path", f.canonical);
  const std::string rebound_catalog = read_file(dir + "/catalog.json");
  EXPECT_EQ(rebound_catalog, json::write_pretty(json::sorted(expected_catalog)));
  // Searched for as literal digits, because a comparison of parsed values could hide a rounding
  // that both sides shared.
  for (const char* exact : {kBeyond2to53, kLargestU64, kSmallestI64})
    EXPECT_NE(rebound_catalog.find(exact), std::string::npos) << exact;
  // Checks the key order without json::sorted, which produced the expected text above and would
  // carry the same error into both sides.
  EXPECT_LT(rebound_catalog.find("\"generator\""), rebound_catalog.find("\"groups\""));

  // In the checkpoint the path is a top-level member, unlike the catalog, where it sits inside
  // source_device.
  json::Value expected_checkpoint = f.checkpoint();
  expected_checkpoint.set("source_path", f.canonical);
  const std::string rebound_checkpoint = read_file(dir + "/checkpoint.json");
  EXPECT_EQ(rebound_checkpoint, json::write_pretty(json::sorted(expected_checkpoint)));
  EXPECT_NE(rebound_checkpoint.find(std::string("\"elapsed_ns\": ") + kLargestU64), std::string::npos);

  // The rebound checkpoint binds to the source under its new path.
  auto loaded = checkpoint::load_completed_marker_checkpoint_with_policy(f.device(), dir + "/checkpoint.json", false);
  ASSERT_TRUE(loaded.ok()) << loaded.error().text();
  // The markers found by the scan have to survive the rebind, since they are what a later step
  // would load the checkpoint for.
  EXPECT_EQ(loaded->markers, (std::vector<uint64_t>{10, 200'000}));

  // The diagnostic describes the verification, so it names the checkpoint by the digest of the
  // file given, not of the rebound one. Its count of 0 with range evidence available means that
  // the ranges were compared and none differed.
  json::Value diagnostic = f.output_document("verification-diagnostic.json");
  EXPECT_EQ(*diagnostic.find("outcome")->as_string(), "matched");
  EXPECT_EQ(diagnostic.find("range_evidence_available")->as_bool(), true);
  EXPECT_EQ(diagnostic.find("changed_range_count")->as_u64(), 0u);
  EXPECT_TRUE(diagnostic.find("changed_ranges")->as_array()->empty());
  EXPECT_EQ(diagnostic.find("bytes_read")->as_u64(), kSourceBytes);
  EXPECT_EQ(*diagnostic.find("previous_source_path")->as_string(), "/dev/sdb");
  EXPECT_EQ(*diagnostic.find("current_source_path")->as_string(), f.canonical);
  EXPECT_EQ(*diagnostic.find("checkpoint_sha256")->as_string(), common::sha256_hex(given_checkpoint));
  EXPECT_EQ(*diagnostic.find("source_identity_sha256")->as_string(), f.identity);
  // Clock values vary from run to run, so just their type is checked.
  EXPECT_TRUE(diagnostic.find("started_unix_seconds")->is_integer());
  EXPECT_TRUE(diagnostic.find("elapsed_ms")->is_integer());
  // Writing the parsed document again must reproduce the file, which pins the pretty layout
  // without spelling out the varying times.
  EXPECT_EQ(json::write_pretty(diagnostic), read_file(dir + "/verification-diagnostic.json"));
  EXPECT_EQ(json::sorted(diagnostic), diagnostic);  // keys in byte order as written

  // The 262,144-byte disk is far below the 256 MiB reporting step, so the hash phase publishes
  // just its start and its end. The completed entry repeats the byte count under a new phase.
  EXPECT_EQ(recorder.progress(), (std::vector<std::pair<uint64_t, std::string>>{
                                     {0, "revalidating_source"}, {kSourceBytes, "revalidating_source"},
                                     {kSourceBytes, "completed"}}));
  EXPECT_EQ(read_file(dir + "/progress.json"), "{\n"
                                               "  \"bytes_read\": 262144,\n"
                                               "  \"phase\": \"completed\",\n"
                                               "  \"schema_version\": 1,\n"
                                               "  \"source_writes_performed\": false,\n"
                                               "  \"total_bytes\": 262144\n"
                                               "}\n");

  // The evidence given is untouched.
  EXPECT_EQ(read_file(f.checkpoint_path), given_checkpoint);
  EXPECT_EQ(read_file(f.catalog_path), given_catalog);
}

// A single flipped bit must fail the whole-disk digest, and the diagnostic must narrow it down to
// the range that holds it.
TEST(EvidenceRebind, ChangedByteIsMismatchedWithItsRangeListed) {
  Fixture f;
  f.write();
  const std::vector<std::string> ranges = f.ranges();
  std::vector<uint8_t> changed = f.bytes;
  // Offset 140,000 lies between 2 * kChunk and 3 * kChunk, hence index 2 below. Inside an anchor
  // window the flip would also upset the checkpoint's source_anchor_sha256; here it is left to the
  // full hash to find it.
  changed[140'000] ^= 0x01;  // in the third range, outside both anchor windows
  ScratchDir::write_at(f.disk_path, std::string(changed.begin(), changed.end()));

  EXPECT_EQ(run_error(f.device(), f.request()), evidence_rebind::kDigestDiffers);
  // No receipt, checkpoint or catalog may appear after a mismatch: their presence would pass for a
  // completed rebind.
  EXPECT_EQ(list_dir(f.output), (std::vector<std::string>{"progress.json", "verification-diagnostic.json"}));
  json::Value d = f.output_document("verification-diagnostic.json");
  EXPECT_EQ(*d.find("outcome")->as_string(), "mismatched");
  EXPECT_EQ(*d.find("expected_sha256")->as_string(), f.full_sha256());
  EXPECT_EQ(*d.find("observed_sha256")->as_string(), sha256_of(changed.data(), changed.size()));
  EXPECT_EQ(d.find("changed_range_count")->as_u64(), 1u);
  EXPECT_EQ(d.find("changed_ranges_truncated")->as_bool(), false);
  // Members are added in byte order, the order the diagnostic is written in. The expected digest
  // is the checkpoint's entry, and the observed one is computed here from the changed bytes of
  // that range alone.
  json::Value range = json::Value::object();
  range.add("expected_sha256", ranges[2]);
  range.add("length", kChunk);
  range.add("observed_sha256", sha256_of(changed.data() + 2 * kChunk, kChunk));
  range.add("offset", 2 * kChunk);
  EXPECT_EQ(*d.find("changed_ranges"), json::Value(json::Array{range}));
}

// An input/output error partway through the hash is reported with its position, and the error
// itself is passed on unchanged to the caller.
TEST(EvidenceRebind, ReadFailureLeavesReadFailedDiagnostic) {
  Fixture f;
  f.write();
  // The first two ranges read well and the third fails, so bytes_read and failed_offset are both 2
  // * kChunk. The requested length of kChunk shows that the hash reads one range at a time.
  f.system->fail_offset = 2 * kChunk;
  EXPECT_EQ(run_error(f.device(), f.request()), "Input/output error (os error 5)");
  EXPECT_EQ(list_dir(f.output), (std::vector<std::string>{"progress.json", "verification-diagnostic.json"}));
  json::Value d = f.output_document("verification-diagnostic.json");
  std::vector<std::string> keys;
  for (const auto& [key, value] : *d.as_object()) keys.push_back(key);
  // The exact key list also proves what is absent: with the disk partly read there is no observed
  // digest and no list of changed ranges to report.
  EXPECT_EQ(keys, (std::vector<std::string>{"bytes_read", "elapsed_ms", "error", "failed_offset", "outcome",
                                            "requested_bytes", "schema_version", "source_identity_sha256",
                                            "source_writes_performed"}));
  EXPECT_EQ(*d.find("outcome")->as_string(), "read_failed");
  EXPECT_EQ(d.find("bytes_read")->as_u64(), 2 * kChunk);
  EXPECT_EQ(d.find("failed_offset")->as_u64(), 2 * kChunk);
  EXPECT_EQ(d.find("requested_bytes")->as_u64(), kChunk);
  EXPECT_EQ(*d.find("error")->as_string(), "Input/output error (os error 5)");
  EXPECT_EQ(d.find("source_writes_performed")->as_bool(), false);
}

// The catalog and range digests may be written in upper case: a digest is the same number
// whatever the case of its letters, so neither a match nor an unchanged range is lost to it.
TEST(EvidenceRebind, DigestsAreComparedIgnoringLetterCase) {
  // Both the ranges and the full digest are put in upper case, because they are compared
  // separately: the ranges decide the changed count, the full digest decides the outcome.
  Fixture f;
  json::Value checkpoint = f.checkpoint();
  json::Array upper_ranges;
  for (const std::string& r : f.ranges()) upper_ranges.push_back(upper(r));
  checkpoint.set("range_sha256", upper_ranges);
  json::Value catalog = f.catalog();
  catalog.find("source_device")->set("full_source_sha256", upper(f.full_sha256()));
  f.write(checkpoint, catalog);

  auto receipt = evidence_rebind::rebind_completed_evidence(f.device(), f.request());
  ASSERT_TRUE(receipt.ok()) << receipt.error().text();
  // The receipt, and the diagnostic's expected_sha256 below, carry the digest in lower case even
  // though the catalog supplied capitals.
  EXPECT_EQ(receipt->source_sha256, f.full_sha256());
  json::Value d = f.output_document("verification-diagnostic.json");
  EXPECT_EQ(*d.find("outcome")->as_string(), "matched");
  EXPECT_EQ(*d.find("expected_sha256")->as_string(), f.full_sha256());
  EXPECT_EQ(d.find("changed_range_count")->as_u64(), 0u);
  // The rebound catalog keeps the digest as the scan wrote it.
  EXPECT_EQ(*f.output_document("catalog.json").find("source_device")->find("full_source_sha256")->as_string(),
            upper(f.full_sha256()));

  // A changed range still lists the checkpoint's entry as written.
  Fixture g;
  // The catalog is built in place by a lambda called at once. The checkpoint is the one made from
  // the first fixture, which works because both fixtures hold the same disk content; a fixture
  // with varying bytes would break this half of the test.
  g.write(checkpoint, [&] {
    json::Value c = g.catalog();
    c.find("source_device")->set("full_source_sha256", upper(g.full_sha256()));
    return c;
  }());
  std::vector<uint8_t> changed = g.bytes;
  // Offset 70,000 is past kChunk but short of 2 * kChunk, so the second range changes, which is
  // index 1 in the expectation below.
  changed[70'000] ^= 0x80;
  ScratchDir::write_at(g.disk_path, std::string(changed.begin(), changed.end()));
  EXPECT_EQ(run_error(g.device(), g.request()), evidence_rebind::kDigestDiffers);
  json::Value m = g.output_document("verification-diagnostic.json");
  EXPECT_EQ(*m.find("outcome")->as_string(), "mismatched");
  EXPECT_EQ(m.find("changed_range_count")->as_u64(), 1u);
  EXPECT_EQ(*m.find("changed_ranges")->as_array()->at(0).find("expected_sha256")->as_string(), upper(f.ranges()[1]));
}

// Range evidence must be complete to be used: one digest per range, rounding a short last range
// up, with a chunk size and a count inside their limits. Otherwise the reader yields nothing at
// all rather than a partial list.
TEST(EvidenceRebind, RangeEvidenceIsUsableOnlyWhenWholeAndWellFormed) {
  Fixture f;
  const json::Value base = f.checkpoint();
  // A well-formed digest whose value does not matter here: the reader is given a document and a
  // length, not the disk, so it can judge form and count alone.
  std::string good = f.ranges()[0];
  struct Case {
    const char* what;
    std::function<void(json::Value&)> edit;
    uint64_t length;
    bool usable;
  };
  // The length is part of a case. With kSourceBytes - 1 the last range is one byte short and the
  // number of ranges stays the same, so the list still fits; with 3 * kChunk the unedited list has
  // one digest too many. A chunk size given twice is refused even though both values agree.
  const std::vector<Case> cases = {
      {"as scanned", [](json::Value&) {}, kSourceBytes, true},
      {"last range short", [](json::Value&) {}, kSourceBytes - 1, true},
      {"upper case", [&](json::Value& v) { v.find("range_sha256")->as_array()->at(3) = upper(good); }, kSourceBytes, true},
      {"absent", [](json::Value& v) { std::erase_if(*v.as_object(), [](auto& m) { return m.first == "range_sha256"; }); },
       kSourceBytes, false},
      {"null", [](json::Value& v) { v.set("range_sha256", nullptr); }, kSourceBytes, false},
      {"one missing", [](json::Value& v) { v.find("range_sha256")->as_array()->pop_back(); }, kSourceBytes, false},
      {"one too many", [](json::Value&) {}, 3 * kChunk, false},
      {"63 digits", [&](json::Value& v) { v.find("range_sha256")->as_array()->at(0) = good.substr(1); }, kSourceBytes,
       false},
      {"not hexadecimal", [&](json::Value& v) { v.find("range_sha256")->as_array()->at(0) = "g" + good.substr(1); },
       kSourceBytes, false},
      {"not a string", [](json::Value& v) { v.find("range_sha256")->as_array()->at(0) = 7; }, kSourceBytes, false},
      {"chunk zero", [](json::Value& v) { v.set("chunk_size_bytes", 0); }, kSourceBytes, false},
      {"chunk above 8 MiB",
       [&](json::Value& v) {
         // One byte over the limit. The length is 8,388,609 as well, so a single digest is the
         // right count and the chunk size is left as the sole reason for refusal.
         v.set("chunk_size_bytes", 8'388'609);
         v.set("range_sha256", json::Array{json::Value(good)});
       },
       8'388'609, false},
      {"chunk of 8 MiB",
       [&](json::Value& v) {
         // The limit itself is allowed: one range of 8,388,608 bytes covers the whole length, so
         // one digest is enough.
         v.set("chunk_size_bytes", 8'388'608);
         v.set("range_sha256", json::Array{json::Value(good)});
       },
       8'388'609 - 1, true},
      {"chunk missing", [](json::Value& v) { std::erase_if(*v.as_object(), [](auto& m) { return m.first == "chunk_size_bytes"; }); },
       kSourceBytes, false},
      {"chunk given twice", [](json::Value& v) { v.add("chunk_size_bytes", kChunk); }, kSourceBytes, false},
  };
  // Edits are made on a fresh copy of the base document, so one case cannot leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json::Value v = base;
    c.edit(v);
    auto evidence = range_evidence_of(v, c.length);
    EXPECT_EQ(evidence.has_value(), c.usable);
  }
  // More than 65,536 ranges are refused even when they would match the length.
  json::Value many = base;
  // A chunk size of 1 makes the number of ranges equal to the length, so 65,537 digests do match
  // 65,537 bytes and the refusal can come from the cap alone. One fewer, in both list and length,
  // is accepted.
  many.set("chunk_size_bytes", 1);
  many.set("range_sha256", json::Array(65'537, json::Value(good)));
  EXPECT_FALSE(range_evidence_of(many, 65'537).has_value());
  many.set("range_sha256", json::Array(65'536, json::Value(good)));
  EXPECT_TRUE(range_evidence_of(many, 65'536).has_value());
}

// Range evidence helps to locate a change but is not needed to prove a match, which rests on the
// full digest.
TEST(EvidenceRebind, MatchingDiskWithoutRangeEvidenceStillRebinds) {
  Fixture f;
  json::Value checkpoint = f.checkpoint();
  std::erase_if(*checkpoint.as_object(), [](auto& m) { return m.first == "range_sha256"; });
  f.write(checkpoint, f.catalog());
  auto receipt = evidence_rebind::rebind_completed_evidence(f.device(), f.request());
  ASSERT_TRUE(receipt.ok()) << receipt.error().text();
  json::Value d = f.output_document("verification-diagnostic.json");
  EXPECT_EQ(d.find("range_evidence_available")->as_bool(), false);
  // Null means that ranges could not be compared, as opposed to 0, which means that none had
  // changed. The list is empty in both situations, so a reader has to look at this count or at
  // range_evidence_available to tell them apart.
  EXPECT_TRUE(d.find("changed_range_count")->is_null());
  EXPECT_TRUE(d.find("changed_ranges")->as_array()->empty());
  EXPECT_EQ(*d.find("outcome")->as_string(), "matched");
}

// Every refusal that can be known before the source is read is made before the output
// directory exists, so that no hash runs on evidence that could never be rebound.
TEST(EvidenceRebind, RefusedBeforeTheSourceIsRead) {
  // The edit runs before the fixture writes its files, so it can alter both documents as well as
  // the output path or the directory itself.
  struct Case {
    const char* what;
    std::function<void(Fixture&, json::Value& checkpoint, json::Value& catalog)> edit;
    std::string message;  // a prefix of the error's text
  };
  // Builds an edit that sets one member of source_device. It captures by value because the
  // returned function runs after this call's parameters are gone.
  auto device_key = [](const char* key, json::Value value) {
    return [=](Fixture&, json::Value&, json::Value& catalog) { catalog.find("source_device")->set(key, value); };
  };
  const std::string catalog_refused = evidence_rebind::kCatalogRefused;
  // The catalog must vouch for the entire source: a hashed length of kSourceBytes - 1 is refused
  // just like a wrong size. Absent and repeated fields are reported by name instead of with the
  // general refusal, so those rows expect different text.
  const std::vector<Case> cases = {
      {"catalog schema 3", [](Fixture&, json::Value&, json::Value& c) { c.set("schema_version", 3); }, catalog_refused},
      {"catalog schema 0", [](Fixture&, json::Value&, json::Value& c) { c.set("schema_version", 0); }, catalog_refused},
      {"catalog size differs", device_key("size_bytes", kSourceBytes - 512), catalog_refused},
      {"hashed length differs", device_key("full_hash_bytes_recorded", kSourceBytes - 1), catalog_refused},
      {"digest of 63 digits", device_key("full_source_sha256", std::string(63, 'a')), catalog_refused},
      {"digest not hexadecimal", device_key("full_source_sha256", std::string(63, 'a') + "g"), catalog_refused},
      {"size beyond 2^53", device_key("size_bytes", json::parse(kBeyond2to53).value()), catalog_refused},
      {"catalog field missing",
       [](Fixture&, json::Value&, json::Value& c) {
         std::erase_if(*c.find("source_device")->as_object(), [](auto& m) { return m.first == "full_hash_bytes_recorded"; });
       },
       "missing field `full_hash_bytes_recorded`"},
      {"catalog key twice", [](Fixture&, json::Value&, json::Value& c) { c.add("schema_version", 2); },
       "duplicate field `schema_version`"},
      {"checkpoint bound to another path",
       [](Fixture&, json::Value& k, json::Value&) { k.set("source_path", "/dev/sdd"); },
       "checkpoint source path does not match the current source path; saved evidence was retained"},
      {"checkpoint not completed", [](Fixture&, json::Value& k, json::Value&) { k.set("completed", false); },
       "only complete, non-limited, source-bound checkpoints may be rebound"},
      {"output directory exists", [](Fixture& f, json::Value&, json::Value&) { fs::create_directory(f.output); },
       std::string(evidence_rebind::kOutputDirectoryRefused) + ": File exists (os error 17)"},
      {"output parent missing", [](Fixture& f, json::Value&, json::Value&) { f.output = f.dir.file("no/rebound"); },
       std::string(evidence_rebind::kOutputDirectoryRefused) + ": No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    json::Value checkpoint = f.checkpoint();
    json::Value catalog = f.catalog();
    c.edit(f, checkpoint, catalog);
    f.write(checkpoint, catalog);
    // Noted before the run, because the case that creates the directory itself needs another
    // check: there the directory must stay empty, while elsewhere it must not have been created.
    const bool existed = fs::exists(f.output);
    const std::string error = run_error(f.device(), f.request());
    // A prefix comparison, since some errors carry further detail. An error shorter than the
    // expected text fails too, because substr then returns the shorter string.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    if (existed) {
      EXPECT_TRUE(list_dir(f.output).empty());
    } else {
      EXPECT_FALSE(fs::exists(f.output));
    }
  }
}

// The rebound files are re-serialised pretty with sorted keys, so they can outgrow the files
// they come from; their ceiling is checked before the source is read, not after hours of it.
// Here a list of 270,000 small numbers nested 125 deep grows from 0.6 MB to about 68 MB, above
// the rebound catalog's 64 MiB.
TEST(EvidenceRebind, ReboundSizeIsCheckedBeforeTheSourceIsRead) {
  Fixture f;
  json::Value catalog = f.catalog();
  json::Value deep = json::Array(270'000, json::Value(0));
  // Together with the innermost list this gives 125 levels inside the root object. At two spaces a
  // level a number is indented by 2 * 126 = 252, and with its comma and newline takes 255 bytes;
  // 270,000 of them make 68,850,000, above 67,108,864. Moving the value at each level avoids
  // copying the long list 124 times.
  for (int level = 0; level < 124; ++level) {
    json::Value outer = json::Value::array();
    outer.push(std::move(deep));
    deep = std::move(outer);
  }
  catalog.add("zz_deep", std::move(deep));
  f.write(f.checkpoint(), catalog);
  // Shows that the file given is itself far below 64 MiB, so the refusal must come from the size
  // of the rewritten text and not from the limit on the input.
  ASSERT_LT(fs::file_size(f.catalog_path), 1'000'000u);

  const std::string error = run_error(f.device(), f.request());
  // 27 is the length of the expected opening. The computed size that follows is not pinned; the
  // next check picks up again after it.
  EXPECT_EQ(error.substr(0, 27), "rebound catalog would take ") << error;
  EXPECT_NE(error.find(" bytes, above its authorized maximum of 67108864 bytes"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(f.output));
}

// The files given must be regular files within their size limit, and links are judged by what they
// lead to. Unlike the document edits above, these act on the files after they have been written.
TEST(EvidenceRebind, EvidenceFilesMustBeSmallRegularFiles) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> edit;
    std::string message;
  };
  const std::string refused = evidence_rebind::kEvidenceFileRefused;
  const std::vector<Case> cases = {
      {"checkpoint is a folder", [](Fixture& f) { fs::remove(f.checkpoint_path); fs::create_directory(f.checkpoint_path); },
       refused},
      {"catalog above 64 MiB", [](Fixture& f) { fs::resize_file(f.catalog_path, 67'108'865); }, refused},
      {"checkpoint missing", [](Fixture& f) { fs::remove(f.checkpoint_path); }, "cannot open completed checkpoint"},
      {"catalog a dangling link",
       [](Fixture& f) {
         fs::remove(f.catalog_path);
         fs::create_symlink(f.dir.file("gone"), f.catalog_path);
       },
       "cannot open recovery catalog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.write();
    c.edit(f);
    // A missing file names its role and path in front of the system's text.
    const std::string error = run_error(f.device(), f.request());
    // A refusal for kind or size is a fixed text and is compared whole. A file that cannot be
    // opened adds its path and the system's reason, so just the start is compared.
    if (c.message == refused)
      EXPECT_EQ(error, c.message);
    else
      EXPECT_EQ(error.rfind(c.message + " ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(f.output));
  }
  // A link to a regular file is followed.
  Fixture f;
  // The real file is moved aside and a link takes its name, so the path in the request is
  // unchanged and the rebind has to go through the link.
  f.write();
  fs::rename(f.catalog_path, f.dir.file("real-catalog.json"));
  fs::create_symlink(f.dir.file("real-catalog.json"), f.catalog_path);
  EXPECT_EQ(run_error(f.device(), f.request()), "(no error)");
}

TEST(EvidenceRebind, VanishedParentStopsBeforeTheFirstRead) {
  Fixture f;
  f.write();
  RebindRequest request = f.request();
  // A process whose parent has died is handed to another one, often process 1. The expected id
  // 4242 no longer matches the reported 1, so the run stops; the empty directory shows that not
  // even the first progress version had been written.
  request.expected_parent_pid = 4242;
  request.parent_pid = [] { return uint32_t{1}; };
  EXPECT_EQ(run_error(f.device(), request), process_guard::kParentGoneMessage);
  EXPECT_TRUE(fs::is_directory(f.output));
  EXPECT_TRUE(list_dir(f.output).empty());

  request = f.request();
  // A second directory is needed because the stopped run has already created the first, and an
  // existing output directory is refused.
  request.output_directory = f.dir.file("second");
  request.expected_parent_pid = 4242;
  request.parent_pid = [] { return uint32_t{4242}; };
  EXPECT_EQ(run_error(f.device(), request), "(no error)");
}

// Changes between the hash and the publishing are each caught: the image growing, the saved
// evidence being rewritten, the disk being mounted again.
TEST(EvidenceRebind, ChangesDuringVerificationAreRefused) {
  // The creation of the diagnostic serves as the moment to interfere: the hash is finished by
  // then, but nothing has been published. A run that did not check again afterwards would publish
  // results for a state that no longer holds.
  struct Case {
    const char* what;
    std::function<void(Fixture&)> when_diagnostic_written;
    bool image_source;
    std::string message;
  };
  // Size is checked again for an image but not for a device, so the same extra byte fails one and
  // passes the other. The rewritten catalog gains a single trailing space, which leaves its JSON
  // value the same: a change to the file is enough for refusal, whatever it means.
  const std::vector<Case> cases = {
      {"image grew",
       [](Fixture& f) {
         int fd = ::open(f.disk_path.c_str(), O_WRONLY | O_APPEND);
         ASSERT_EQ(::write(fd, "x", 1), 1);
         ::close(fd);
       },
       true, evidence_rebind::kSourceSizeChanged},
      {"device grew",  // a device's node says nothing about its size
       [](Fixture& f) {
         int fd = ::open(f.disk_path.c_str(), O_WRONLY | O_APPEND);
         ASSERT_EQ(::write(fd, "x", 1), 1);
         ::close(fd);
       },
       false, "(no error)"},
      {"catalog rewritten", [](Fixture& f) { ScratchDir::write_at(f.catalog_path, read_file(f.catalog_path) + " "); },
       false, evidence_rebind::kEvidenceChanged},
      {"checkpoint rewritten",
       [](Fixture& f) { ScratchDir::write_at(f.checkpoint_path, json::write_pretty(f.checkpoint())); }, false,
       evidence_rebind::kEvidenceChanged},
      {"disk mounted", [](Fixture& f) { f.tool.list.disks[0].volumes[0].mount_point = "/media/CARD"; }, false,
       cli::kSourceMismatch},
      {"disk gone", [](Fixture& f) { f.tool = platform::RecordedDiskTool{}; }, false, cli::kSourceNotPresent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.write();
    platform::TestFileSystem hooks;
    // The hook also fires for other new files, hence the test on the name. It holds references to
    // the case and the fixture, both of which outlive the run.
    hooks.after_create_exclusive = [&](const std::string& path) {
      if (path.find("verification-diagnostic.json") != std::string::npos) c.when_diagnostic_written(f);
    };
    auto source = c.image_source ? source::FileSource::open(f.disk_path).value() : f.device();
    RebindRequest request = f.request();
    // Calling the library directly bypasses the command, so the disk check is supplied here by
    // hand. It reads the fixture's tool when called, and so sees a mount or removal made by the
    // hook.
    request.device_check = [&f] { return cli::check_reconnected_source(f.tool, f.args()); };
    EXPECT_EQ(run_error(source, request, hooks), c.message);
    if (c.message != "(no error)") {
      // Only the two files of the verification stage remain, so a change noticed late leaves no
      // receipt and no rebound evidence behind.
      EXPECT_EQ(list_dir(f.output), (std::vector<std::string>{"progress.json", "verification-diagnostic.json"}));
    }
  }
}

TEST(EvidenceRebind, CommandChecksItsPathsThenTheReconnectedDisk) {
  struct Case {
    const char* what;
    std::function<void(Fixture&, cli::RebindDeviceEvidenceArgs&)> edit;
    std::string message;
  };
  // The identity has to resolve to exactly one unmounted disk whose size, sector size and path
  // match the arguments. Two disks with the same identity are reported as not present rather than
  // one of them being picked, and the path from the old scan is refused because the identity now
  // resolves elsewhere.
  const std::vector<Case> cases = {
      {"no acknowledgement", [](Fixture&, auto& a) { a.acknowledge_source_unmounted = false; },
       cli::kAcknowledgementMissing},
      {"identity not present", [](Fixture& f, auto&) { f.tool = platform::RecordedDiskTool{}; }, cli::kSourceNotPresent},
      {"malformed identity", [](Fixture&, auto& a) { a.expected_device_identity = "/dev/sdc"; },
       "physical-device identity must be a lowercase SHA-256 value"},
      {"sector size differs", [](Fixture&, auto& a) { a.sector_size = 4096; }, cli::kSourceMismatch},
      {"device size differs", [](Fixture&, auto& a) { a.device_size = kSourceBytes - 512; }, cli::kSourceMismatch},
      {"the path it had before", [](Fixture&, auto& a) { a.device = "/dev/sdb"; }, cli::kSourceMismatch},
      {"a partition of it", [](Fixture&, auto& a) { a.device = "/dev/sdc1"; }, cli::kSourceMismatch},
      {"volume mounted", [](Fixture& f, auto&) { f.tool.list.disks[0].volumes[0].mount_point = "/media/CARD"; },
       cli::kSourceMismatch},
      {"two disks carry the identity",
       [](Fixture& f, auto&) {
         // The twin has to be entered in the list of whole disks, the disk entries and the
         // per-disk details to be a full second disk; its volume is renamed to sdd1 so that it
         // does not clash with the first disk's.
         platform::RecordedDiskTool twin = card_at("sdd", kSourceBytes);
         f.tool.list.whole_disks.push_back("sdd");
         f.tool.list.disks.push_back(twin.list.disks[0]);
         f.tool.list.disks.back().volumes[0].device_identifier = "sdd1";
         f.tool.infos["sdd"] = twin.infos["sdd"];
       },
       cli::kSourceNotPresent},
      {"disk tool fails",
       [](Fixture& f, auto&) { f.tool.list_error = common::Error("disk tool list failed", common::ErrorKind::io); },
       "disk tool read-only discovery failed: disk tool list failed"},
      // What was typed is checked before the disk is looked for.
      {"output directory exists",
       [](Fixture&, auto& a) { fs::create_directory(a.output_directory); },
       std::string(evidence_rebind::kOutputDirectoryRefused) + ": File exists (os error 17)"},
      {"output directory in a missing folder", [](Fixture& f, auto& a) { a.output_directory = f.dir.file("no/out"); },
       std::string(evidence_rebind::kOutputDirectoryRefused) +
           ": cannot resolve rebinding output directory parent directory: No such file or directory (os error 2)"},
      {"checkpoint is a folder", [](Fixture& f, auto& a) { a.checkpoint = f.dir.path().string(); },
       evidence_rebind::kEvidenceFileRefused},
      {"catalog missing", [](Fixture& f, auto& a) { a.catalog = f.dir.file("none.json"); },
       "cannot open recovery catalog " },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.write();
    auto args = f.args();
    c.edit(f, args);
    // Marks the refusals that depend on the paths typed. For these, and for a missing
    // acknowledgement, the disk tool must not have been asked at all, which the call count below
    // confirms.
    const bool typed = c.message.rfind(evidence_rebind::kOutputDirectoryRefused, 0) == 0 ||
                       c.message == evidence_rebind::kEvidenceFileRefused || c.message.rfind("cannot open", 0) == 0;
    const int discoveries_before = f.tool.list_calls;
    std::string out;
    auto status = cli::run_rebind_device_evidence(args, f.services(), out);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().text().substr(0, c.message.size()), c.message) << status.error().text();
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(f.opened.empty());
    // The case that creates the output directory itself is exempt; elsewhere a refusal must not
    // leave one behind.
    if (c.message.rfind(std::string(evidence_rebind::kOutputDirectoryRefused) + ": File exists", 0) != 0) {
      EXPECT_FALSE(fs::exists(f.output));
    }
    if (!args.acknowledge_source_unmounted || typed) {
      EXPECT_EQ(f.tool.list_calls, discoveries_before);
    }
  }
  // The path is compared by components.
  Fixture f;
  f.write();
  auto args = f.args();
  // Doubled slashes, a "." component and a trailing slash leave the components dev and sdc, so
  // this matches the path of the disk found.
  args.device = "/dev//./sdc/";
  std::string out;
  auto status = cli::run_rebind_device_evidence(args, f.services(), out);
  EXPECT_TRUE(status.ok()) << status.error().text();
}

TEST(EvidenceRebind, PathsAreComparedByComponents) {
  // A ".." is kept as a component and not resolved, so /dev/../dev/sdc differs from /dev/sdc. A
  // leading slash counts too: dev/sdc is relative and does not match.
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"/dev/sdc", "/dev/sdc", true},   {"/dev/sdc", "/dev//sdc", true},  {"/dev/sdc", "/dev/./sdc/", true},
      {"/dev/sdc", "dev/sdc", false},   {"/dev/sdc", "/dev/sdc1", false}, {"/dev/sdc", "/dev/../dev/sdc", false},
      {"/dev/sdc", "/dev", false},      {"/", "//", true},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(cli::same_path_components(a, b), same) << a << " " << b;
}

// A 512 MiB image (sparse, so nothing is stored): progress is published at 0, 256 MiB and
// 512 MiB, then once more as completed.
TEST(EvidenceRebind, ProgressAtEvery256MiBAndTheEnd) {
  constexpr uint64_t kLarge = 536'870'912;
  ScratchDir dir;
  const std::string image = dir.file("large.img");
  { std::ofstream(image, std::ios::binary); }
  // Extending the empty file leaves a hole that reads as zeros, which is what the expected digest
  // further down is computed from.
  fs::resize_file(image, kLarge);
  source::FileSource source = source::FileSource::open(image).value();
  // Taken from the image itself, so the hand-made checkpoint binds to this source although it
  // records another path.
  const std::string anchor = *checkpoint::source_anchor_sha256(source);
  json::Value checkpoint = json::Value::object();
  checkpoint.add("schema_version", 1);
  checkpoint.add("source_path", "/images/card-a.img");
  checkpoint.add("source_size_bytes", kLarge);
  checkpoint.add("source_anchor_sha256", anchor);
  checkpoint.add("chunk_size_bytes", 8'388'608);
  // An offset equal to the size, together with completed and no hit limit reached, describes a
  // scan that covered the whole source; anything less may not be rebound. There is no range_sha256
  // here, so the run also goes without range evidence.
  checkpoint.add("next_offset", kLarge);
  checkpoint.add("completed", true);
  checkpoint.add("pattern_hex", "626d6466");
  checkpoint.add("maximum_hits", 10);
  checkpoint.add("markers", json::Array{});
  checkpoint.add("hit_limit_reached", false);
  const std::vector<uint8_t> zeros(8'388'608, 0);
  common::Sha256 hash;
  // Hashes the same zeros in 64 steps of 8 MiB, so that 512 MiB need not be held in memory. The
  // loop adds whole buffers, so kLarge must remain a multiple of the buffer size or the digest
  // would cover too many bytes.
  for (uint64_t at = 0; at < kLarge; at += zeros.size()) hash.update(zeros.data(), zeros.size());
  json::Value catalog = json::Value::object();
  catalog.add("schema_version", 1);
  json::Value device = json::Value::object();
  device.add("recorded_path", "/images/card-a.img");
  device.add("size_bytes", kLarge);
  device.add("full_source_sha256", common::to_hex(hash.finish()));
  device.add("full_hash_bytes_recorded", kLarge);
  catalog.add("source_device", device);
  RebindRequest request;
  request.checkpoint_path = dir.write("checkpoint.json", json::write_pretty(checkpoint));
  request.catalog_path = dir.write("catalog.json", json::write_pretty(catalog));
  request.output_directory = dir.file("out");
  // Any well-formed identity will do: the request sets no device_check, so it is not looked up on
  // a disk.
  request.source_identity_sha256 = std::string(64, 'a');
  RecordingFileSystem recorder;
  auto receipt = evidence_rebind::rebind_completed_evidence(source, request, recorder);
  ASSERT_TRUE(receipt.ok()) << receipt.error().text();
  // With 8 MiB chunks, 256 MiB is reached after 32 reads and the end after 64. The end falls on a
  // reporting step as well, yet is published just once for the hash phase before the completed
  // entry.
  EXPECT_EQ(recorder.progress(), (std::vector<std::pair<uint64_t, std::string>>{{0, "revalidating_source"},
                                                                               {kLarge / 2, "revalidating_source"},
                                                                               {kLarge, "revalidating_source"},
                                                                               {kLarge, "completed"}}));
  EXPECT_EQ(receipt->current_source_path, fs::canonical(image).string());
  EXPECT_EQ(receipt->previous_source_path, "/images/card-a.img");
}

// Runs the real binary to show that the refusal reaches the user as one error line. The
// acknowledgement is checked before the evidence is opened, so the file names need not exist.
TEST(EvidenceRebind, EngineRefusesWithoutAcknowledgement) {
  auto r = test_support::run_engine({"rebind-device-evidence", "/dev/sdc", "--device-size", "1MiB",
                                     "--expected-device-identity", std::string(64, 'a'), "--checkpoint", "c.json",
                                     "--catalog", "k.json", "--output-directory", "out"});
  // Status 1 rather than the 2 of a usage error: the command line parsed, and it was the command
  // itself that refused.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: rebinding requires --acknowledge-source-unmounted\n");
  EXPECT_TRUE(r.out.empty());
}

}  // namespace evidence_rebind_cases
}  // namespace
