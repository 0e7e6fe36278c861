/*
 * Raises the hit limit of a completed marker scan and checks that the result matches a whole new
 * scan at the higher limit. Disk writes a patterned source, make_parent scans it with a limit of
 * 20, and extend works from that checkpoint to a new one, keeping its state in a progress header,
 * a hits log and, when the parent has no block proofs, a proofs log. interrupt stops such a run
 * through a process-wide counter of parent checks, so that tests can damage the state or resume
 * from it. That counter has to be negative whenever a run is meant to finish.
 */
#include "engine/scan/checkpoint_extension.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "common/sha256.h"
#include "engine/scan/combined_scan.h"
#include "support/scratch_dir.h"
#include "support/device_stand_in.h"

namespace {
namespace checkpoint_extension_cases {

using combined_scan::CombinedCheckpoint;
using combined_scan::ExtensionPaths;
using combined_scan::ExtensionSettings;
using test_support::ScratchDir;

// The process number that extend is told to expect as its parent. It needs no real process, since
// injected_parent answers in place of the system.
constexpr uint32_t kHelperPid = 4242;
constexpr uint64_t kChunk = 131'072;
// 1051648 bytes, which is 2054 sectors of the 512 bytes that Disk opens the source with, so the
// partial block still ends on a sector.
constexpr uint64_t kLength = 8 * kChunk + 3'072;  // eight whole blocks and a partial one
// Below the 109 planted "bmdf" markers and above the five "braw" ones, so a parent scan reaches
// its limit for the first pattern and not for the second.
constexpr uint64_t kParentLimit = 20;

// The parent the extension sees: the helper for the next `g_parent_checks_left` checks, then
// init (the helper is gone). Negative: the helper stays.
int64_t g_parent_checks_left = -1;
uint32_t injected_parent() {
  if (g_parent_checks_left < 0) return kHelperPid;
  // Process 1 adopts an orphan, so any answer other than kHelperPid stands for a vanished helper.
  // The counter stays at 0, and further checks fail too.
  if (g_parent_checks_left == 0) return 1;
  --g_parent_checks_left;
  return kHelperPid;
}

// The offsets of the whole-block reads made since the last call (the partial last block goes
// through the source's small-read window, which may have it cached).
std::vector<uint64_t> take_block_reads(const test_support::RecordingDevice& device) {
  // The device records reads under this lock, so the list is copied and emptied while holding it.
  std::lock_guard<std::mutex> g(device.lock);
  std::vector<uint64_t> out;
  for (const auto& [offset, size] : device.reads)
    if (size == kChunk) out.push_back(offset);
  // Small reads are dropped as well, so the next call starts from an empty record. Tests call this
  // once before the step they measure.
  device.reads.clear();
  return out;
}

// There is no bounds check: the caller has to keep the whole text inside the buffer.
void put(std::vector<uint8_t>& bytes, uint64_t at, std::string_view text) {
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

// Pseudo-random bytes with about a hundred "bmdf" markers spread over the whole source, some
// across block boundaries, and five "braw" markers (one across a boundary).
std::vector<uint8_t> disk_bytes() {
  std::vector<uint8_t> bytes = test_support::pattern_bytes(kLength, 11);
  // 105 markers at 5000, 14973 and so on. Thirteen lie in the first block, and the 20th, the last
  // one a parent keeps, is at 194487 in the second.
  for (uint64_t at = 5'000; at + 4 <= kLength; at += 9'973) put(bytes, at, "bmdf");
  // The markers start 2, 1, 3 and 2 bytes before a boundary, so each way of splitting four bytes
  // occurs. The last one runs into the partial block. A scan that carried nothing over between
  // blocks would miss them.
  for (uint64_t boundary : {3 * kChunk - 2, 5 * kChunk - 1, 6 * kChunk - 3, 8 * kChunk - 2})
    put(bytes, boundary, "bmdf");
  // The second offset is the last byte of the second block, so one letter lies there and three in
  // the next.
  for (uint64_t at : {700u, 2 * 131'072u - 1, 400'001u, 700'000u, 1'000'000u}) put(bytes, at, "braw");
  return bytes;
}

// The offsets of `pattern`, found byte by byte, at most `limit`, and whether more exist.
analysis::PatternHits naive_hits(const std::vector<uint8_t>& bytes, std::string_view pattern,
                                 uint64_t limit) {
  analysis::PatternHits out;
  // The length of four is fixed here and in the comparison, so only four-byte patterns can be
  // searched.
  for (size_t p = 0; p + 4 <= bytes.size(); ++p) {
    if (std::memcmp(bytes.data() + p, pattern.data(), 4) != 0) continue;
    // The limit is looked at only once another match has been found. A list that ends exactly at
    // the limit therefore leaves the flag clear: 109 markers with limit 109 give false, with limit
    // 108 true.
    if (out.hits.size() == limit) {
      out.limit_reached = true;
      break;
    }
    out.hits.push_back(p);
  }
  return out;
}

// For files that have to be readable: neither result is tested before value(). Tests of damaged
// checkpoints go through extend instead.
CombinedCheckpoint parse_checkpoint(const std::string& path) {
  return combined_scan::combined_checkpoint_from_json(
             json::parse(test_support::read_file(path)).value())
      .value();
}

// A source with its scratch folder and the steps the tests run on it. The members are initialised
// in the order they are declared, and each needs earlier ones: the folder and bytes make the file,
// and the source opens that file through the recording device.
struct Disk {
  ScratchDir dir;
  std::vector<uint8_t> bytes = disk_bytes();
  std::string path = dir.write("disk", bytes);
  // Shared, so the test can still look at the recorded reads while the source uses the device.
  std::shared_ptr<test_support::RecordingDevice> system = std::make_shared<test_support::RecordingDevice>();
  source::FileSource source =
      source::FileSource::open_device(path, bytes.size(), 512, system).value();

  std::string parent_path() const { return dir.file("marker-checkpoint.json"); }
  std::string new_path() const { return dir.file("extended.json"); }
  ExtensionPaths side_files() const { return combined_scan::extension_paths(new_path()); }

  combined_scan::CombinedScanOptions options(const std::string& checkpoint, uint64_t limit) const {
    combined_scan::CombinedScanOptions o;
    o.checkpoint_path = checkpoint;
    o.chunk_size_bytes = kChunk;
    // 40000 doesn't divide the chunk size, so entropy blocks run across chunk boundaries.
    o.entropy_block_size_bytes = 40'000;
    o.maximum_hits_per_pattern = limit;
    return o;
  }

  // Also serves to run over a finished checkpoint. With the same limit, the scan then takes its
  // results from the file and reads no whole block.
  common::Result<analysis::MultiPatternStreamAnalysis> scan(const std::string& checkpoint,
                                                            uint64_t limit) {
    DeviceProgressWriter progress;
    return combined_scan::combined_scan_with_progress(source, options(checkpoint, limit),
                                                      std::nullopt, progress);
  }

  // A completed scan stopped at the parent limit; without block proofs when asked.
  void make_parent(bool with_proofs = true) {
    // ASSERT in a helper leaves only the helper, not the calling test.
    ASSERT_TRUE(scan(parent_path(), kParentLimit).ok());
    if (with_proofs) return;
    CombinedCheckpoint c = parse_checkpoint(parent_path());
    // Only the block proofs go; the digest of the whole source stays. An extension of such a
    // parent has to start at offset 0, because only a hash over everything can show that the
    // source is unchanged.
    c.range_sha256.reset();
    ScratchDir::write_at(parent_path(), combined_scan::checkpoint_text(c));
  }

  // Commits after every block unless told otherwise, so the position of an interrupted run follows
  // from the number of blocks it did. An empty parent means the one that make_parent wrote.
  common::Status extend(uint64_t target, uint64_t commit_interval = kChunk,
                        std::string parent = {}) {
    DeviceProgressWriter progress;
    progress.progress_path = dir.file("progress.json");
    ExtensionSettings settings;
    settings.commit_interval_bytes = commit_interval;
    settings.parent_pid = injected_parent;
    return combined_scan::extend_completed_checkpoint(
        source, parent.empty() ? parent_path() : parent, new_path(), target, kHelperPid, progress,
        settings);
  }

  // An extension stopped by the vanished helper after `reports` passed parent checks: the
  // first report, then one per block, so the run stops after block `reports` (with a commit
  // after every block, that is where its last commit lies).
  void interrupt(uint64_t target, int64_t reports, uint64_t commit_interval = kChunk) {
    // With 4, the first report and those of three blocks pass and that of the fourth block fails.
    // With 0, the run stops at its first report, before any block.
    g_parent_checks_left = reports;
    common::Status stopped = extend(target, commit_interval);
    // Reset before the assertions, since a failed ASSERT returns at once and would leave later
    // runs with a vanished helper.
    g_parent_checks_left = -1;
    ASSERT_FALSE(stopped.ok());
    ASSERT_EQ(stopped.error().text(), process_guard::kParentGoneMessage);
  }

  void change_source_byte(uint64_t at) {
    // XOR with a non-zero value always changes the byte. The copy in memory changes too, so it
    // keeps matching the file.
    bytes[at] ^= 0x5a;
    ScratchDir::write_at(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                bytes.size()));
  }
};

// Two extended checkpoints of the same disk in two folders: equal but for the source path.
bool same_result(const std::string& a, const std::string& b) {
  CombinedCheckpoint first = parse_checkpoint(a);
  CombinedCheckpoint second = parse_checkpoint(b);
  // Each Disk lives in a folder of its own, so the paths differ although the contents are equal.
  // All other members have to match.
  first.source_path.clear();
  second.source_path.clear();
  return first == second;
}

// Uses lstat, so a symbolic link counts as present by itself, even when it leads nowhere.
bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

json::Value read_json(const std::string& path) {
  return json::parse(test_support::read_file(path)).value();
}

void write_json(const std::string& path, const json::Value& value) {
  ScratchDir::write_at(path, json::write_pretty(value));
}

// The extended checkpoint equals the one a whole new scan at the target limit writes, in
// every member: hits, flags, limit, block proofs, hash, entropy.
TEST(CheckpointExtension, FindsTheMarkersBeyondTheLimitAsAFullScanWould) {
  for (bool with_proofs : {true, false}) {
    // 50 is still below the 109 markers, so the flag stays set. 8000000 is the highest target
    // accepted and clears it.
    for (uint64_t target : {uint64_t{50}, uint64_t{8'000'000}}) {
      SCOPED_TRACE(std::to_string(with_proofs) + " " + std::to_string(target));
      Disk disk;
      disk.make_parent(with_proofs);
      const CombinedCheckpoint parent = parse_checkpoint(disk.parent_path());
      // The premise of the test: the first pattern has hits beyond its limit and the second has
      // none.
      ASSERT_TRUE(parent.pattern_hit_limit_reached[0]);
      ASSERT_FALSE(parent.pattern_hit_limit_reached[1]);
      const std::string parent_bytes = test_support::read_file(disk.parent_path());
      // Throws away the reads made by the parent scan, so that only those of the extension are
      // counted below.
      take_block_reads(*disk.system);

      ASSERT_TRUE(disk.extend(target).ok());

      // Only from the block holding the last retained marker when proofs allow it.
      const std::vector<uint64_t> reads = take_block_reads(*disk.system);
      ASSERT_FALSE(reads.empty());
      // The last retained marker at 194487, less three, lies in block 1, so the run restarts at
      // 131072. Three is one less than the length of a marker.
      const uint64_t restart = (parent.pattern_hits[0].back() - 3) / kChunk * kChunk;
      EXPECT_EQ(reads.front(), with_proofs ? restart : 0);
      // From block 1 on there are seven whole blocks, from the start eight. The partial last block
      // isn't in this list.
      EXPECT_EQ(reads.size(), with_proofs ? 8 - restart / kChunk : 8);

      ASSERT_TRUE(disk.scan(disk.dir.file("fresh.json"), target).ok());
      const CombinedCheckpoint extended = parse_checkpoint(disk.new_path());
      CombinedCheckpoint fresh = parse_checkpoint(disk.dir.file("fresh.json"));
      EXPECT_TRUE(extended == fresh);
      EXPECT_EQ(extended.pattern_hits[0], naive_hits(disk.bytes, "bmdf", target).hits);
      EXPECT_EQ(extended.pattern_hit_limit_reached[0], target == 50);
      // Pretty, where the scan writes compact.
      EXPECT_TRUE(test_support::read_file(disk.new_path()) ==
                  json::write_pretty(combined_scan::to_json(extended)));

      // The parent is compared byte for byte, so a mere rewrite in another format would fail too.
      EXPECT_TRUE(test_support::read_file(disk.parent_path()) == parent_bytes);
      const ExtensionPaths side = disk.side_files();
      // A finished run removes all its side files. Leaving them behind would make the next run
      // find state to resume from.
      for (const std::string* p : {&side.progress, &side.hits, &side.proofs})
        EXPECT_FALSE(exists(*p)) << *p;

      // The single pass takes the new checkpoint as a completed scan at the new limit.
      take_block_reads(*disk.system);
      // The extended file is now given as the scan's own checkpoint. No block is read after this,
      // so the hits come from the file.
      auto analysis = disk.scan(disk.new_path(), target);
      ASSERT_TRUE(analysis.ok()) << analysis.error().text();
      EXPECT_EQ(analysis->pattern_hits[0], naive_hits(disk.bytes, "bmdf", target));
      EXPECT_EQ(analysis->pattern_hits[1], naive_hits(disk.bytes, "braw", target));
      EXPECT_TRUE(take_block_reads(*disk.system).empty());
    }
  }
}

// A pattern that ends with exactly the target keeps its flag clear; one more occurrence
// anywhere sets it.
TEST(CheckpointExtension, FlagOnlyWhenMoreThanTheTargetExist) {
  Disk probe;
  const uint64_t total = naive_hits(probe.bytes, "bmdf", UINT64_MAX).hits.size();
  // With 109 markers the targets are 108, 109 and 110. Only the first leaves a marker out, and the
  // middle one tells "full" apart from "more exist".
  for (uint64_t target : {total - 1, total, total + 1}) {
    SCOPED_TRACE(target);
    Disk disk;
    disk.make_parent();
    ASSERT_TRUE(disk.extend(target).ok());
    const CombinedCheckpoint extended = parse_checkpoint(disk.new_path());
    EXPECT_EQ(extended.pattern_hits[0].size(), std::min(target, total));
    EXPECT_EQ(extended.pattern_hit_limit_reached[0], target < total);
    EXPECT_EQ(extended.maximum_hits_per_pattern, target);
  }
}

// Interrupted after a commit, the next run resumes at that commit (re-reading only the block
// before it), discards the uncommitted tail of the logs and writes the very same checkpoint.
TEST(CheckpointExtension, InterruptedRunResumesToTheSameResult) {
  for (bool with_proofs : {true, false}) {
    SCOPED_TRACE(with_proofs);
    // The same work without an interruption, on a disk with equal contents.
    Disk reference;
    reference.make_parent(with_proofs);
    ASSERT_TRUE(reference.extend(60).ok());

    Disk disk;
    disk.make_parent(with_proofs);
    const std::string parent_bytes = test_support::read_file(disk.parent_path());
    // With proofs the run starts at the block of the 20th marker, which is the second one.
    const uint64_t start = with_proofs ? kChunk : 0;
    disk.interrupt(60, 4);  // four blocks, each committed
    EXPECT_FALSE(exists(disk.new_path()));
    const ExtensionPaths side = disk.side_files();
    const auto header =
        combined_scan::extension_header_from_json(read_json(side.progress)).value();
    // Four committed blocks put the position at 5 * kChunk with proofs and at 4 * kChunk without.
    EXPECT_EQ(header.next_offset, start + 4 * kChunk);
    EXPECT_EQ(header.start_offset, start);
    // A record is 12 bytes: four for the pattern index and eight for the position. The stop came
    // right after a commit, so the log has no tail yet.
    EXPECT_EQ(std::filesystem::file_size(side.hits), header.hit_records * 12);
    // When the parent has proofs, the blocks are checked against those. Otherwise the extension
    // makes one new proof for each block and needs the log to keep them.
    EXPECT_EQ(exists(side.proofs), !with_proofs);
    EXPECT_EQ(header.proof_records, with_proofs ? 0 : 4);

    // A torn append of the interrupted run.
    {
      std::ofstream tail(side.hits, std::ios::binary | std::ios::app);
      // Seven bytes are less than a record. They lie past the committed length, so the resume has
      // to cut them off, not read them as a hit.
      tail.write("\x01\x02\x03\x04\x05\x06\x07", 7);
    }
    take_block_reads(*disk.system);
    ASSERT_TRUE(disk.extend(60).ok());
    const std::vector<uint64_t> reads = take_block_reads(*disk.system);
    ASSERT_FALSE(reads.empty());
    // This block is read again to compare it with its proof before the run goes on, so a source
    // changed in the meantime is noticed.
    EXPECT_EQ(reads.front(), header.next_offset - kChunk);  // the boundary block
    EXPECT_EQ(reads[1], header.next_offset);
    EXPECT_TRUE(same_result(disk.new_path(), reference.new_path()));
    EXPECT_TRUE(test_support::read_file(disk.parent_path()) == parent_bytes);
    // The torn tail is gone with the log.
    for (const std::string* p : {&side.progress, &side.hits, &side.proofs}) EXPECT_FALSE(exists(*p));
  }
}

// Commits every two blocks: the interrupted run's last block is done again, and its hits are
// not recorded twice.
TEST(CheckpointExtension, WorkSinceTheLastCommitIsRedone) {
  Disk reference;
  reference.make_parent();
  ASSERT_TRUE(reference.extend(60, 2 * kChunk).ok());

  Disk disk;
  disk.make_parent();
  // The report after the third block is the one that fails. That block has been searched by then,
  // but its hits aren't covered by a commit.
  disk.interrupt(60, 3, 2 * kChunk);  // committed after two blocks, stopped after three
  const auto header = combined_scan::extension_header_from_json(
                          read_json(disk.side_files().progress)).value();
  // The start at kChunk plus the two committed blocks. The third is searched again, and a hit kept
  // from the first attempt would make the list differ from the reference.
  EXPECT_EQ(header.next_offset, kChunk + 2 * kChunk);
  ASSERT_TRUE(disk.extend(60, 2 * kChunk).ok());
  EXPECT_TRUE(same_result(disk.new_path(), reference.new_path()));
}

// The run failed only when writing the new checkpoint: its last commit is at the end, and
// the next run writes the checkpoint without reading a block.
TEST(CheckpointExtension, RunStoppedAfterItsLastCommitWritesWithoutReading) {
  for (bool with_proofs : {true, false}) {
    SCOPED_TRACE(with_proofs);
    Disk disk;
    disk.make_parent(with_proofs);
    // From the second block to the end there are eight blocks counting the partial one, and from
    // the start nine. The count of passed reports equals the blocks to do, so the report of the
    // last block fails after its commit.
    disk.interrupt(60, with_proofs ? 8 : 9);  // every block: the last report fails
    const auto header = combined_scan::extension_header_from_json(
                            read_json(disk.side_files().progress)).value();
    // At the end the position is the source length, which is not a multiple of the chunk size.
    // Elsewhere it has to lie on a block boundary.
    ASSERT_EQ(header.next_offset, kLength);
    take_block_reads(*disk.system);
    ASSERT_TRUE(disk.extend(60).ok());
    // Only reads of a full chunk are counted, so a read of the 3072-byte last block would not show
    // here.
    EXPECT_TRUE(take_block_reads(*disk.system).empty());
    EXPECT_EQ(parse_checkpoint(disk.new_path()).pattern_hits[0],
              naive_hits(disk.bytes, "bmdf", 60).hits);
  }
}

// A progress file in the older single-document form is adopted: its logs are rebuilt from it
// and the run finishes with the same result.
TEST(CheckpointExtension, OlderStateFormIsAdopted) {
  for (bool with_proofs : {true, false}) {
    SCOPED_TRACE(with_proofs);
    Disk reference;
    reference.make_parent(with_proofs);
    ASSERT_TRUE(reference.extend(60).ok());

    Disk disk;
    disk.make_parent(with_proofs);
    disk.interrupt(60, 4);
    const ExtensionPaths side = disk.side_files();
    const auto header = combined_scan::extension_header_from_json(read_json(side.progress)).value();
    // The older form holds a whole checkpoint with the hits so far. The log has only those beyond
    // the parent, so the parent's list is the start and the log is added to it.
    CombinedCheckpoint working = parse_checkpoint(disk.parent_path());
    const std::string hits = test_support::read_file(side.hits);
    for (size_t at = 0; at < hits.size(); at += 12) {
      // Fields are copied in the machine's own byte order, the same way hit_record lays them out.
      uint32_t index = 0;
      uint64_t position = 0;
      std::memcpy(&index, hits.data() + at, 4);
      std::memcpy(&position, hits.data() + at + 4, 8);
      // The log is in ascending order and starts after the retained hits, so appending keeps the
      // list sorted.
      working.pattern_hits[index].push_back(position);
    }
    working.pattern_hit_limit_reached = header.limit_reached;
    json::Value state = json::Value::object();
    state.add("next_offset", header.next_offset);
    state.add("hash_state", resumable_sha256::to_json(header.hash_state));
    state.add("start_offset", header.start_offset);
    state.add("parent_sha256", header.parent_sha256);
    state.add("target_limit", header.target_limit);
    state.add("checkpoint", combined_scan::to_json(working));
    if (!with_proofs) {
      const std::string proofs = test_support::read_file(side.proofs);
      json::Value list = json::Value::array();
      // A proof is 32 raw bytes in the log and 64 hexadecimal digits in the older document.
      for (size_t at = 0; at < proofs.size(); at += 32) list.push(json::hex(proofs.data() + at, 32));
      state.add("new_proofs", std::move(list));
    }
    state.add("written_by", "an older engine");  // other keys are ignored
    write_json(side.progress, state);
    // Both logs have to go, so that the run can take its hits and proofs only from the document.
    // Removing a proofs log that isn't there is no error.
    std::filesystem::remove(side.hits);
    std::filesystem::remove(side.proofs);

    // Stopped right after adopting it: the first commit wrote the current form.
    disk.interrupt(60, 0);
    const auto converted =
        combined_scan::extension_header_from_json(read_json(side.progress)).value();
    // The header has to come back unchanged, with the record counts worked out again from the
    // lists in the older document.
    EXPECT_EQ(converted, header);
    ASSERT_TRUE(disk.extend(60).ok());
    EXPECT_TRUE(same_result(disk.new_path(), reference.new_path()));
  }
}

std::string side_file_snapshot(const ExtensionPaths& side) {
  std::string out;
  for (const std::string* p : {&side.progress, &side.hits, &side.proofs})
    out += (exists(*p) ? test_support::read_file(*p) : std::string("<none>")) + "|";
  return out;
}

// Replaces the member or adds it when the key is new, which the case with an extra key uses.
void set_member(const std::string& path, const std::string& key, json::Value value) {
  json::Value document = read_json(path);
  document.set(key, std::move(value));
  write_json(path, document);
}

void append_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The caller has to pass no more than the file's size, since the subtraction is unsigned.
void truncate_by(const std::string& path, uint64_t bytes) {
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - bytes);
}

// The layout of one log entry: index in bytes 0 to 3, position in bytes 4 to 11.
std::string hit_record(uint32_t index, uint64_t position) {
  std::string record(12, '\0');
  std::memcpy(record.data(), &index, 4);
  std::memcpy(record.data() + 4, &position, 8);
  return record;
}

// Appends a record to the hits log and counts it in the header.
void add_hit_record(const ExtensionPaths& side, uint32_t index, uint64_t position) {
  const auto header = combined_scan::extension_header_from_json(read_json(side.progress)).value();
  // Cuts whatever lies past the committed records first. Otherwise the new record would not be the
  // one that the raised count takes in.
  truncate_by(side.hits, std::filesystem::file_size(side.hits) - header.hit_records * 12);
  append_bytes(side.hits, hit_record(index, position));
  set_member(side.progress, "hit_records", header.hit_records + 1);
}

// Every damaged progress file or log is refused with its message when the run resumes, and
// the side files are left exactly as they were.
TEST(CheckpointExtension, DamagedSideFilesAreRefused) {
  struct Case {
    const char* name;
    bool with_proofs;
    std::function<void(Disk&, const ExtensionPaths&)> damage;
    std::string message;
    // With 109 markers on the disk, a target of 200 is not reached, so both flags in the undamaged
    // header are false.
    uint64_t target = 200;  // more than the disk holds: no flag is ever set
  };
  const std::vector<Case> cases = {
      {"another target", true, [](Disk&, const ExtensionPaths&) {},
       "extension checkpoint does not match its parent or requested work", 201},
      {"another parent", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "parent_sha256", std::string(64, 'a')); },
       "extension checkpoint does not match its parent or requested work"},
      {"another start", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "start_offset", 0); },
       "extension checkpoint does not match its parent or requested work"},
      {"format 3", true, [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "format", 3); },
       "extension checkpoint does not match its parent or requested work"},
      {"position inside a block", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "next_offset", 3 * kChunk + 1); },
       "extension checkpoint does not match its parent or requested work"},
      {"position past the end", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "next_offset", 9 * kChunk); },
       "extension checkpoint does not match its parent or requested work"},
      {"one flag too many", true,
       [](Disk&, const ExtensionPaths& s) {
         // The checkpoint has two patterns, so a list of three flags doesn't fit it.
         set_member(s.progress, "limit_reached", json::Array{false, false, false});
       },
       "extension checkpoint does not match its parent or requested work"},
      {"an extra key", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "note", "x"); },
       "missing field `checkpoint`"},
      {"not an object", true,
       [](Disk&, const ExtensionPaths& s) { ScratchDir::write_at(s.progress, "\"done\"\n"); },
       "invalid type: string \"done\", expected struct ExtensionState"},
      {"hits log 5 bytes short", true,
       [](Disk&, const ExtensionPaths& s) { truncate_by(s.hits, 5); },
       "extension sidecar is shorter than its committed length"},
      {"hits log missing", true,
       [](Disk&, const ExtensionPaths& s) { std::filesystem::remove(s.hits); },
       "No such file or directory (os error 2)"},
      {"record of an unknown pattern", true,
       [](Disk&, const ExtensionPaths& s) { add_hit_record(s, 2, 1'000'000); },
       "extension checkpoint has invalid marker records"},
      {"record of a pattern not limited", true,
       [](Disk&, const ExtensionPaths& s) { add_hit_record(s, 1, 1'000'000); },
       "extension checkpoint has invalid marker records"},
      {"record repeating a position", true,
       [](Disk& d, const ExtensionPaths& s) {
         // The parent already holds this position. Logged positions have to lie beyond it, or a
         // marker would be listed twice.
         add_hit_record(s, 0, parse_checkpoint(d.parent_path()).pattern_hits[0].back());
       },
       "extension checkpoint has invalid marker records"},
      {"record past the committed position", true,
       [](Disk&, const ExtensionPaths& s) { add_hit_record(s, 0, 5 * kChunk - 3); },
       "extension checkpoint has invalid marker records"},
      {"flag on a list that is not full", true,
       [](Disk&, const ExtensionPaths& s) {
         // The first pattern has fewer than 200 hits here, and a flag says that a full list left
         // some out.
         set_member(s.progress, "limit_reached", json::Array{true, false});
       },
       "extension checkpoint has an invalid limit flag"},
      {"flag on a pattern not limited", true,
       [](Disk&, const ExtensionPaths& s) {
         // The second pattern was complete in the parent, so it can have nothing beyond a limit.
         set_member(s.progress, "limit_reached", json::Array{false, true});
       },
       "extension checkpoint has an invalid limit flag"},
      {"proof records although the parent has proofs", true,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "proof_records", 1); },
       "extension checkpoint has unexpected block proofs"},
      {"a proof too few", false,
       [](Disk&, const ExtensionPaths& s) { set_member(s.progress, "proof_records", 2); },
       "extension checkpoint verification prefix is incomplete"},
      {"hash behind the position", false,
       [](Disk&, const ExtensionPaths& s) {
         // The state of a hash that has seen no bytes, while the header says four blocks are done.
         // Without parent proofs the digest runs from offset 0, so its length has to match the
         // position.
         set_member(s.progress, "hash_state",
                    resumable_sha256::to_json(resumable_sha256::ResumableSha256().export_state()));
       },
       "extension checkpoint verification prefix is incomplete"},
      {"proofs log short", false,
       [](Disk&, const ExtensionPaths& s) { truncate_by(s.proofs, 1); },
       "extension sidecar is shorter than its committed length"},
      {"boundary block changed, parent proofs", true,
       [](Disk& d, const ExtensionPaths&) { d.change_source_byte(5 * kChunk - 10); },
       "source boundary block changed while resuming extension"},
      {"boundary block changed, new proofs", false,
       [](Disk& d, const ExtensionPaths&) { d.change_source_byte(4 * kChunk - 10); },
       "source boundary block changed while resuming extension"},
      {"side file linked to the source", true,
       [](Disk& d, const ExtensionPaths& s) {
         // Opening a log cuts it to its committed length and appends to it. Through this hard link
         // that would destroy the source, so the run has to notice that both names are one file.
         std::filesystem::remove(s.hits);
         std::filesystem::create_hard_link(d.path, s.hits);
       },
       "is the completed checkpoint or the source; original checkpoint preserved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disk disk;
    disk.make_parent(c.with_proofs);
    const std::string parent_bytes = test_support::read_file(disk.parent_path());
    // Stops at 5 * kChunk with proofs and 4 * kChunk without; the cases count on that. A marker at
    // 5 * kChunk - 3 would end one byte too far, and the bytes changed at 10 before those
    // positions lie in the block that is read again.
    disk.interrupt(200, 4);
    const ExtensionPaths side = disk.side_files();
    c.damage(disk, side);
    // Taken after the damage, so the comparison shows what the refused run did and not what the
    // case did.
    const std::string before = side_file_snapshot(side);
    common::Status resumed = disk.extend(c.target);
    ASSERT_FALSE(resumed.ok());
    EXPECT_NE(resumed.error().text().find(c.message), std::string::npos) << resumed.error().text();
    EXPECT_TRUE(side_file_snapshot(side) == before);
    EXPECT_FALSE(exists(disk.new_path()));
    EXPECT_TRUE(test_support::read_file(disk.parent_path()) == parent_bytes);
  }
}

// Older-form progress files that cannot be adopted.
TEST(CheckpointExtension, DamagedOlderStateIsRefused) {
  struct Case {
    const char* name;
    std::function<void(json::Value&, const CombinedCheckpoint&)> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"lost a retained marker",
       [](json::Value& state, const CombinedCheckpoint& parent) {
         CombinedCheckpoint c = parent;
         // Removes the first of the 20 hits. Adopted hits have to include all those of the parent.
         c.pattern_hits[0].erase(c.pattern_hits[0].begin());
         state.set("checkpoint", combined_scan::to_json(c));
       },
       "extension checkpoint lost retained markers"},
      {"another chunk size",
       [](json::Value& state, const CombinedCheckpoint& parent) {
         CombinedCheckpoint c = parent;
         c.chunk_size_bytes = 65'536;
         state.set("checkpoint", combined_scan::to_json(c));
       },
       "extension checkpoint does not match its parent or requested work"},
      {"no new proofs", [](json::Value& state, const CombinedCheckpoint&) { state.set("new_proofs", nullptr); },
       "extension checkpoint verification prefix is incomplete"},
      {"a proof that is not hexadecimal",
       [](json::Value& state, const CombinedCheckpoint&) {
         // The length of 64 is right, so only the digits are at fault.
         state.find("new_proofs")->as_array()->front() = std::string(64, 'z');
       },
       "invalid block proof: invalid digit found in string"},
      {"a short proof",
       [](json::Value& state, const CombinedCheckpoint&) {
         // 62 digits are valid hexadecimal but make only 31 bytes.
         state.find("new_proofs")->as_array()->front() = std::string(62, 'a');
       },
       "invalid block proof"},
      {"a flag on a list that is not full",
       [](json::Value& state, const CombinedCheckpoint& parent) {
         CombinedCheckpoint c = parent;
         // Only 20 hits are listed against a target of 60, so nothing can have been left out.
         c.pattern_hit_limit_reached = {true, false};
         state.set("checkpoint", combined_scan::to_json(c));
       },
       "extension checkpoint has an invalid limit flag"},
      {"a marker past its position",
       [](json::Value& state, const CombinedCheckpoint& parent) {
         CombinedCheckpoint c = parent;
         // The state says that no byte has been searched yet, so a new hit at 300000 can't have
         // been found.
         c.pattern_hits[0].push_back(300'000);
         c.pattern_hit_limit_reached = {false, false};
         state.set("checkpoint", combined_scan::to_json(c));
       },
       "extension checkpoint has invalid marker records"},
      {"no hash state",
       [](json::Value& state, const CombinedCheckpoint&) {
         // Copies every member but one into a new object, which then takes the place of the state.
         json::Value copy = json::Value::object();
         for (const auto& [key, value] : *state.as_object())
           if (key != "hash_state") copy.add(key, value);
         state = copy;
       },
       "missing field `hash_state`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disk disk;
    disk.make_parent(false);
    // A fresh run stopped at its first report: the state a progress file starts from.
    disk.interrupt(60, 0);
    const ExtensionPaths side = disk.side_files();
    const auto header = combined_scan::extension_header_from_json(read_json(side.progress)).value();
    CombinedCheckpoint parent = parse_checkpoint(disk.parent_path());
    // The parent's flag belongs to its limit of 20. Under a target of 60, a list of 20 hits is not
    // full.
    parent.pattern_hit_limit_reached = {false, false};
    json::Value state = json::Value::object();
    state.add("next_offset", 0);
    state.add("hash_state", resumable_sha256::to_json(header.hash_state));
    state.add("start_offset", 0);
    state.add("parent_sha256", header.parent_sha256);
    state.add("target_limit", 60);
    state.add("checkpoint", combined_scan::to_json(parent));
    state.add("new_proofs", json::Array{});
    // A state after two blocks for the cases about the proof list: the second proof is the
    // one the boundary check reads, so the first one is damaged.
    if (std::string(c.name).find("proof") != std::string::npos) {
      state.set("next_offset", 2 * kChunk);
      resumable_sha256::ResumableSha256 hash;
      // The hash has to cover exactly the bytes before next_offset, or the state would be refused
      // before the damaged proof is looked at.
      hash.update(disk.bytes.data(), 2 * kChunk);
      state.set("hash_state", resumable_sha256::to_json(hash.export_state()));
      state.set("new_proofs",
                json::Array{common::to_hex(common::sha256(disk.bytes.data(), kChunk)),
                            common::to_hex(common::sha256(disk.bytes.data() + kChunk, kChunk))});
    }
    c.damage(state, parse_checkpoint(disk.parent_path()));
    write_json(side.progress, state);
    common::Status resumed = disk.extend(60);
    ASSERT_FALSE(resumed.ok());
    EXPECT_NE(resumed.error().text().find(c.message), std::string::npos) << resumed.error().text();
    EXPECT_FALSE(exists(disk.new_path()));
  }
}

// The parent and the request are checked before any side file exists.
TEST(CheckpointExtension, IncompatibleParentsAreRefusedBeforeAnySideFile) {
  struct Case {
    const char* name;
    std::function<void(CombinedCheckpoint&)> damage;
    std::string message;
    // Above the parent's limit of 20 and below the maximum, so it is valid unless a case sets
    // another.
    uint64_t target = 60;
  };
  // Several cases sit right at an edge. A marker at kLength - 3 ends one byte past the source,
  // 8388609 is one above 8 MiB, and a limit of 19 is one below the 20 hits. A chunk of 1 byte
  // would need 1051648 proofs. The non-ASCII literal is split in two because a hexadecimal escape
  // would also take in the digits 72.
  const std::vector<Case> cases = {
      {"target equal to the limit", [](CombinedCheckpoint&) {},
       "incompatible completed checkpoint for candidate extension", kParentLimit},
      {"target above eight million", [](CombinedCheckpoint&) {},
       "incompatible completed checkpoint for candidate extension", 8'000'001},
      {"not completed", [](CombinedCheckpoint& c) { c.completed = false; },
       "incompatible completed checkpoint for candidate extension"},
      {"schema 2", [](CombinedCheckpoint& c) { c.schema_version = 2; },
       "incompatible completed checkpoint for candidate extension"},
      {"another size", [](CombinedCheckpoint& c) { c.source_size_bytes += 512; },
       "incompatible completed checkpoint for candidate extension"},
      {"chunk above 8 MiB", [](CombinedCheckpoint& c) { c.chunk_size_bytes = 8'388'609; },
       "incompatible completed checkpoint for candidate extension"},
      {"chunk 0", [](CombinedCheckpoint& c) { c.chunk_size_bytes = 0; },
       "incompatible completed checkpoint for candidate extension"},
      {"a flag missing", [](CombinedCheckpoint& c) { c.pattern_hit_limit_reached.pop_back(); },
       "incompatible completed checkpoint for candidate extension"},
      {"another source", [](CombinedCheckpoint& c) { c.source_anchor_sha256[0] ^= 1; },
       "incompatible completed checkpoint for candidate extension"},
      {"odd pattern", [](CombinedCheckpoint& c) { c.patterns_hex[1] = "6272617"; },
       "invalid checkpoint pattern"},
      {"empty pattern", [](CombinedCheckpoint& c) { c.patterns_hex[1] = ""; },
       "invalid checkpoint pattern"},
      {"pattern not ASCII", [](CombinedCheckpoint& c) { c.patterns_hex[1] = "62\xc3\xa9""72"; },
       "invalid checkpoint pattern"},
      {"pattern not hexadecimal", [](CombinedCheckpoint& c) { c.patterns_hex[1] = "6272617g"; },
       "invalid digit found in string"},
      {"unordered markers",
       [](CombinedCheckpoint& c) { std::swap(c.pattern_hits[0][0], c.pattern_hits[0][1]); },
       "invalid retained marker ordering or bounds"},
      {"marker past the end", [](CombinedCheckpoint& c) { c.pattern_hits[1].back() = kLength - 3; },
       "invalid retained marker ordering or bounds"},
      {"more markers than the limit", [](CombinedCheckpoint& c) { c.maximum_hits_per_pattern = 19; },
       "invalid retained marker ordering or bounds"},
      {"too many blocks",
       [](CombinedCheckpoint& c) { c.chunk_size_bytes = 1; },
       "too many checkpoint verification blocks"},
      {"a proof missing", [](CombinedCheckpoint& c) { c.range_sha256->pop_back(); },
       "invalid recorded block proofs"},
      {"a proof not hexadecimal", [](CombinedCheckpoint& c) { (*c.range_sha256)[2][5] = 'x'; },
       "invalid recorded block proofs"},
      {"not JSON", nullptr, "checkpoint is not valid combined-scan JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disk disk;
    disk.make_parent();
    // A null function marks the case whose parent is no JSON at all; it gets a document cut off
    // after its first key.
    if (c.damage) {
      CombinedCheckpoint parent = parse_checkpoint(disk.parent_path());
      c.damage(parent);
      ScratchDir::write_at(disk.parent_path(), combined_scan::checkpoint_text(parent));
    } else {
      ScratchDir::write_at(disk.parent_path(), "{\"schema_version\":");
    }
    common::Status extended = disk.extend(c.target);
    ASSERT_FALSE(extended.ok());
    EXPECT_NE(extended.error().text().find(c.message), std::string::npos)
        << extended.error().text();
    // The progress file that extend names isn't there either, so the refusal comes before the
    // first report.
    EXPECT_EQ(test_support::list_dir(disk.dir.path()),
              (std::vector<std::string>{"disk", "marker-checkpoint.json"}));
  }
}

TEST(CheckpointExtension, OccupiedNewPathIsRefusedBeforeTheParentIsRead) {
  Disk disk;
  ScratchDir::write_at(disk.new_path(), "x");
  // The parent doesn't exist, yet the message is about the new path, which shows the order of the
  // two checks.
  common::Status extended = disk.extend(60, kChunk, disk.dir.file("no-such-parent.json"));
  ASSERT_FALSE(extended.ok());
  EXPECT_EQ(extended.error().text(),
            "refusing to overwrite existing extended checkpoint: " + disk.new_path());
}

// A source that changed after the scan: at its block when the parent has block proofs, at the
// end through the whole-source digest otherwise. The side files stay for a later resume.
TEST(CheckpointExtension, ChangedSourceIsRefused) {
  for (bool with_proofs : {true, false}) {
    SCOPED_TRACE(with_proofs);
    Disk disk;
    disk.make_parent(with_proofs);
    // Offset 655437, in the block that starts at 655360. The change comes after the parent was
    // written, so its proofs and digest describe the old bytes.
    disk.change_source_byte(5 * kChunk + 77);
    common::Status extended = disk.extend(60);
    ASSERT_FALSE(extended.ok());
    // With proofs the run stops at the changed block and can name it. Without them it has to hash
    // up to the end before the digest can differ, and can't say where.
    EXPECT_EQ(extended.error().text(),
              with_proofs ? "source block changed during extension at offset 655360"
                          : "source SHA-256 changed; original checkpoint preserved");
    EXPECT_TRUE(exists(disk.side_files().progress));
    EXPECT_TRUE(exists(disk.side_files().hits));
    EXPECT_FALSE(exists(disk.new_path()));
  }
}

// While one run holds the side files, another stops at once and changes nothing.
TEST(CheckpointExtension, SecondRunOnTheSameSideFilesIsRefused) {
  Disk disk;
  disk.make_parent();
  disk.interrupt(60, 4);
  const ExtensionPaths side = disk.side_files();
  const std::string before = side_file_snapshot(side);
  // A flock belongs to the open file, not to the process. This second descriptor therefore shuts
  // out the run below, although both are in one process.
  const int held = ::open(side.hits.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  common::Status second = disk.extend(60);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().text(),
            "another extension of this checkpoint is running; its side files are locked: " +
                side.hits);
  // The refusal has to come before the logs are cut to their committed length.
  EXPECT_TRUE(side_file_snapshot(side) == before);
  ::close(held);
  // Closing the descriptor gave the lock up, and the interrupted work can be resumed.
  ASSERT_TRUE(disk.extend(60).ok());
}

// A log that is a link is never followed: it could lead to the checkpoint or the source.
TEST(CheckpointExtension, LinkedLogIsNotFollowed) {
  Disk disk;
  disk.make_parent(false);
  const std::string parent_bytes = test_support::read_file(disk.parent_path());
  // The link waits where a first run without parent proofs would create its log. Followed, it
  // would lead appended proofs into the parent checkpoint.
  std::filesystem::create_symlink(disk.parent_path(), disk.side_files().proofs);
  common::Status extended = disk.extend(60);
  ASSERT_FALSE(extended.ok());
  EXPECT_TRUE(test_support::read_file(disk.parent_path()) == parent_bytes);
}

// The extension's own progress phase, and the stop when the helper is gone.
TEST(CheckpointExtension, PublishesItsPhaseAndStopsWithoutItsHelper) {
  Disk disk;
  disk.make_parent();
  // One report passes and the one after the first block fails.
  disk.interrupt(60, 1);
  const json::Value progress = read_json(disk.dir.file("progress.json"));
  EXPECT_EQ(*progress.find("phase")->as_string(), "extending_saved_scan");
  // Still 0 although a block was done: the parent is checked before a report is written, so the
  // failed one left no trace.
  EXPECT_EQ(progress.find("phase_completed_bytes")->as_u64(), 0u);
  // The phase counts only what the extension itself has to cover, here 920576 bytes from the
  // second block to the end.
  EXPECT_EQ(progress.find("phase_total_bytes")->as_u64(), kLength - kChunk);
  ASSERT_TRUE(disk.extend(60).ok());
  const json::Value last = read_json(disk.dir.file("progress.json"));
  EXPECT_EQ(last.find("phase_completed_bytes")->as_u64(), kLength - kChunk);
  // 9000 basis points are 90 percent: a finished extension doesn't bring the overall figure to the
  // end.
  EXPECT_EQ(last.find("overall_basis_points")->as_u64(), 9000u);
}

TEST(CheckpointExtension, HeaderReaderIsStrict) {
  const std::string valid =
      R"({"format":2,"parent_sha256":"p","target_limit":5,"start_offset":0,"next_offset":0,)"
      R"("hash_state":{"state_words":[1,2,3,4,5,6,7,8],"total_length_bytes":0,"pending_hex":""},)"
      R"("limit_reached":[false],"hit_records":0,"proof_records":0})";
  // The full header is accepted first, so the refusals below come from what each text has wrong.
  ASSERT_TRUE(combined_scan::extension_header_from_json(json::parse(valid).value()).ok());
  // Several texts lack more than one field, and the error names the first in the fixed field
  // order: `target_limit` before `start_offset`. The column of a missing field is that of the
  // closing brace, such as 36 for a text of 36 characters.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"extra":1,"format":2})",
       "unknown field `extra`, expected one of `format`, `parent_sha256`, `target_limit`, "
       "`start_offset`, `next_offset`, `hash_state`, `limit_reached`, `hit_records`, "
       "`proof_records` at line 1 column 10"},
      {R"({"proof_records":0,"target_limit":1})", "missing field `format` at line 1 column 36"},
      {R"({"format":2,"parent_sha256":"p","next_offset":0})",
       "missing field `target_limit` at line 1 column 48"},
      {R"({"format":2,"format":2})", "duplicate field `format` at line 1 column 22"},
      {R"([])", "invalid length 0, expected struct ExtensionHeader with 9 elements at line 1 column 2"},
      {R"(7)", "invalid type: integer `7`, expected struct ExtensionHeader at line 1 column 1"},
      {R"({"limit_reached":[1]})", "invalid type: integer `1`, expected a boolean at line 1 column 19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The reader gets the parsed value, not the text. Columns and repeated keys therefore have to
    // survive parsing.
    auto header = combined_scan::extension_header_from_json(json::parse(c.text).value());
    ASSERT_FALSE(header.ok());
    EXPECT_EQ(header.error().text(), c.message);
  }
}

TEST(CheckpointExtension, SideFilesSitBesideTheNewCheckpoint) {
  // Only the last extension of the file name is replaced: "a.b.json" keeps "a.b". A dot in a
  // folder name doesn't count, and a leading dot belongs to the name, so ".checkpoint" stays
  // whole.
  struct Case {
    std::string path;
    std::string progress;
  } cases[] = {
      {"/s/marker-checkpoint-2.json", "/s/marker-checkpoint-2.extension-progress.json"},
      {"/s/a.b.json", "/s/a.b.extension-progress.json"},
      {"/s/checkpoint", "/s/checkpoint.extension-progress.json"},
      {"/s.d/checkpoint", "/s.d/checkpoint.extension-progress.json"},
      {"/s/.checkpoint", "/s/.checkpoint.extension-progress.json"},
      {"plain", "plain.extension-progress.json"},
  };
  for (const Case& c : cases) {
    const ExtensionPaths paths = combined_scan::extension_paths(c.path);
    EXPECT_EQ(paths.progress, c.progress);
    // Cuts the known ending off the expected path, which leaves the folder and stem with the final
    // dot, shared by all three side files.
    const std::string stem = c.progress.substr(0, c.progress.size() - strlen("extension-progress.json"));
    EXPECT_EQ(paths.hits, stem + "extension-hits.bin");
    EXPECT_EQ(paths.proofs, stem + "extension-proofs.bin");
  }
}

TEST(CheckpointExtension, LogsKeepOnlyTheirCommittedBytes) {
  ScratchDir dir;
  // 30 bytes are two records of 12 and a torn rest of 6.
  const std::string log = dir.write("hits.bin", std::string(30, 'h'));
  EXPECT_EQ(combined_scan::read_extension_log(log, 24).value().size(), 24u);
  EXPECT_EQ(combined_scan::read_extension_log(log, 31).error().text(),
            "extension sidecar is shorter than its committed length");
  // A missing log is fine as long as nothing was committed to it. As soon as the header counts
  // bytes, as in the next check, it is an error.
  EXPECT_TRUE(combined_scan::read_extension_log(dir.file("missing.bin"), 0).value().empty());
  EXPECT_EQ(combined_scan::read_extension_log(dir.file("missing.bin"), 12).error().text(),
            "cannot open extension sidecar " + dir.file("missing.bin") + ": No such file or directory (os error 2)");

  EXPECT_EQ(combined_scan::open_extension_log(log, 31).error().text(),
            "extension sidecar is shorter than its committed length");
  {
    // Opening cuts the file from 30 bytes to 12, and new bytes follow from there. The inner block
    // closes the log before the file is read back.
    auto opened = combined_scan::open_extension_log(log, 12);
    ASSERT_TRUE(opened.ok());
    const uint8_t more[3] = {'x', 'y', 'z'};
    ASSERT_TRUE(opened->append(more).ok());
    // Appended bytes are buffered, so they have to be flushed before they can be counted on in the
    // file.
    ASSERT_TRUE(opened->buffer.flush().ok());
  }
  EXPECT_EQ(test_support::read_file(log), std::string(12, 'h') + "xyz");
  ASSERT_TRUE(combined_scan::open_extension_log(dir.file("new.bin"), 0).ok());
  EXPECT_TRUE(exists(dir.file("new.bin")));
}

TEST(CheckpointExtension, DigestDecoding) {
  const std::string digest = common::sha256_hex("abc");
  const auto decoded = combined_scan::decode_digest(digest);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(json::hex(decoded->data(), decoded->size()), digest);
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative values. Digits
  // come back unchanged.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(combined_scan::decode_digest(upper).value(), decoded.value());
  // 65 digits fail on the length alone, so the message names no digit.
  EXPECT_EQ(combined_scan::decode_digest(digest + "0").error().text(), "invalid block proof");
  // Two digits make way for the prefix, so the length is still 64 and the x is refused as a digit.
  EXPECT_EQ(combined_scan::decode_digest("0x" + digest.substr(2)).error().text(),
            "invalid block proof: invalid digit found in string");
}

}  // namespace checkpoint_extension_cases
}  // namespace
