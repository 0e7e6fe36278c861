/*
 * Reads from a source attached to a scan checkpoint are checked block by block against the digests
 * the checkpoint holds. Fixture writes a source image and builds a matching document, which a case
 * may damage; the document must be on disk before attached loads it. Reads then go through the
 * device, while scan_block_verification tells how many blocks are proved so far and the
 * RecordingDevice shows which stretches were fetched. The cases cover plain reads, changed media,
 * read-ahead and threads, then checkpoints that must be refused, regular files and attaching
 * twice.
 */
#include "engine/sources/verified_reads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "common/sha256.h"
#include "engine/sources/source.h"
#include "support/scratch_dir.h"
#include "support/device_stand_in.h"

namespace {
namespace verified_reads_cases {

using test_support::pattern_bytes;
using test_support::ScratchDir;

constexpr uint64_t kBlock = 4096;
constexpr uint64_t kSourceBytes = 10'240;  // two whole blocks and a short one of 2,048 bytes

// A source and the completed checkpoint of its scan, as a document each case may damage.
struct Fixture {
  explicit Fixture(uint64_t size = kSourceBytes) : size(size) {}
  // The order of these members matters, as they are initialised from top to bottom: bytes needs
  // size, and source_path writes bytes into dir.
  uint64_t size;
  ScratchDir dir;
  std::vector<uint8_t> bytes = pattern_bytes(size, 5);
  std::string source_path = dir.write("disk.img", bytes);
  std::string checkpoint_path = dir.file("marker-checkpoint.json");
  // Shared with the sources opened from this fixture, so a test can look at the recorded reads
  // while a source is still in use.
  std::shared_ptr<test_support::RecordingDevice> system = std::make_shared<test_support::RecordingDevice>();

  // Builds a document that agrees with itself: next_offset equals the size, and the hash state
  // covers the same bytes as the block digests. The block must not be zero, or the digest loop
  // would not advance.
  json::Value checkpoint(uint64_t block = kBlock) const {
    json::Value d = json::Value::object();
    d.add("schema_version", 1);
    d.add("source_path", "/dev/disk4");
    d.add("source_size_bytes", size);
    d.add("chunk_size_bytes", block);
    d.add("next_offset", size);
    resumable_sha256::ResumableSha256 hash;
    hash.update(bytes.data(), bytes.size());
    d.add("hash_state", resumable_sha256::to_json(hash.export_state()));
    json::Value ranges = json::Value::array();
    // With the default sizes the loop stops at 0, 4096 and 8192. The last digest covers min(4096,
    // 10240 - 8192) = 2048 bytes, without padding.
    for (uint64_t at = 0; at < size; at += block)
      ranges.push(common::to_hex(common::sha256(bytes.data() + at, std::min(block, size - at))));
    d.add("range_sha256", std::move(ranges));
    d.add("completed", true);
    return d;
  }

  void write(const json::Value& document) const {
    ScratchDir::write_at(checkpoint_path, json::write_compact(document));
  }

  source::FileSource device(uint64_t sector = 512) const {
    return source::FileSource::open_device(source_path, size, sector, system).value();
  }

  // Opens a new device source on each call, so the verified set starts empty.
  common::Result<source::FileSource> attached(uint64_t sector = 512) const {
    return device(sector).verify_reads_against_scan(checkpoint_path);
  }
};

// A failed read is recorded as a test failure but does not stop the test; the buffer is returned
// all the same.
std::vector<uint8_t> read(const source::FileSource& s, uint64_t offset, size_t n) {
  std::vector<uint8_t> out(n);
  auto st = s.read_exact_at(offset, out);
  EXPECT_TRUE(st.ok()) << st.error().text();
  return out;
}

TEST(VerifiedReads, ReadsAreServedFromVerifiedBlocks) {
  Fixture f;
  f.write(f.checkpoint());
  auto source = f.attached();
  ASSERT_TRUE(source.ok()) << source.error().text();
  auto summary = source->scan_block_verification();
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(summary->verified_blocks, 0u);
  EXPECT_EQ(summary->checkpoint_sha256, common::sha256_hex(test_support::read_file(f.checkpoint_path)));
  // The path comes from the document and not from the image that was opened, so attaching does not
  // demand that the two agree.
  EXPECT_EQ(source->verified_reads()->blocks.source_path, "/dev/disk4");
  EXPECT_EQ(source->verified_reads()->scan_source_sha256,
            common::to_hex(common::sha256(f.bytes.data(), f.bytes.size())));

  // Two small reads in one block: the window of whole blocks (here the whole small source) is
  // read once, and only the block they take bytes of is hashed and counted.
  EXPECT_EQ(read(*source, 100, 10), std::vector<uint8_t>(f.bytes.begin() + 100, f.bytes.begin() + 110));
  EXPECT_EQ(read(*source, 3000, 10), std::vector<uint8_t>(f.bytes.begin() + 3000, f.bytes.begin() + 3010));
  // One recorded read for two requests shows that the second was served from memory.
  EXPECT_EQ(f.system->reads, (std::vector<std::pair<uint64_t, size_t>>{{0, kSourceBytes}}));
  summary = source->scan_block_verification();
  EXPECT_EQ(summary->verified_blocks, 1u);
  EXPECT_EQ(summary->verified_bytes, 4096u);

  // A read across the second and the short last block proves both.
  EXPECT_EQ(read(*source, 8000, 2240), std::vector<uint8_t>(f.bytes.begin() + 8000, f.bytes.end()));
  summary = source->scan_block_verification();
  EXPECT_EQ(summary->verified_blocks, 3u);
  EXPECT_EQ(summary->verified_bytes, 4096u + 4096u + 2048u);
  // The verified bytes add up to the whole source here, yet whole_source_verified stays false,
  // because the summary speaks for the blocks that were read and not for the source.
  EXPECT_EQ(json::write_compact(source::to_json(*summary)),
            "{\"scope\":\"only_blocks_read_for_selected_group\",\"checkpoint_sha256\":\"" +
                summary->checkpoint_sha256 +
                "\",\"verified_blocks\":3,\"verified_bytes\":10240,"
                "\"every_returned_byte_verified\":true,\"whole_source_verified\":false}\n");

  // A zero-length read and reads past the end touch nothing.
  const size_t reads_before = f.system->reads.size();
  // An empty read is accepted even at the very end of the source, while two bytes from 10,239
  // would run one byte over and are refused before the device is asked.
  std::vector<uint8_t> none;
  EXPECT_TRUE(source->read_exact_at(kSourceBytes, none).ok());
  std::vector<uint8_t> past(2);
  EXPECT_FALSE(source->read_exact_at(kSourceBytes - 1, past).ok());
  EXPECT_EQ(f.system->reads.size(), reads_before);
}

TEST(VerifiedReads, ChangedBlockIsReportedAtItsOffset) {
  Fixture f;
  json::Value document = f.checkpoint();
  f.write(document);
  auto source = f.attached();
  ASSERT_TRUE(source.ok()) << source.error().text();

  // The second block changed on the medium after the scan; the first read takes it into the
  // window with the first block, and only the block it reads from is checked.
  std::vector<uint8_t> changed = f.bytes;
  // Offset 5000 lies in the second block, which runs from 4096 to 8191. Attaching came first, so
  // the change has to be caught when the block is taken.
  changed[5000] ^= 0xff;
  ScratchDir::write_at(f.source_path, std::string(changed.begin(), changed.end()));
  read(*source, 0, 16);
  EXPECT_EQ(source->scan_block_verification()->verified_blocks, 1u);
  const std::string observed = common::to_hex(common::sha256(changed.data() + 4096, 4096));
  const std::string expected = *document.find("range_sha256")->as_array()->at(1).as_string();

  std::vector<uint8_t> out(8);
  // The read starts at 4100, but the error gives 4096 and 4096: a digest covers a whole block, so
  // the block is what can be reported.
  auto st = source->read_exact_at(4100, out);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "selected source block changed at offset 4096, length 4096: expected " +
                                   expected + ", observed " + observed + "; original scan preserved");
  // The failed block is not counted, the verified one still serves reads, and the evidence is
  // untouched.
  EXPECT_EQ(source->scan_block_verification()->verified_blocks, 1u);
  // The failure does not spoil the source as a whole, and the first block can still be read.
  EXPECT_EQ(read(*source, 8, 8), std::vector<uint8_t>(f.bytes.begin() + 8, f.bytes.begin() + 16));
  EXPECT_EQ(test_support::read_file(f.checkpoint_path), json::write_compact(document));
}

// Stretches announced ahead are read in runs of whole blocks and hashed on threads of their
// own, each run read once; a block is still counted, and its difference reported, only when a
// read takes bytes of it.
TEST(VerifiedReads, BlocksReadAheadAreProvedWhenTaken) {
  constexpr uint64_t kSize = 6 * 1024 * 1024 + 2048;  // 1,536 whole blocks and a short one
  constexpr uint64_t kRun = 1024 * 1024;
  // The changed block sits in the sixth run, so five clean runs and the first block of its own run
  // come before it.
  constexpr uint64_t kChanged = 5 * 1024 * 1024 + 4096;  // block 1,281
  struct Case {
    const char* name;
    bool changed;
  };
  for (const Case& c : {Case{"the medium as scanned", false}, Case{"a block changed since", true}}) {
    SCOPED_TRACE(c.name);
    Fixture f(kSize);
    f.write(f.checkpoint());
    std::vector<uint8_t> medium = f.bytes;
    if (c.changed) medium[kChanged + 10] ^= 0xff;
    ScratchDir::write_at(f.source_path, std::string(medium.begin(), medium.end()));
    auto source = f.attached();
    ASSERT_TRUE(source.ok()) << source.error().text();
    // Each pair is a start and an end. The first two overlap, and 3 MiB + 5 falls inside a block;
    // widened to whole blocks, the three cover the source without a gap, so a run fetched twice
    // would show in the record.
    const std::vector<source::ByteRange> ahead{{100, 200}, {150, 3 * kRun}, {3 * kRun + 5, kSize}};
    source->read_ahead(ahead);

    // A read of the first block only: the run it lies in was hashed whole, one block counted.
    EXPECT_EQ(read(*source, 100, 10), std::vector<uint8_t>(f.bytes.begin() + 100, f.bytes.begin() + 110));
    EXPECT_EQ(source->scan_block_verification()->verified_blocks, 1u);

    std::vector<uint8_t> out(kSize);
    auto st = source->read_exact_at(0, out);
    if (!c.changed) {
      ASSERT_TRUE(st.ok()) << st.error().text();
      EXPECT_EQ(out, f.bytes);
      // 1,536 whole blocks and the short one make 1,537. The first block was already counted by
      // the small read above and is not counted again.
      EXPECT_EQ(source->scan_block_verification()->verified_blocks, 1537u);
      EXPECT_EQ(source->scan_block_verification()->verified_bytes, kSize);
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().text(),
                "selected source block changed at offset " + std::to_string(kChanged) + ", length 4096: expected " +
                    common::to_hex(common::sha256(f.bytes.data() + kChanged, 4096)) + ", observed " +
                    common::to_hex(common::sha256(medium.data() + kChanged, 4096)) + "; original scan preserved");
      // Blocks are proved in order up to the changed one: 5,246,976 / 4096 = 1,281, which are
      // blocks 0 to 1,280. Hashing ahead of the read adds nothing to this count.
      EXPECT_EQ(source->scan_block_verification()->verified_blocks, kChanged / 4096);
    }
    // Every run of the plan was read once, whole, and nothing else was read; the short last
    // block, too short a run for a thread, was read only when a read came to it.
    source->read_ahead({});
    std::vector<std::pair<uint64_t, size_t>> reads = f.system->reads;
    // Runs taken by several threads may be recorded in a different order each time, so they are
    // sorted by offset before the comparison.
    std::sort(reads.begin(), reads.end());
    std::vector<std::pair<uint64_t, size_t>> runs;
    for (uint64_t at = 0; at + kRun <= kSize; at += kRun) runs.emplace_back(at, kRun);
    // The loop gives six runs, from 0 to 5 MiB. The tail at 6 MiB is expected on the unchanged
    // medium alone, since the other read stops at block 1,281 and does not get that far.
    if (!c.changed) runs.emplace_back(6 * kRun, 2048);
    EXPECT_EQ(reads, runs);
  }
}

TEST(VerifiedReads, UpperCaseDigestsCompareEqual) {
  Fixture f;
  json::Value document = f.checkpoint();
  for (json::Value& digest : *document.find("range_sha256")->as_array()) {
    std::string text = *digest.as_string();
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    digest = json::Value(text);
  }
  f.write(document);
  auto source = f.attached();
  ASSERT_TRUE(source.ok()) << source.error().text();
  // Reading the whole source takes all three blocks, so each upper-case digest is compared.
  EXPECT_EQ(read(*source, 0, kSourceBytes), f.bytes);
}

TEST(VerifiedReads, ConcurrentReadsAllVerify) {
  Fixture f;
  f.write(f.checkpoint());
  auto source = f.attached();
  ASSERT_TRUE(source.ok());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts one byte after the one before and moves by 997, making 11 reads, the
      // last near 9,970. The threads therefore ask for the same blocks at about the same time, and
      // together they reach all three.
      for (uint64_t at = t; at + 64 <= kSourceBytes; at += 997) {
        std::vector<uint8_t> out(64);
        if (source->read_exact_at(at, out).ok()) {
          EXPECT_TRUE(std::equal(out.begin(), out.end(), f.bytes.begin() + at));
        } else {
          ADD_FAILURE() << "read at " << at;
        }
        (void)source->scan_block_verification();
      }
    });
  // The threads hold references to source and f, so they must be joined before the count is read
  // and before either is destroyed.
  for (auto& t : threads) t.join();
  // Three and not more, though many reads fell in each block: a block proved by several threads is
  // counted once.
  EXPECT_EQ(source->scan_block_verification()->verified_blocks, 3u);
}

TEST(VerifiedReads, AttachRefusals) {
  const std::string unavailable = "scan block evidence unavailable; a new scan is required";
  const std::string inconsistent = "scan block evidence is incomplete or inconsistent";
  using Edit = std::function<void(Fixture&, json::Value&)>;
  // The key and value are captured by copy, because the edit is stored in the table and runs after
  // this call has returned.
  auto set = [](std::string key, json::Value value) -> Edit {
    return [key, value](Fixture&, json::Value& d) { d.set(key, value); };
  };
  struct Case {
    const char* name;
    Edit edit;
    std::string message;
    uint64_t sector = 512;
  };
  // Cases about the block size rebuild the document with f.checkpoint, so the digests still fit it
  // and the size alone is at fault: 3 MiB over 10,240 bytes gives one digest. Setting a single
  // field instead leaves the rest of the document as it was, which is how the disagreements are
  // made.
  const std::vector<Case> cases = {
      {"not completed", set("completed", false), inconsistent},
      {"block of 3 MiB", [](Fixture& f, json::Value& d) { d = f.checkpoint(3 * 1024 * 1024); }, inconsistent},
      {"block of 16 MiB", [](Fixture& f, json::Value& d) { d = f.checkpoint(16 * 1024 * 1024); }, inconsistent},
      {"block of 0", set("chunk_size_bytes", 0), inconsistent},
      {"length one byte more", set("source_size_bytes", kSourceBytes + 1), inconsistent},
      {"scan stopped short", set("next_offset", kSourceBytes - 1), inconsistent},
      {"one digest too few", [](Fixture&, json::Value& d) { d.find("range_sha256")->as_array()->pop_back(); }, inconsistent},
      {"63-character digest", [](Fixture&, json::Value& d) {
         json::Value& first = d.find("range_sha256")->as_array()->front();
         first = json::Value(first.as_string()->substr(1));
       }, inconsistent},
      {"digest with a non-hex letter", [](Fixture&, json::Value& d) {
         json::Value& first = d.find("range_sha256")->as_array()->front();
         // Replacing one character keeps the length at 64, so this case cannot be refused for the
         // same reason as the 63-character one.
         first = json::Value("g" + first.as_string()->substr(1));
       }, inconsistent},
      {"hashed length differs", [](Fixture&, json::Value& d) {
         d.find("hash_state")->set("total_length_bytes", kSourceBytes - 1);
       }, inconsistent},
      {"block smaller than the device's sector", [](Fixture& f, json::Value& d) { d = f.checkpoint(1024); },
       inconsistent, 2048},
      {"hash state that does not import", [](Fixture&, json::Value& d) {
         // SHA-256 works in blocks of 64 bytes, and 10,240 is 160 of them, so nothing should be
         // pending. One pending byte contradicts that, and the message comes from the hash state
         // and not from the general check.
         d.find("hash_state")->set("pending_hex", "00");
       }, "checkpointed hash length disagrees with its pending block"},
      {"no block digests", [](Fixture&, json::Value& d) {
         std::erase_if(*d.as_object(), [](const json::Member& m) { return m.first == "range_sha256"; });
       }, unavailable},
      {"hash state null", set("hash_state", json::Value()), unavailable},
      {"repeated key", [](Fixture&, json::Value& d) { d.as_object()->push_back({"completed", json::Value(true)}); },
       unavailable},
      {"a document that is not an object", [](Fixture&, json::Value& d) { d = json::Value("x"); }, unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps one edit from reaching the next.
    Fixture f;
    json::Value document = f.checkpoint();
    c.edit(f, document);
    f.write(document);
    auto attached = f.attached(c.sector);
    ASSERT_FALSE(attached.ok());
    // The first message states the refusal, and more detail may follow it; the broken JSON below
    // must give at least two messages.
    EXPECT_EQ(attached.error().messages.front(), c.message) << attached.error().text();
    // A refused attach must leave the checkpoint as it was, byte for byte.
    EXPECT_EQ(test_support::read_file(f.checkpoint_path), json::write_compact(document));
  }
  {
    Fixture f;
    ScratchDir::write_at(f.checkpoint_path, "{not json");
    auto attached = f.attached();
    ASSERT_FALSE(attached.ok());
    EXPECT_EQ(attached.error().messages.front(), unavailable);
    EXPECT_GE(attached.error().messages.size(), 2u);
  }
}

TEST(VerifiedReads, OnlyBoundedRegularFilesAreEvidence) {
  Fixture f;
  const std::string bounded = "scan block evidence is not a bounded regular checkpoint";
  // A sparse file of 600 MiB, a folder and a device node.
  const std::string big = f.dir.file("big.json");
  ScratchDir::write_at(big, "");
  // Extending an empty file gives it the length without writing 600 MiB of data, so the refusal
  // for size can be tested cheaply.
  std::filesystem::resize_file(big, 600ull * 1024 * 1024);
  for (const std::string& path : {big, f.dir.path().string(), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    auto attached = f.device().verify_reads_against_scan(path);
    ASSERT_FALSE(attached.ok());
    EXPECT_EQ(attached.error().text(), bounded);
  }
  // A file that is not there is told apart from one of the wrong kind: the system's error number
  // is kept, and the path is named in the text.
  auto missing = f.device().verify_reads_against_scan(f.dir.file("none.json"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().os_error, ENOENT);
  EXPECT_EQ(missing.error().text(),
            "cannot open scan checkpoint " + f.dir.file("none.json") + ": No such file or directory (os error 2)");
}

TEST(VerifiedReads, RegularFileSourcesAndReattaching) {
  Fixture f;
  f.write(f.checkpoint());
  auto source = source::FileSource::open(f.source_path).value().verify_reads_against_scan(f.checkpoint_path);
  ASSERT_TRUE(source.ok()) << source.error().text();
  // The 12 bytes from 4090 take six from the first block and six from the second, so both are
  // proved.
  EXPECT_EQ(read(*source, 4090, 12), std::vector<uint8_t>(f.bytes.begin() + 4090, f.bytes.begin() + 4102));
  EXPECT_EQ(source->scan_block_verification()->verified_blocks, 2u);

  // Attaching again starts a new verified set.
  f.write(f.checkpoint(2048));
  // Called on an rvalue, so the attached source is given up here and the code below uses again in
  // its place.
  auto again = std::move(*source).verify_reads_against_scan(f.checkpoint_path);
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(again->scan_block_verification()->verified_blocks, 0u);
  read(*again, 0, 1);
  // One byte was read, but 2048 are counted: the block size now comes from the new checkpoint, and
  // the earlier 4096-byte blocks are gone.
  EXPECT_EQ(again->scan_block_verification()->verified_bytes, 2048u);
  // Without a checkpoint there is no summary at all, which differs from the summary with zero
  // blocks that a newly attached source gives.
  EXPECT_FALSE(source::FileSource::open(f.source_path).value().scan_block_verification().has_value());
}

}  // namespace verified_reads_cases
}  // namespace
