// The engine's documents around a group extraction: the checkpoint's block evidence, the
// recovery catalog's identity and usability, the catalog progress, the extraction report and its
// acceptance tests in their order.
#include "helper/extractions/extraction_documents.h"

#include <gtest/gtest.h>

#include <functional>

namespace helper {
namespace {
namespace extraction_documents_cases {

using helper_protocol::HelperPhysicalExtractionStartRequest;

// The report's checkpoint hash and the hash read back at judging time both default to this value,
// so they agree until a case changes one of them. The letter is a lower-case hexadecimal digit,
// like those of the other sample hashes.
const std::string kCheckpointSha(64, 'e');
// The disk size, 1,048,576 bytes, is exactly four blocks of 262,144, so the default checkpoint
// needs four hashes.
constexpr uint64_t kDevice = 1 << 20;
// A whole-group output must have exactly this size; for a preview or a range it is an upper bound.
constexpr uint64_t kGroupBytes = 9'000;

// T is deduced from the reader's signature, so the three document readers share this helper and a
// test names only the function.
template <typename T>
common::Result<T> readText(common::Result<T> (*read)(json::ByteSource&), const std::string& text) {
  // Small chunks cross every buffer boundary of the reader.
  json::TextByteSource bytes(text, 7);
  return read(bytes);
}

// ---- block evidence ------------------------------------------------------------------------

std::string checkpoint(std::string ranges, uint64_t chunk = 262'144, uint64_t size = kDevice, uint64_t next = kDevice,
                       bool completed = true) {
  // `ranges` is pasted in as raw JSON, which lets a case put null, an object or a list with a
  // number where the hashes belong. The nested "more" member stands for content the reader does
  // not know and must skip without losing its place.
  return "{\"version\":3,\"range_sha256\":" + ranges + ",\"chunk_size_bytes\":" + std::to_string(chunk) +
         ",\"source_size_bytes\":" + std::to_string(size) + ",\"next_offset\":" + std::to_string(next) +
         ",\"completed\":" + (completed ? "true" : "false") + ",\"more\":{\"a\":[1,2,{}]}}";
}

// Builds a JSON list of n equal hashes; n = 0 gives "[]". Only the number of hashes matters to the
// tests, so repeated values do no harm.
std::string hashes(size_t n) {
  std::string text = "[";
  for (size_t i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + std::string(64, 'a') + "\"";
  return text + "]";
}

// Two separate questions are tested: whether the document can be read at all, and whether what it
// says covers the disk. A readable checkpoint with too few hashes is still refused as evidence.
TEST(BlockEvidence, CompleteOnlyWhenEveryBlockOfTheWholeDiskHasItsHash) {
  struct Case {
    const char* what;
    std::string document;
    bool decodes;
    bool complete;
  };
  // The hash count must equal the disk size divided by the chunk size, rounded up. With chunks of
  // 250,000, four blocks cover 1,000,000 bytes and a fifth holds the remaining 48,576, so five
  // hashes are complete. The case that stops at half the disk agrees with itself, 524,288 bytes in
  // two blocks, and fails only against the real device size. One hash is enough for a chunk of 8
  // MiB because the disk is smaller than the chunk; one byte more passes the chunk limit.
  const Case cases[] = {
      {"four blocks of 256 KiB", checkpoint(hashes(4)), true, true},
      {"a last short block counts", checkpoint(hashes(5), 250'000), true, true},
      {"one hash short", checkpoint(hashes(3)), true, false},
      {"one hash more", checkpoint(hashes(5)), true, false},
      {"not completed", checkpoint(hashes(4), 262'144, kDevice, kDevice, false), true, false},
      {"next offset not the device size", checkpoint(hashes(2), 262'144, kDevice / 2, kDevice / 2), true, false},
      {"source size differs from next offset", checkpoint(hashes(4), 262'144, kDevice - 1, kDevice), true, false},
      {"chunk size 0", checkpoint(hashes(4), 0), true, false},
      {"chunk size above 8 MiB", checkpoint(hashes(1), 8'388'609), true, false},
      {"chunk size of exactly 8 MiB", checkpoint(hashes(1), 8'388'608, kDevice, kDevice), true, true},
      {"no hashes", checkpoint("[]"), true, false},
      {"hashes null", checkpoint("null"), true, false},
      {"a hash that is not a text", checkpoint("[\"a\",1]"), false, false},
      {"hashes not a list", checkpoint("{}"), false, false},
      {"completed missing", "{\"range_sha256\":[],\"chunk_size_bytes\":1,\"source_size_bytes\":1,\"next_offset\":1}",
       false, false},
      {"not an object", "[1]", false, false},
      {"truncated", checkpoint(hashes(4)).substr(0, 40), false, false},
  };
  for (const auto& c : cases) {
    const auto evidence = readText(readBlockEvidence, c.document);
    // Stops the test at the first document whose readability is wrong. Completeness is asked only
    // of a document that decoded, so the last column has no effect in rows that must not decode.
    ASSERT_EQ(evidence.ok(), c.decodes) << c.what;
    if (evidence.ok()) {
      EXPECT_EQ(completeBlockEvidence(evidence.value(), kDevice), c.complete) << c.what;
    }
  }
}

TEST(BlockEvidence, HashesAreCountedNotKept) {
  // 4,096 blocks of hashes: counted while they stream past.
  const auto evidence = readText(readBlockEvidence, checkpoint(hashes(4'096), 256, kDevice, kDevice));
  ASSERT_TRUE(evidence.ok());
  // 4,096 blocks of 256 bytes make 1,048,576, the whole disk, so the count must be exact for the
  // evidence to be complete as well.
  EXPECT_EQ(evidence.value().rangeSha256Count, 4'096u);
  EXPECT_TRUE(completeBlockEvidence(evidence.value(), kDevice));
}

// ---- recovery catalog --------------------------------------------------------------------

struct Catalog {
  // The two versions are kept as text and written unquoted, so a case can give any JSON number,
  // including a negative one.
  std::string schema = "2";
  std::string sampling = "1";
  std::string report = "/scans/1/device-scan-report.json";
  uint64_t size = kDevice;
  // Kept apart from the size so that a case can describe a disk hashed only in part.
  uint64_t hashed = kDevice;
  std::string sha = std::string(64, 'f');
  std::string json() const {
    // The report's own "sha256" is "x", which is no valid hash, yet the unchanged catalog counts
    // as usable: the scan report is matched by its path. The groups list is there to be skipped.
    return "{\"schema_version\":" + schema + ",\"groups\":[{\"group_id\":1,\"frames\":[1,2,3]}]," +
           "\"preview_sampling_index_version\":" + sampling + ",\"source_scan_report\":{\"path\":\"" + report +
           "\",\"sha256\":\"x\"},\"source_device\":{\"recorded_path\":\"/dev/sdq\",\"size_bytes\":" +
           std::to_string(size) + ",\"full_source_sha256\":\"" + sha +
           "\",\"full_hash_bytes_recorded\":" + std::to_string(hashed) + "}}";
  }
};

TEST(RecoveryCatalog, UsableOnlyForTheScanItWasBuiltFrom) {
  // These three values tie a catalog to its scan: the path of the scan report, the disk size and
  // the hash of the whole source. They repeat the defaults of Catalog, so the unchanged catalog
  // matches.
  const CatalogExpectation scan{"/scans/1/device-scan-report.json", kDevice, std::string(64, 'f')};
  struct Case {
    const char* what;
    std::function<void(Catalog&)> change;
    bool usable;
  };
  // Each refusal changes one fact. The case with another disk size doubles both the size and the
  // hashed bytes, so the disk still counts as fully hashed and the refusal comes from the
  // difference to the scan's 1,048,576 bytes. Sampling versions 0 and 1 are accepted, and the
  // values on either side, -1 and 2, are refused.
  const Case cases[] = {
      {"as built", [](Catalog&) {}, true},
      {"sampling version 0", [](Catalog& c) { c.sampling = "0"; }, true},
      {"schema 1", [](Catalog& c) { c.schema = "1"; }, false},
      {"schema 3", [](Catalog& c) { c.schema = "3"; }, false},
      {"sampling version 2", [](Catalog& c) { c.sampling = "2"; }, false},
      {"sampling version -1", [](Catalog& c) { c.sampling = "-1"; }, false},
      {"another scan report", [](Catalog& c) { c.report = "/scans/2/device-scan-report.json"; }, false},
      {"another disk size", [](Catalog& c) { c.size = c.hashed = kDevice * 2; }, false},
      {"the disk hashed only in part", [](Catalog& c) { c.hashed = kDevice - 1; }, false},
      {"another source hash", [](Catalog& c) { c.sha = std::string(64, '0'); }, false},
  };
  for (const auto& c : cases) {
    Catalog catalog;
    c.change(catalog);
    const auto identity = readText(readCatalogIdentity, catalog.json());
    // All these catalogs must decode, even those refused afterwards; otherwise a reading error
    // could pass for a refusal by the identity check.
    ASSERT_TRUE(identity.ok()) << c.what << ": " << identity.error().text();
    EXPECT_EQ(usableCatalog(identity.value(), scan), c.usable) << c.what;
  }
}

TEST(RecoveryCatalog, MissingOrMistypedMembersDoNotDecode) {
  // Covers a document with most members missing, a list in place of the object, a version given as
  // text, a catalog cut off after 100 characters and a complete catalog followed by one more
  // character. The last shows that the reader must also find the end of the text.
  for (const std::string& document :
       {std::string("{\"schema_version\":2}"), std::string("[]"), std::string("{\"schema_version\":\"2\"}"),
        Catalog().json().substr(0, 100), Catalog().json() + "x"})
    EXPECT_FALSE(readText(readCatalogIdentity, document).ok()) << document;
}

// ---- catalog progress --------------------------------------------------------------------

TEST(CatalogProgressDocument, OnlyAKnownPhaseAndUnitWithinTheTotal) {
  auto progress = [](std::string schema, std::string phase, uint64_t done, uint64_t total, std::string unit) {
    return "{\"schema_version\":" + schema + ",\"phase\":\"" + phase + "\",\"phase_completed_units\":" +
           std::to_string(done) + ",\"phase_total_units\":" + std::to_string(total) + ",\"phase_unit\":\"" + unit +
           "\",\"other\":1}";
  };
  struct Case {
    std::string document;
    bool accepted;
  };
  // Completed units may equal the total, as in 10 of 10 or 0 of 0, but not exceed it, as in 11 of
  // 10. In the last row the 65,537 leading spaces are legal JSON and the document after them is
  // one accepted above, so its length is what refuses it.
  const Case cases[] = {
      {progress("1", "hashing_scan_report", 5, 10, "bytes"), true},
      {progress("1", "indexing_groups", 10, 10, "groups"), true},
      {progress("1", "catalog_ready", 0, 0, "catalogs"), true},
      {progress("1", "indexing_groups", 11, 10, "groups"), false},
      {progress("1", "done", 1, 1, "bytes"), false},
      {progress("2", "writing_catalog", 1, 1, "bytes"), false},
      {progress("1", "writing_catalog", 1, 1, "frames"), false},
      {"{\"schema_version\":1}", false},
      {"not json", false},
      {std::string(65'537, ' ') + progress("1", "catalog_ready", 0, 0, "catalogs"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeCatalogProgress(c.document).has_value(), c.accepted) << c.document;
  // Different numbers for done and total make a swap of the two fields visible.
  const auto read = decodeCatalogProgress(progress("1", "indexing_groups", 3, 9, "groups"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->phaseCompletedUnits, 3u);
  EXPECT_EQ(read->phaseTotalUnits, 9u);
}

// ---- the extraction report ---------------------------------------------------------------

struct FileMember {
  std::string path;
  uint64_t size = 0;
  std::string sha = std::string(64, 'c');
  // Written as "source_writes_performed"; an output or sound file that reports true must be
  // refused.
  bool writes = false;
  std::string json() const {
    return "{\"path\":\"" + path + "\",\"size_bytes\":" + std::to_string(size) + ",\"sha256\":\"" + sha +
           "\",\"source_writes_performed\":" + (writes ? "true" : "false") + ",\"kind\":\"x\"}";
  }
};

// The defaults describe a whole-group report that passes every acceptance test, so a case needs to
// change only the members it is about.
struct Report {
  // False leaves out the whole source member, the block verification with it; the next flag leaves
  // out only the verification. Both must end at the same acceptance test.
  bool source = true;
  bool blockVerification = true;
  std::string scope = "only_blocks_read_for_selected_group";
  std::string checkpointSha = kCheckpointSha;
  int64_t blocks = 3;
  // Three blocks of 262,144 bytes, in step with the block count above and below the disk size.
  uint64_t bytes = 786'432;
  bool every = true;
  bool whole = false;
  // Raw JSON text, as is the range below; when empty, the member is left out of the report
  // altogether, which differs from an empty list "[]".
  std::optional<std::string> indices;
  std::optional<std::string> range;
  int64_t groupId = 7;
  int64_t frames = 10;
  uint64_t groupBytes = kGroupBytes;
  int64_t width = 1920;
  int64_t height = 1080;
  int64_t revalidated = 10;
  bool exactFrames = true;
  bool exactBytes = true;
  bool profile = true;
  FileMember output{"/x/group-7.frames.bin", kGroupBytes};
  std::optional<FileMember> sound = FileMember{"/x/group-7.sound.bin", 100};

  std::string json() const {
    std::string t = "{\"schema_version\":4,";
    if (source) {
      t += "\"source\":{\"device\":\"/dev/sdq\"";
      if (blockVerification)
        t += ",\"scan_block_verification\":{\"scope\":\"" + scope + "\",\"checkpoint_sha256\":\"" + checkpointSha +
             "\",\"verified_blocks\":" + std::to_string(blocks) + ",\"verified_bytes\":" + std::to_string(bytes) +
             ",\"every_returned_byte_verified\":" + (every ? "true" : "false") +
             ",\"whole_source_verified\":" + (whole ? "true" : "false") + "}";
      t += "},";
    }
    if (indices) t += "\"preview_sample_candidate_indices\":" + *indices + ",";
    if (range) t += "\"frame_range\":" + *range + ",";
    t += "\"selected_group\":{\"group_id\":" + std::to_string(groupId) + ",\"expected_frame_count\":" +
         std::to_string(frames) + ",\"expected_total_validated_frame_bytes\":" + std::to_string(groupBytes) +
         ",\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "},";
    t += "\"validation\":{\"valid_frames_revalidated\":" + std::to_string(revalidated) +
         ",\"exact_group_frame_count_match\":" + (exactFrames ? "true" : "false") +
         ",\"exact_group_byte_count_match\":" + (exactBytes ? "true" : "false") +
         ",\"profile_match_for_every_frame\":" + (profile ? "true" : "false") + "},";
    t += "\"output\":" + output.json();
    if (sound) t += ",\"sound\":" + sound->json();
    // The closing frames list is another member the reader has to pass over.
    return t + ",\"frames\":[{\"offset\":1}]}";
  }
};

enum class Form { whole, preview, range };

struct Acceptance {
  HelperPhysicalExtractionStartRequest request;
  helper_protocol::HelperPhysicalScanGroupSummary group;
  // What the checkpoint hashes to when the report is judged. Empty stands for a read that was
  // refused, which must fail the same test as a changed hash.
  std::optional<std::string> checkpointNow = kCheckpointSha;
  int verified = 0;

  explicit Acceptance(Form form) {
    request.scanJobId = "00000000-0000-4000-8000-000000000001";
    request.groupId = 7;
    if (form == Form::preview) request.previewSamples = 9;
    // The end of a range is exclusive: {2, 5} asks for frames 2, 3 and 4.
    if (form == Form::range) request.frameRange = std::vector<int64_t>{2, 5};
    group.groupId = 7;
    group.frameCount = 10;
    group.totalValidatedFrameBytes = kGroupBytes;
    group.width = 1920;
    group.height = 1080;
  }
  // Returns the number of the first acceptance test that failed, 0 when all pass, or -1 when the
  // report did not even decode, which no case expects.
  int judge(const Report& report) {
    const auto decoded = readText(readExtractionReport, report.json());
    EXPECT_TRUE(decoded.ok()) << (decoded.ok() ? "" : decoded.error().text());
    if (!decoded.ok()) return -1;
    ExtractionExpectation x;
    x.request = request;
    x.group = group;
    x.output = "/x/group-7.frames.bin";
    x.sound = "/x/group-7.sound.bin";
    x.verifiesScanBlocks = true;
    x.deviceSizeBytes = kDevice;
    // Both callbacks capture this object by reference; the expectation holding them lives only
    // until judge returns. The checkpoint hash is supplied through a call, not as a value, so a
    // case can set it at any time before judging.
    x.checkpointSha256 = [&] { return checkpointNow; };
    x.blocksVerified = [&](const EngineExtractionReport::BlockVerification&) { ++verified; };
    return firstFailedAcceptanceTest(decoded.value(), x);
  }
};

// A report that each form accepts.
Report accepted(Form form) {
  Report r;
  // Nine samples out of ten frames: the index list, the revalidated count and the request agree on
  // 9. The exact-match flags must be false since the group is not complete, the output stays under
  // the group's 9,000 bytes, and a preview carries no sound.
  if (form == Form::preview) {
    r.indices = "[0,1,2,3,4,5,6,7,8]";
    r.revalidated = 9;
    r.exactFrames = r.exactBytes = false;
    r.output.size = 4'000;
    r.sound.reset();
  }
  // Range [2,5] has 5 - 2 = 3 frames, so three indices and three revalidated frames are needed.
  // Unlike a preview, a range keeps its sound file.
  if (form == Form::range) {
    r.range = "[2,5]";
    r.indices = "[2,3,4]";
    r.revalidated = 3;
    r.exactFrames = r.exactBytes = false;
    r.output.size = 2'700;
  }
  return r;
}

// The expected number matters as much as the refusal itself: it pins the order of the tests, so
// moving one in the implementation shows up here even if the same reports are still refused.
TEST(ExtractionReport, EachAcceptanceTestRefusesInItsOrder) {
  struct Case {
    const char* what;
    Form form;
    std::function<void(Report&, Acceptance&)> change;
    int failed;
  };
  // A row's last number is the first test that must fail, 0 meaning accepted. Where one altered
  // member would contradict another, the row changes both, so that only the rule under test is
  // broken. The size rows mark the edges: a range may be one byte short of the group but not empty
  // or above it, a whole group must match exactly, and sound may reach 1 GiB but not pass it.
  const Case cases[] = {
      {"whole group as the engine writes it", Form::whole, [](Report&, Acceptance&) {}, 0},
      {"preview of 9 samples", Form::preview, [](Report&, Acceptance&) {}, 0},
      {"frame range", Form::range, [](Report&, Acceptance&) {}, 0},
      {"no source", Form::whole, [](Report& r, Acceptance&) { r.source = false; }, 1},
      {"no block verification", Form::whole, [](Report& r, Acceptance&) { r.blockVerification = false; }, 1},
      {"another scope", Form::whole, [](Report& r, Acceptance&) { r.scope = "whole_source"; }, 2},
      {"not every byte verified", Form::whole, [](Report& r, Acceptance&) { r.every = false; }, 3},
      {"the whole source verified", Form::whole, [](Report& r, Acceptance&) { r.whole = true; }, 3},
      {"no verified block", Form::whole, [](Report& r, Acceptance&) { r.blocks = 0; }, 4},
      {"no verified byte", Form::whole, [](Report& r, Acceptance&) { r.bytes = 0; }, 4},
      {"more verified bytes than the disk", Form::whole, [](Report& r, Acceptance&) { r.bytes = kDevice + 1; }, 4},
      {"the checkpoint changed", Form::whole, [](Report&, Acceptance& a) { a.checkpointNow = std::string(64, '1'); }, 5},
      {"the checkpoint refused", Form::whole, [](Report&, Acceptance& a) { a.checkpointNow.reset(); }, 5},
      {"another group", Form::whole, [](Report& r, Acceptance&) { r.groupId = 8; }, 7},
      {"another frame count", Form::whole, [](Report& r, Acceptance&) { r.frames = 11; }, 8},
      {"another byte count", Form::whole, [](Report& r, Acceptance&) { r.groupBytes = kGroupBytes - 1; }, 8},
      {"another width", Form::whole, [](Report& r, Acceptance&) { r.width = 3840; }, 8},
      {"another height", Form::whole, [](Report& r, Acceptance&) { r.height = 2160; }, 8},
      {"range missing from the report", Form::range, [](Report& r, Acceptance&) { r.range.reset(); }, 9},
      {"another range", Form::range, [](Report& r, Acceptance&) { r.range = "[2,6]"; }, 9},
      {"a range past the group", Form::range,
       [](Report& r, Acceptance& a) {
         // Request, report and indices all agree on three frames, 8 to 10, and the revalidated
         // count is already 3. What remains wrong is the end, 11, in a group of 10 frames.
         a.request.frameRange = std::vector<int64_t>{8, 11};
         r.range = "[8,11]";
         r.indices = "[8,9,10]";
       },
       9},
      {"range without indices", Form::range, [](Report& r, Acceptance&) { r.indices.reset(); }, 9},
      {"range with an index short", Form::range, [](Report& r, Acceptance&) { r.indices = "[2,3]"; }, 9},
      {"range with a frame short", Form::range, [](Report& r, Acceptance&) { r.revalidated = 2; }, 9},
      {"whole group with a range", Form::whole, [](Report& r, Acceptance&) { r.range = "[0,10]"; }, 10},
      {"whole group with indices", Form::whole, [](Report& r, Acceptance&) { r.indices = "[0]"; }, 10},
      {"whole group with a frame short", Form::whole, [](Report& r, Acceptance&) { r.revalidated = 9; }, 10},
      {"whole group not an exact frame count", Form::whole, [](Report& r, Acceptance&) { r.exactFrames = false; }, 10},
      {"whole group not an exact byte count", Form::whole, [](Report& r, Acceptance&) { r.exactBytes = false; }, 10},
      {"preview with 10 indices", Form::preview,
       [](Report& r, Acceptance&) {
         // The count is raised along with the indices, so the two agree; the refusal comes from
         // having 10 samples where 9 were requested.
         r.indices = "[0,1,2,3,4,5,6,7,8,9]";
         r.revalidated = 10;
       },
       11},
      {"preview with no index", Form::preview,
       [](Report& r, Acceptance&) {
         // Zero indices and zero frames agree with each other, so this row shows that a preview
         // needs at least one sample.
         r.indices = "[]";
         r.revalidated = 0;
       },
       11},
      {"preview with 8 frames for 9 indices", Form::preview, [](Report& r, Acceptance&) { r.revalidated = 8; }, 11},
      {"preview with an exact frame count", Form::preview, [](Report& r, Acceptance&) { r.exactFrames = true; }, 11},
      {"preview with a range", Form::preview, [](Report& r, Acceptance&) { r.range = "[0,9]"; }, 11},
      {"preview of 3 of 9 samples", Form::preview,
       [](Report& r, Acceptance&) {
         // The requested sample count is an upper limit: three indices with three revalidated
         // frames are accepted although nine were asked for.
         r.indices = "[0,4,8]";
         r.revalidated = 3;
       },
       0},
      {"a frame of another profile", Form::whole, [](Report& r, Acceptance&) { r.profile = false; }, 12},
      {"output elsewhere", Form::whole, [](Report& r, Acceptance&) { r.output.path = "/y/group-7.frames.bin"; }, 13},
      {"whole group one byte short", Form::whole, [](Report& r, Acceptance&) { r.output.size = kGroupBytes - 1; }, 14},
      {"range one byte short of the group", Form::range,
       [](Report& r, Acceptance&) { r.output.size = kGroupBytes - 1; }, 0},
      {"range of no byte", Form::range, [](Report& r, Acceptance&) { r.output.size = 0; }, 14},
      {"range above the group", Form::range, [](Report& r, Acceptance&) { r.output.size = kGroupBytes + 1; }, 14},
      {"preview above the group", Form::preview, [](Report& r, Acceptance&) { r.output.size = kGroupBytes + 1; }, 14},
      {"preview above 256 MiB of a large group", Form::preview,
       [](Report& r, Acceptance& a) {
         // The group is raised to 600 MiB on both sides, so the byte count comparison of test 8
         // still passes and the group's size no longer limits the output. One byte above 256 MiB
         // then meets the preview's own limit.
         a.group.totalValidatedFrameBytes = r.groupBytes = 600ull << 20;
         r.output.size = (256ull << 20) + 1;
       },
       14},
      {"preview of exactly 256 MiB", Form::preview,
       [](Report& r, Acceptance& a) {
         // The same large group with an output exactly at the limit, which is still allowed.
         a.group.totalValidatedFrameBytes = r.groupBytes = 600ull << 20;
         r.output.size = 256ull << 20;
       },
       0},
      {"output hash in upper case", Form::whole, [](Report& r, Acceptance&) { r.output.sha = std::string(64, 'C'); }, 15},
      {"output hash of 63 digits", Form::whole, [](Report& r, Acceptance&) { r.output.sha = std::string(63, 'c'); }, 15},
      {"output wrote to the source", Form::whole, [](Report& r, Acceptance&) { r.output.writes = true; }, 15},
      {"sound of a preview", Form::preview,
       [](Report& r, Acceptance&) { r.sound = FileMember{"/x/group-7.sound.bin", 1}; }, 16},
      {"sound elsewhere", Form::whole, [](Report& r, Acceptance&) { r.sound->path = "/x/group-8.sound.bin"; }, 17},
      {"sound of exactly 1 GiB", Form::whole, [](Report& r, Acceptance&) { r.sound->size = 1ull << 30; }, 0},
      {"sound one byte above 1 GiB", Form::range, [](Report& r, Acceptance&) { r.sound->size = (1ull << 30) + 1; }, 18},
      {"sound hash not hexadecimal", Form::whole, [](Report& r, Acceptance&) { r.sound->sha = std::string(64, 'g'); }, 19},
      {"sound wrote to the source", Form::whole, [](Report& r, Acceptance&) { r.sound->writes = true; }, 19},
      {"no sound", Form::whole, [](Report& r, Acceptance&) { r.sound.reset(); }, 0},
  };
  for (const auto& c : cases) {
    // Report and expectation are built anew for each row, so no change carries over to the next.
    // The change receives both because some rows alter the request, the group or the current
    // checkpoint hash instead of the report.
    Report report = accepted(c.form);
    Acceptance acceptance(c.form);
    c.change(report, acceptance);
    EXPECT_EQ(acceptance.judge(report), c.failed) << c.what;
    // The block verification is recorded once it has passed, and only then.
    EXPECT_EQ(acceptance.verified, c.failed == 0 || c.failed > 5 ? 1 : 0) << c.what;
  }
}

TEST(ExtractionReport, OnlyADocumentWithEveryRequiredMemberDecodes) {
  const std::string good = accepted(Form::whole).json();
  EXPECT_TRUE(readText(readExtractionReport, good).ok());
  for (const std::string member : {"selected_group", "validation", "output"}) {
    std::string broken = good;
    // Renames the member so that it is missing while the JSON stays well formed; the 2 added to
    // the length covers the quotes. Searching with the opening quote matters for "selected_group",
    // because the scope text earlier in the report ends in the same word.
    broken.replace(broken.find("\"" + member + "\""), member.size() + 2, "\"x_" + member + "\"");
    EXPECT_FALSE(readText(readExtractionReport, broken).ok()) << member;
  }
  std::string mistyped = good;
  // The 12 characters replaced are the quoted name, the colon and the four digits. The same width
  // given as text must not be converted.
  mistyped.replace(mistyped.find("\"width\":1920"), 12, "\"width\":\"1920\"");
  EXPECT_FALSE(readText(readExtractionReport, mistyped).ok());
  // Without its last brace the report holds all its members but is cut off, and must not decode.
  EXPECT_FALSE(readText(readExtractionReport, good.substr(0, good.size() - 1)).ok());
  EXPECT_FALSE(readText(readExtractionReport, std::string("null")).ok());
}

}  // namespace extraction_documents_cases
}  // namespace
}  // namespace helper
