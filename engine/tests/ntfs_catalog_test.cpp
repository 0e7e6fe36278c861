// The NTFS volume catalog: real volumes made by ntfs-3g, checked against The Sleuth Kit's
// listing, and built volumes for the damage real tools do not make.
#include "engine/catalog/ntfs_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "engine/catalog/assembly.h"
#include "engine/filesystems/utf16_names.h"
#include "support/data_file.h"
#include "support/exfat_image_builder.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/ntfs_image_builder.h"

namespace {
namespace ntfs_catalog_cases {

using file_catalog::CatalogedFile;
using file_catalog::EntryState;
using file_catalog::ExtentMethod;
using file_catalog::ForeignVolumeCatalog;
using file_catalog::SignatureStatus;
using ntfs_test::encode_runs;
using test_support::MemorySource;

// Scans in list order and returns the first match, or null. The result points into the caller's
// vector, so it holds only while that vector lives unchanged. A folder of "/" already ends in the
// separator, so it is joined without another one; otherwise a root file would be looked up as
// "//notes.txt" and never match.
const CatalogedFile* find_file(const std::vector<CatalogedFile>& files, std::string_view path) {
  for (const auto& f : files)
    if ((f.directory_path == "/" ? "/" + f.file_name : f.directory_path + "/" + f.file_name) == path) return &f;
  return nullptr;
}

// Joins folder and name by the same root rule as find_file, so a path listed through here can be
// looked up there.
std::string path_of(const CatalogedFile& f) {
  return f.directory_path == "/" ? "/" + f.file_name : f.directory_path + "/" + f.file_name;
}

// What fls lists, system files aside: the folders and the files (streams folded into their file).
struct Listing {
  // The loop in fls_listing only adds paths taken from lines of the listing, and the root has no
  // line of its own. The catalog does list "/", so it is put in beforehand for the two sets to
  // compare equal.
  std::set<std::string> directories{"/"};
  std::set<std::string> files;
};
// Reads a saved fls listing: in each line the entry type and record address stand before a tab and
// the path after it. Both results are sets, so several lines that reduce to one path count once.
Listing fls_listing(const std::string& relative_path) {
  const auto bytes = test_support::read_data_file(relative_path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  Listing out;
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // The listing gives paths relative to the root, without a leading slash; the catalog's paths
    // begin with one.
    std::string path = "/" + line.substr(tab + 1);
    if (path.starts_with("/$OrphanFiles")) continue;  // The Sleuth Kit's own virtual folder
    // A named stream is listed as "file:stream". Cutting at the colon leaves the path of its
    // owner, which the set then merges with the owner's own line.
    if (auto colon = path.find(':'); colon != std::string::npos) path.resize(colon);
    // The type field looks like "r/r" or "d/d": the directory entry's type, a slash, then the type
    // from the file's metadata. Index 2 is the metadata's answer, the one that sorts the entry
    // here.
    const bool directory = line[2] == 'd';
    // Drops files directly in the root whose name starts with "$". The search begins at index 1 to
    // pass over the leading slash, so "/$MFT" is dropped while "/$Extend/$Quota" has a second
    // slash and stays. Folders are kept whatever their name.
    if (!directory && path.find('/', 1) == std::string::npos && path[1] == '$') continue;
    (directory ? out.directories : out.files).insert(path);
  }
  return out;
}

// Catalogs the volume at byte 0 for tests that expect success. The result has two layers: an
// error, and inside a success an optional that is empty when no NTFS volume is there. Both come
// back as nullopt here, but only the error is recorded as a test failure. Tests that want to see
// an error call ntfs::catalog_volume themselves.
std::optional<ForeignVolumeCatalog> catalog(const MemorySource& src, const ntfs::CatalogLimits& limits = {}) {
  auto result = ntfs::catalog_volume(src, 0, "raw_volume_start", 1, limits);
  EXPECT_TRUE(result) << result.error().text();
  if (!result || !*result) return std::nullopt;
  return std::move(**result);
}

// Each image goes through the whole assembly and its paths are compared with the reference
// listing; then single files stand for the resident, non-resident, compressed or sparse, and
// deleted cases.
TEST(NtfsCatalogFixtures, AgreesWithTheSleuthKitAndReadsResidentText) {
  for (const std::string name : {"ntfs-volume", "ntfs-4k"}) {
    SCOPED_TRACE(name);
    MemorySource src(load_gz_fixture("ntfs/" + name + ".img.gz"));
    auto report = file_catalog::catalog_files(src, name, 512);
    ASSERT_TRUE(report) << report.error().text();
    ASSERT_EQ(report->volumes.size(), 1u);
    EXPECT_EQ(report->volumes[0].filesystem, "ntfs");
    EXPECT_TRUE(report->volumes[0].allocation_bitmap_available);
    EXPECT_TRUE(report->partition_discovery.warnings.empty());
    EXPECT_TRUE(report->summary.limits_reached.empty());

    const Listing reference = fls_listing("ntfs/" + name + ".fls.txt");
    // Guards the comparison below: a reference that failed to parse into any file would otherwise
    // make a poor yardstick without saying so.
    ASSERT_FALSE(reference.files.empty());
    std::set<std::string> directories, files;
    ASSERT_FALSE(report->directories.empty());
    EXPECT_EQ(report->directories.front().path, "/");
    for (const auto& d : report->directories) directories.insert(d.path);
    for (const auto& f : report->files) files.insert(path_of(f));
    // These are sets, so neither order nor a doubled entry shows up here;
    // ListingOrderSystemFilesAndRecords checks the order.
    EXPECT_EQ(directories, reference.directories);
    EXPECT_EQ(files, reference.files);

    const CatalogedFile* notes = find_file(report->files, "/notes.txt");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->signature_status, SignatureStatus::plausible_text);
    EXPECT_TRUE(notes->extractable);
    // The value lies inside the file's MFT record, so there is no cluster to name and 0 is
    // reported. Its single extent is a byte range within the record itself.
    EXPECT_EQ(notes->first_cluster, 0u);
    // The method name speaks of a FAT chain, but it is also what active NTFS files get, resident
    // as here or described by runs as a.txt is in a later test.
    EXPECT_EQ(notes->extent_method, ExtentMethod::active_fat_chain);
    EXPECT_EQ(notes->checksum_validation_method, "mft_record_fixups");
    ASSERT_EQ(notes->extents.size(), 1u);
    const auto icat = test_support::read_data_file("ntfs/" + name + ".notes.icat");
    ASSERT_EQ(icat.size(), 400u);
    const auto& e = notes->extents[0];
    ASSERT_EQ(e.end_offset_exclusive - e.start_offset, 400u);
    // Raw, the value still carries an update sequence number; repaired it is what icat gives.
    const std::vector<uint8_t> raw(src.bytes().begin() + e.start_offset, src.bytes().begin() + e.end_offset_exclusive);
    // Keeps the fixture meaningful. If the value did not cover the end of a protected sector, raw
    // and repaired bytes would be equal and the reads below would prove nothing about the repair.
    EXPECT_NE(raw, icat);
    auto reader = ntfs::ResidentValueReader::open(src, 0);
    ASSERT_TRUE(reader) << reader.error().text();
    // The answer has three outcomes: an error when the read or the repair fails, an empty optional
    // when the range is no resident value, and otherwise the repaired bytes. Hence the two checks
    // before the double dereference.
    auto value = reader->value(src, e.start_offset, e.end_offset_exclusive);
    ASSERT_TRUE(value) << value.error().text();
    ASSERT_TRUE(*value);
    EXPECT_EQ(**value, icat);
    // What extraction asks: by the catalog's own records.
    ntfs::ResidentValues values;
    // Takes the volume list and the cataloged file instead of raw offsets, and must arrive at the
    // same 400 bytes as the reader opened by hand.
    auto by_file = values.value_of(src, report->volumes, *notes);
    ASSERT_TRUE(by_file) << by_file.error().text();
    ASSERT_TRUE(*by_file);
    EXPECT_EQ(**by_file, icat);

    const CatalogedFile* big = find_file(report->files, "/Clips/big.bin");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->extractable);
    EXPECT_EQ(big->data_length_bytes, 512u * 1024);
    EXPECT_EQ(big->allocation_classification, exfat::AllocationClassification::allocated);
    // The range lies in ordinary data clusters outside the $MFT. That is no error: the call
    // succeeds and the optional is empty, telling the caller to read the bytes directly. The next
    // line expects the same answer through the file's catalog entry.
    EXPECT_FALSE(*reader->value(src, big->extents[0].start_offset, big->extents[0].start_offset + 100));
    EXPECT_FALSE(*values.value_of(src, report->volumes, *big));

    // Stored bytes of such streams are not the file's content, so the files stay in the listing
    // with the reason given but are not offered for extraction.
    for (const char* path : {"/packed/packed.txt", "/sparse.bin"}) {
      const CatalogedFile* f = find_file(report->files, path);
      ASSERT_TRUE(f) << path;
      EXPECT_EQ(f->extent_issue, "compressed, encrypted or sparse stream") << path;
      EXPECT_FALSE(f->extractable) << path;
    }
    // The record still holds the runs of a deleted file, so its place is known, but the bitmap now
    // shows those clusters as free. The file is therefore extractable and marked as a hypothesis
    // at the same time.
    for (const char* path : {"/deleted.txt", "/gone/lost.txt"}) {
      const CatalogedFile* f = find_file(report->files, path);
      ASSERT_TRUE(f) << path;
      EXPECT_EQ(f->entry_state, EntryState::deleted_candidate);
      EXPECT_TRUE(f->hypothesis_only);
      EXPECT_EQ(f->extent_method, ExtentMethod::contiguity_hypothesis);
      EXPECT_EQ(f->extent_issue, "deleted MFT record; clusters may have been reallocated");
      EXPECT_TRUE(f->extractable);
      EXPECT_EQ(f->allocation_classification, exfat::AllocationClassification::available_for_allocation);
    }
    // The flag speaks of the folder, not of the file: both files are deleted, but deleted.txt lay
    // in the root, which still exists.
    EXPECT_TRUE(find_file(report->files, "/gone/lost.txt")->inside_deleted_directory);
    EXPECT_FALSE(find_file(report->files, "/deleted.txt")->inside_deleted_directory);
  }
}

// A volume with a folder "/Clips", a resident text and a one-cluster file in it.
ntfs_test::Volume small_volume() {
  // Records 16 to 18 are used because the low numbers belong to the file system; record 5 is the
  // root folder. Most tests below build on these three records and add their own from 19 up or in
  // the unused low slots.
  auto v = ntfs_test::make_volume();
  v.set_record(16, ntfs_test::directory_record("Clips", 5));
  v.set_record(17, ntfs_test::file_record("note.txt", 16, ntfs_test::resident_data({'h', 'i', '\n'})));
  std::vector<uint8_t> data(4096, 'a');
  // add_data gives back the number of the cluster it wrote, which then goes into the run list as
  // {length, first cluster}. The file thus has one run of one cluster, with data and initialized
  // sizes of 4096.
  const uint64_t c = v.add_data(data);
  v.set_record(18, ntfs_test::file_record("a.txt", 16,
                                          ntfs_test::nonresident_data(encode_runs({{1, static_cast<int64_t>(c)}}),
                                                                      4096, 4096)));
  return v;
}

// A parent that cannot be resolved puts the file under "/$Orphan", and the climb through parents
// is bounded, so a chain that is too deep ends there too.
TEST(NtfsCatalog, PathsOfOrphansAndDeepChains) {
  auto v = small_volume();
  // Record 30's parent slot (29) holds garbage; 40..105 are 66 nested folders.
  std::fill(v.bytes.begin() + v.record_offset(29), v.bytes.begin() + v.record_offset(30), 0x5A);
  v.set_record(30, ntfs_test::file_record("lost.txt", 29, ntfs_test::resident_data({'x'})));
  v.set_record(31, ntfs_test::file_record("self.txt", 31, ntfs_test::resident_data({'x'})));
  auto big = ntfs_test::make_volume(512, 128);
  // Records 16 to 81 become 66 folders, each inside the one before: d16 in the root, d17 in d16,
  // and so on up to d81. Later numbers fall through both branches and stay unwritten.
  for (uint64_t n = 16; n < 128; ++n) {
    if (n == 16) big.set_record(n, ntfs_test::directory_record("d16", 5));
    else if (n < 16 + 66) big.set_record(n, ntfs_test::directory_record("d" + std::to_string(n), n - 1));
  }
  // Record 82 lies in record 81, the innermost folder, so the file has all 66 folders above it,
  // one more than a path keeps.
  big.set_record(16 + 66, ntfs_test::file_record("deep.txt", 16 + 65, ntfs_test::resident_data({'x'})));

  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  const CatalogedFile* lost = find_file(out->files, "/$Orphan/lost.txt");
  ASSERT_TRUE(lost);
  // Losing the folder makes only the location doubtful. The record itself is in use, so the file
  // remains active while the folder flags report the uncertainty.
  EXPECT_TRUE(lost->inside_deleted_directory);
  EXPECT_TRUE(lost->hypothesis_only);
  EXPECT_EQ(lost->entry_state, EntryState::active);
  // A file that is its own parent has no folder: a file is never a folder of anything.
  EXPECT_TRUE(find_file(out->files, "/$Orphan/self.txt"));

  MemorySource deep_src(big.bytes);
  auto deep = catalog(deep_src);
  ASSERT_TRUE(deep);
  // The path is built from the nearest folder outwards and stops after 65 names. From d81 that
  // reaches d17; d16 is cut off and "/$Orphan" stands in its place, even though d16 itself
  // resolves to "/d16" below.
  std::string expected = "/$Orphan";
  for (uint64_t n = 16 + 1; n < 16 + 66; ++n) expected += "/d" + std::to_string(n);
  ASSERT_FALSE(deep->files.empty());
  EXPECT_EQ(deep->files.back().file_name, "deep.txt");
  EXPECT_EQ(deep->files.back().directory_path, expected);  // the 65 nearest names
  EXPECT_EQ(deep->directories[0].path, "/");
  EXPECT_EQ(deep->directories[1].path, "/d16");
}

// Entries come out in record order, with folders and files in separate lists. The records added
// here each test a reason to list an entry or leave it out.
TEST(NtfsCatalog, ListingOrderSystemFilesAndRecords) {
  auto v = small_volume();
  v.set_record(11, ntfs_test::directory_record("$Extend", 5));
  // With no attributes beyond those the builder adds, the file has no content to point at. It must
  // still be listed, with "no $DATA attribute" as its issue.
  v.set_record(12, ntfs_test::file_record("$Quota", 11, {}));
  // A "$" name directly in the root counts as a system file and is left out, while $Quota inside
  // $Extend is kept. This is the same rule that fls_listing applies to the reference.
  v.set_record(13, ntfs_test::file_record("$Secret", 5, ntfs_test::resident_data({'x'})));
  // An extension record of note.txt: it names its base and holds no $STANDARD_INFORMATION.
  ntfs_test::RecordSpec ext;
  ext.base_record = 17;
  // The name "ext" is there as bait: were the extension record read as a file of its own, "/ext"
  // would turn up in the list.
  ext.attributes = {ntfs_test::file_name(5, "ext"), ntfs_test::resident_data({'x'})};
  v.set_record(19, ext);
  // The last argument clears the in-use flag, which makes this a deleted record. It is listed in
  // its place by record number, not moved to a section of its own.
  v.set_record(20, ntfs_test::file_record("gone.txt", 16, ntfs_test::resident_data({'g', 'o'}), false));
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  std::vector<std::string> dirs, files;
  for (const auto& d : out->directories) dirs.push_back(d.path);
  for (const auto& f : out->files) files.push_back(path_of(f));
  EXPECT_EQ(dirs, (std::vector<std::string>{"/", "/$Extend", "/Clips"}));
  EXPECT_EQ(files, (std::vector<std::string>{"/$Extend/$Quota", "/Clips/note.txt", "/Clips/a.txt", "/Clips/gone.txt"}));
  // File ids are positions in the finished list, so they have no gaps where records were left out.
  for (size_t k = 0; k < out->files.size(); ++k) EXPECT_EQ(out->files[k].file_id, k);
  EXPECT_EQ(out->files[0].extent_issue, "no $DATA attribute");
  const CatalogedFile& note = out->files[1];
  EXPECT_EQ(note.created, "2019-04-17T18:40:00Z");
  EXPECT_EQ(note.file_attributes, 32u);
  EXPECT_EQ(note.extension, "txt");
  EXPECT_EQ(note.signature_status, SignatureStatus::plausible_text);
  EXPECT_EQ(note.extents.size(), 1u);
  // Dividing both offsets by the record size compares slot numbers: the extent must start
  // somewhere inside record 17, wherever the builder placed the value in it.
  EXPECT_EQ(note.extents[0].start_offset / v.record_size, v.record_offset(17) / v.record_size);
  EXPECT_EQ(note.allocation_classification, exfat::AllocationClassification::allocated);
  const CatalogedFile& a = out->files[2];
  // a.txt was the last data added by small_volume, so its cluster is the one just before the next
  // free one.
  EXPECT_EQ(a.first_cluster, v.next_free_cluster - 1);
  EXPECT_EQ(a.extent_method, ExtentMethod::active_fat_chain);
  EXPECT_TRUE(a.extractable);
  EXPECT_EQ(out->files[3].entry_state, EntryState::deleted_candidate);
  EXPECT_EQ(out->volume.filesystem, "ntfs");
  EXPECT_EQ(out->volume.cluster_size_bytes, 4096u);
  EXPECT_EQ(out->volume.cluster_count, 256u);
  EXPECT_TRUE(out->volume.allocation_bitmap_available);
}

// The $DATA of one file is spread over extension records, reached through the attribute list in
// its base record. Its runs must be joined in order and nothing else let in.
TEST(NtfsCatalog, ExtensionRecordsJoinTheirRuns) {
  auto v = ntfs_test::make_volume();
  std::vector<uint8_t> first(4096, 'p'), second(4096, 'q');
  const int64_t c1 = static_cast<int64_t>(v.add_data(first));
  // Takes up one cluster, so the second piece starts at c1 + 2. Without it the pieces would touch,
  // and two neighbouring runs could be reported as a single extent.
  v.add_data({1});  // a gap, so the two pieces are two extents
  const int64_t c2 = static_cast<int64_t>(v.add_data(second));
  // Record 20: a base with only an attribute list; 21 and 22 hold the pieces.
  auto base = ntfs_test::file_record("joined.bin", 5, {});
  // Type 0x80 is $DATA, and the last number in each entry is the record that holds the piece.
  // Record 23 is listed as well, so only its base-record field can keep it out.
  base.attributes.push_back(ntfs_test::attribute_list({{0x80, 0, 21}, {0x80, 0, 22}, {0x80, 0, 23}}));
  v.set_record(20, base);
  ntfs_test::RecordSpec piece1;
  piece1.base_record = 20;
  // The first piece states the size of the whole stream, 8192, although its own run covers only
  // 4096 bytes. The second piece carries zeros, which must not replace that size.
  piece1.attributes = {ntfs_test::nonresident_data(encode_runs({{1, c1}}), 8192, 8192)};
  v.set_record(21, piece1);
  ntfs_test::RecordSpec piece2;
  piece2.base_record = 20;
  piece2.attributes = {ntfs_test::nonresident_data(encode_runs({{1, c2}}), 0, 0)};
  v.set_record(22, piece2);
  ntfs_test::RecordSpec foreign = piece2;  // names another base: not taken
  foreign.base_record = 19;
  v.set_record(23, foreign);
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  // One file only: the extension records must not be listed beside the base they serve.
  ASSERT_EQ(out->files.size(), 1u);
  const CatalogedFile& f = out->files[0];
  EXPECT_EQ(f.data_length_bytes, 8192u);
  ASSERT_EQ(f.extents.size(), 2u);
  EXPECT_EQ(f.extents[0].start_offset, static_cast<uint64_t>(c1) * 4096);
  EXPECT_EQ(f.extents[1].start_offset, static_cast<uint64_t>(c2) * 4096);
  EXPECT_TRUE(f.extractable);
}

// The bitmap is an aid, not a condition. When it is missing, too short or unreadable, the volume
// is still cataloged, but without any claim about whether clusters are allocated.
TEST(NtfsCatalog, BitmapRules) {
  struct Case {
    const char* what;
    std::function<void(ntfs_test::Volume&)> damage;
    bool available;
  };
  const Case cases[] = {
      {"sound", [](ntfs_test::Volume&) {}, true},
      {"short $Bitmap",
       [](ntfs_test::Volume& v) {
         // The volume has 256 clusters, one bit each, so it needs 32 bytes. The 16 bytes declared
         // here cover only 128 clusters, and a part of a bitmap is not used.
         v.set_record(6, ntfs_test::file_record("$Bitmap", 5,
                                                ntfs_test::nonresident_data(
                                                    encode_runs({{1, static_cast<int64_t>(v.bitmap_cluster)}}), 16, 16)));
       },
       false},
      {"resident $Bitmap", [](ntfs_test::Volume& v) {
         // Copies the full 32 bytes, 256 bits, out of the bitmap's cluster before the record is
         // rewritten to hold them itself. Where the bitmap is stored must make no difference.
         std::vector<uint8_t> bits(v.bytes.begin() + v.bitmap_cluster * 4096, v.bytes.begin() + v.bitmap_cluster * 4096 + 32);
         v.set_record(6, ntfs_test::file_record("$Bitmap", 5, ntfs_test::resident_data(bits)));
       },
       true},
      {"no record 6", [](ntfs_test::Volume& v) { std::fill_n(v.bytes.begin() + v.record_offset(6), 1024, 0); }, false},
      {"bitmap unreadable", [](ntfs_test::Volume&) {}, false},
  };
  for (const Case& c : cases) {
    auto v = small_volume();
    c.damage(v);
    MemorySource src(v.bytes);
    // A failing read is a property of the source and not of the image, so a damage function cannot
    // set it up; this case is recognised by its name instead.
    if (std::string(c.what) == "bitmap unreadable") src.failing_offset = v.bitmap_cluster * 4096;
    auto out = catalog(src);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(out->volume.allocation_bitmap_available, c.available) << c.what;
    const CatalogedFile* a = find_file(out->files, "/Clips/a.txt");
    ASSERT_TRUE(a) << c.what;
    // Without a bitmap the classification has to be absent. Any default value would pass for a
    // finding.
    EXPECT_EQ(a->allocation_classification.has_value(), c.available) << c.what;
  }
}

// Separates an NTFS volume that cannot be read, which is an error, from data that is no NTFS
// volume, which is a success with an empty result.
TEST(NtfsCatalog, VolumeErrorsAndNotNtfs) {
  struct Case {
    const char* what;
    std::function<void(ntfs_test::Volume&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"record 0 magic", [](ntfs_test::Volume& v) { v.bytes[v.mft_offset] = 'X'; }, "NTFS $MFT record 0 is unreadable"},
      {"record 0 fixups", [](ntfs_test::Volume& v) { v.bytes[v.mft_offset + 510] ^= 1; },
       "NTFS $MFT record 0 is unreadable"},
      {"record 0 without runs", [](ntfs_test::Volume& v) { v.set_record(0, ntfs_test::file_record("$MFT", 5, {})); },
       "NTFS $MFT has no data runs"},
      {"$MFT past the volume",
       [](ntfs_test::Volume& v) {
         // The run claims 300 clusters from cluster 4 on, but the volume has 256. A list with a
         // run past the end gives no extents, so the message is the same as for a record without
         // runs.
         v.set_record(0, ntfs_test::file_record("$MFT", 5,
                                                ntfs_test::nonresident_data(encode_runs({{300, 4}}), 65536, 65536)));
       },
       "NTFS $MFT has no data runs"},
  };
  for (const Case& c : cases) {
    auto v = small_volume();
    c.damage(v);
    MemorySource src(v.bytes);
    auto out = ntfs::catalog_volume(src, 0, "raw_volume_start", 1);
    ASSERT_FALSE(out) << c.what;
    EXPECT_EQ(out.error().text(), c.message) << c.what;
  }
  {
    // Through the assembly, where NTFS is the first cataloger tried: the error is a probe warning.
    ASSERT_EQ(file_catalog::foreign_catalogers().front().name, "NTFS");
    auto v = small_volume();
    v.bytes[v.mft_offset] = 'X';
    MemorySource src(v.bytes);
    // One cataloger's error must not fail the whole report: the call succeeds, lists no volume and
    // keeps the error's text as a warning.
    auto report = file_catalog::catalog_files(src, "card.img", 512);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->volumes.empty());
    EXPECT_EQ(report->partition_discovery.warnings,
              (std::vector<std::string>{"NTFS probe at byte 0 ignored: NTFS $MFT record 0 is unreadable"}));
  }
  auto v = small_volume();
  {
    ntfs::CatalogLimits limits;
    // The $MFT has 64 records of 1024 bytes, 65,536 in all, so this limit is one byte too small
    // for it.
    limits.mft_bytes = 64 * 1024 - 1;
    MemorySource src(v.bytes);
    auto out = ntfs::catalog_volume(src, 0, "raw_volume_start", 1, limits);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().text(), "NTFS $MFT exceeds the bounded parser limit");
  }
  {
    MemorySource src(v.bytes);
    // Byte 100 lies within record 0. The failure of the source itself must reach the caller, not
    // the message for a record that was read and found damaged.
    src.failing_offset = v.mft_offset + 100;
    auto out = ntfs::catalog_volume(src, 0, "raw_volume_start", 1);
    ASSERT_FALSE(out);
    EXPECT_NE(out.error().text().find("injected read failure"), std::string::npos);
  }
  {
    // Byte 3 begins the "NTFS" identifier in the boot sector. This block has to stay last, since
    // it changes the volume that the two blocks before it share.
    v.bytes[3] = 'X';
    MemorySource src(v.bytes);
    auto out = ntfs::catalog_volume(src, 0, "raw_volume_start", 1);
    ASSERT_TRUE(out);
    EXPECT_FALSE(*out);
  }
}

TEST(NtfsCatalog, RecordCountLimitOnASparseMft) {
  // An $MFT of 5,000,000 records described by its runs, of which only the first clusters
  // exist: the walk stops at the record bound without reading the rest.
  auto v = ntfs_test::make_volume(64, 32);
  // Offset 0x28 is the boot sector's count of sectors: 2,000,000 clusters of 8 sectors. The volume
  // must claim to be this large, or the 1,250,000-cluster run below would pass its end and be
  // refused before any record was read.
  exfat_test::put64(v.bytes, 0x28, 2'000'000ull * 8);  // the image holds only the first 64 clusters
  // 1,250,000 clusters of 4096 bytes are 5,120,000,000 bytes, exactly 5,000,000 records of 1024,
  // so run length and stated sizes agree.
  v.set_record(0, ntfs_test::file_record("$MFT", 5,
                                         ntfs_test::nonresident_data(encode_runs({{1'250'000, 4}}),
                                                                     5'000'000ull * 1024, 5'000'000ull * 1024)));
  v.set_record(16, ntfs_test::file_record("early.txt", 5, ntfs_test::resident_data({'e'})));
  // The bound of 20 stops the walk within the records that exist, just after early.txt in record
  // 16. The bound of 4,000,000 sends it far past the end of the image.
  for (const uint64_t bound : {uint64_t{4'000'000}, uint64_t{20}}) {
    ntfs::CatalogLimits limits;
    limits.records = bound;
    MemorySource src(v.bytes);
    auto out = catalog(src, limits);
    ASSERT_TRUE(out);
    ASSERT_FALSE(out->limits.empty());
    EXPECT_EQ(out->limits[0], "NTFS record count limit reached");
    ASSERT_TRUE(find_file(out->files, "/early.txt"));
    if (bound == 20) {
      EXPECT_EQ(out->limits.size(), 1u);
    } else {
      // Slots past the image's end are counted once, from the first one missing.
      ASSERT_EQ(out->limits.size(), 2u);
      // The image has 64 clusters of 4096 bytes, 262,144 in all, and the $MFT starts at cluster 4,
      // byte 16,384. That leaves (262,144 - 16,384) / 1024 = 240 slots present and 3,999,760 to be
      // reported as skipped.
      const uint64_t first_missing = v.bytes.size();
      // Finding the text at position 0 makes this a prefix test. The end of the message is the
      // source's own error text, which is left open.
      EXPECT_EQ(out->limits[1].rfind("NTFS $MFT partly unreadable: " +
                                         std::to_string(4'000'000 - (first_missing - v.mft_offset) / 1024) +
                                         " record slot(s) skipped, the first at byte " + std::to_string(first_missing) +
                                         ": ",
                                     0),
                0u)
          << out->limits[1];
    }
  }
}

TEST(NtfsCatalog, UnreadableSlotsAreSkipped) {
  auto v = small_volume();
  MemorySource src(v.bytes);
  // Byte 600 lies in the middle of the slot. The report must give the slot's start as the place of
  // the loss and still quote the exact byte that failed.
  src.failing_offset = v.record_offset(17) + 600;
  auto out = catalog(src);
  ASSERT_TRUE(out);
  EXPECT_FALSE(find_file(out->files, "/Clips/note.txt"));
  EXPECT_TRUE(find_file(out->files, "/Clips/a.txt"));  // the walk went on past it
  EXPECT_EQ(out->limits, (std::vector<std::string>{"NTFS $MFT partly unreadable: 1 record slot(s) skipped, the first at byte " +
                                                    std::to_string(v.record_offset(17)) +
                                                    ": injected read failure at offset " +
                                                    std::to_string(v.record_offset(17) + 600)}));

  ntfs::CatalogLimits limits;
  // A limit of one means the first unreadable slot ends the walk. It is record 17, so a.txt in
  // record 18 is never reached, and the stop is reported ahead of the summary of skipped slots.
  limits.unreadable_slots = 1;
  auto stopped = catalog(src, limits);
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(find_file(stopped->files, "/Clips/a.txt"));
  EXPECT_EQ(stopped->limits.size(), 2u);
  EXPECT_EQ(stopped->limits[0], "NTFS unreadable $MFT slot limit reached");
}

// Runs are charged to a budget for the whole volume in record order, so who comes first matters. A
// file whose runs fail is still listed, with the reason as its extent issue.
TEST(NtfsCatalog, RunBudgetAndRunFailures) {
  auto v = small_volume();
  // The header 0x11 announces one byte of length and one of cluster offset. The length is 1 and
  // 0xF0 is signed, -16; the first run counts from cluster 0, so it would start at -16. The final
  // 0 ends the list.
  v.set_record(19, ntfs_test::file_record("bad.bin", 16, ntfs_test::nonresident_data({0x11, 1, 0xF0, 0}, 10, 10)));
  // The first run takes cluster 255, the last of 256. The second asks for two from there, 255 and
  // 256, and the latter does not exist.
  v.set_record(21, ntfs_test::file_record("far.bin", 16, ntfs_test::nonresident_data(encode_runs({{1, 255}, {2, 255}}), 9000, 9000)));
  MemorySource src(v.bytes);
  ntfs::CatalogLimits limits;
  limits.runs = 3;  // $MFT, $Bitmap and a.txt take them all
  auto out = catalog(src, limits);
  ASSERT_TRUE(out);
  // A run list that is malformed is reported as such even with the budget used up; only the
  // well-formed one of far.bin is turned away for lack of budget.
  EXPECT_EQ(find_file(out->files, "/Clips/bad.bin")->extent_issue, "negative cluster number");
  EXPECT_EQ(find_file(out->files, "/Clips/far.bin")->extent_issue, "data run budget reached");
  EXPECT_TRUE(find_file(out->files, "/Clips/a.txt")->extractable);
  EXPECT_EQ(out->limits, (std::vector<std::string>{"NTFS data run budget reached"}));

  // The same volume with the default limits: far.bin now gets far enough to be refused for its
  // runs, and such failures of single files add nothing to the volume's list of limits.
  auto free = catalog(src);
  ASSERT_TRUE(free);
  // Its second run passes the volume's last cluster: no extents at all.
  EXPECT_EQ(find_file(free->files, "/Clips/far.bin")->extent_issue, "no data runs");
  EXPECT_TRUE(free->limits.empty());
}

// The reader accepts exactly the range the catalog gave out. Anything else is either an error,
// when it points into a record but not at its value, or an empty answer, when it cannot be a
// resident value at all.
TEST(NtfsCatalog, ResidentValueReaderRefusals) {
  auto v = small_volume();
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  const auto e = find_file(out->files, "/Clips/note.txt")->extents.at(0);
  auto reader = ntfs::ResidentValueReader::open(src, 0);
  ASSERT_TRUE(reader);
  EXPECT_EQ(**reader->value(src, e.start_offset, e.end_offset_exclusive), (std::vector<uint8_t>{'h', 'i', '\n'}));
  // Inside a slot but not the value: refused with the id's message.
  auto wrong = reader->value(src, e.start_offset + 1, e.end_offset_exclusive);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().messages.at(0),
            "resident NTFS value at byte " + std::to_string(e.start_offset + 1) + " cannot be read from its repaired record");
  // The reader was opened before the failure was set, so this shows that a value is read from the
  // source when asked for and that a failing read is an error, not an empty answer.
  src.failing_offset = e.start_offset;
  EXPECT_FALSE(reader->value(src, e.start_offset, e.end_offset_exclusive));
  // A range across two slots, or outside the $MFT, is not a resident value.
  src.failing_offset.reset();
  // The first range starts 1000 bytes into a 1024-byte slot and runs for 100, so it ends 76 bytes
  // into the next one. The second begins at a.txt's data cluster, outside the $MFT.
  for (const uint64_t start : {v.record_offset(17) + 1000, (v.next_free_cluster - 1) * 4096}) {
    auto other = reader->value(src, start, start + 100);
    ASSERT_TRUE(other);
    EXPECT_FALSE(*other);
  }
}

// Flattens each skipped entry to "offset what: why", so that a test can compare place, subject and
// reason in order with a single list.
std::vector<std::string> skips_of(const ForeignVolumeCatalog& out) {
  std::vector<std::string> texts;
  for (const auto& s : out.skipped.kept) texts.push_back(std::to_string(s.offset_bytes) + " " + s.what + ": " + s.why);
  return texts;
}

// Slots that give no record are named once per run of alike slots, with the first slot's
// offset; slots past the $MFT's initialized part never held a record and are no loss.
TEST(NtfsCatalog, UnusableSlotsAreNamedRunByRun) {
  auto v = small_volume();  // records 0, 5, 6 and 16 to 18 are written, the rest zero
  // Filled with a byte other than zero so that records 8 and 9 count as lacking a signature, a
  // different reason from the zeroed slots beside them.
  std::fill_n(v.bytes.begin() + v.record_offset(8), 1024, 0x5A);
  std::fill_n(v.bytes.begin() + v.record_offset(9), 1024, 0x5A);
  v.set_record(10, ntfs_test::file_record("torn.txt", 5, ntfs_test::resident_data({'t'})));
  // Must follow set_record, which writes a sound record over the slot. Bytes 510 and 511 end the
  // first sector and have to match the update sequence number, so one flipped bit fails the check.
  v.bytes[v.record_offset(10) + 510] ^= 1;
  // The $MFT's 64 slots, of which the first 40 were ever written.
  v.set_record(0, ntfs_test::file_record(
                      "$MFT", 5, ntfs_test::nonresident_data(encode_runs({{16, 4}}), 65536, 40 * 1024)));
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  const auto at = [&](uint64_t n) { return std::to_string(v.record_offset(n)) + " "; };
  const std::string lost = "; whatever it held is not listed";
  // A run ends at a usable record or where the reason changes. Record 7 is zeroed and touches
  // record 8, yet the two are separate entries. The last run stops at 39: slots 40 to 63 are
  // zeroed too but lie past the initialized part.
  EXPECT_EQ(skips_of(*out), (std::vector<std::string>{
                                at(1) + "MFT records 1 to 4: zeroed" + lost,
                                at(7) + "MFT record 7: zeroed" + lost,
                                at(8) + "MFT records 8 to 9: no FILE signature" + lost,
                                at(10) + "MFT record 10: fails its update sequence check" + lost,
                                at(11) + "MFT records 11 to 15: zeroed" + lost,
                                at(19) + "MFT records 19 to 39: zeroed" + lost,
                            }));
  // The total counts runs, not slots: these six entries stand for 34 lost slots.
  EXPECT_EQ(out->skipped.total, 6u);

  // A read failure is a run of its own, with the first failure's text.
  src.failing_offset = v.record_offset(17) + 600;
  auto failing = catalog(src);
  ASSERT_TRUE(failing);
  // The five runs before record 17 are unchanged, so the failed read is the sixth entry, index 5,
  // ahead of the run from 19 to 39.
  EXPECT_EQ(skips_of(*failing)[5], at(17) + "MFT record 17: cannot be read (injected read failure at offset " +
                                       std::to_string(v.record_offset(17) + 600) + ")" + lost);
}

// Where a file's folder is: a deleted file whose folder's record was freed and reused since, or
// any file whose "folder" is a file, is an orphan; a folder deleted since (its sequence number
// raised once) is still the deleted file's folder.
TEST(NtfsCatalog, ParentReferencesNameTheFolderTheyWereMadeIn) {
  // A file reference is 64 bits wide: the record number in the low 48 and the sequence number in
  // the high 16. Multiplying by this moves a sequence number into place, so 20 | 1 * kSeq means
  // record 20 in its first use.
  constexpr uint64_t kSeq = uint64_t{1} << 48;
  auto v = small_volume();
  // These helpers set the record's own sequence number apart from the one inside its parent
  // reference. The cases below turn on how the two compare.
  auto dir = [](std::string name, uint64_t parent, bool in_use, uint16_t sequence) {
    auto spec = ntfs_test::directory_record(std::move(name), parent, in_use);
    spec.sequence = sequence;
    return spec;
  };
  auto file = [](std::string name, uint64_t parent, bool in_use, uint16_t sequence = 1) {
    auto spec = ntfs_test::file_record(std::move(name), parent, ntfs_test::resident_data({'x'}), in_use);
    spec.sequence = sequence;
    return spec;
  };
  // Record 20 was the folder "shots" (sequence 1), freed (2) and reused for a file (still 2).
  v.set_record(20, file("late.bin", 5 | 5 * kSeq, true, 2));
  // The reference asks for sequence 1 and record 20 is now at 2. One step could mean a folder that
  // was merely deleted, but the record now describes a file, so the folder is gone.
  v.set_record(21, file("shot_1.bin", 20 | 1 * kSeq, false, 2));
  v.set_record(22, dir("old", 20 | 1 * kSeq, false, 2));         // a folder that was inside shots
  // Record 22 is a deleted folder at sequence 2 and the reference says 1, one raise apart, so it
  // is accepted. The path then takes on the folder's own lost place:
  // "/$Orphan/old/inside_old.bin".
  v.set_record(23, file("inside_old.bin", 22 | 1 * kSeq, false));  // and a file in that folder
  // Record 24: the folder "gone", deleted once (sequence 1 to 2).
  v.set_record(24, dir("gone", 5 | 5 * kSeq, false, 2));
  v.set_record(25, file("lost.bin", 24 | 1 * kSeq, false));
  // The folder now has sequence 2, so a deleted child may name 2 or the 1 before it. 0xFFFF is
  // neither, and the file becomes an orphan although record 24 still describes a folder.
  v.set_record(26, file("older.bin", 24 | 0xFFFF * kSeq, false));  // made in an older use of 24
  // The sequence number matches here, so only the rule that a file cannot be a folder makes this
  // an orphan.
  v.set_record(27, file("in_a_file.bin", 20 | 2 * kSeq, true));    // an active file "inside" a file
  v.set_record(28, file("active.bin", 24 | 1 * kSeq, true));       // active: its reference is not doubted
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  std::vector<std::string> files, dirs;
  for (const auto& f : out->files) files.push_back(path_of(f));
  for (const auto& d : out->directories) dirs.push_back(d.path);
  EXPECT_EQ(dirs, (std::vector<std::string>{"/", "/Clips", "/$Orphan/old", "/gone"}));
  EXPECT_EQ(files, (std::vector<std::string>{"/Clips/note.txt", "/Clips/a.txt", "/late.bin", "/$Orphan/shot_1.bin",
                                             "/$Orphan/old/inside_old.bin", "/gone/lost.bin", "/$Orphan/older.bin",
                                             "/$Orphan/in_a_file.bin", "/gone/active.bin"}));
  const CatalogedFile* shot = find_file(out->files, "/$Orphan/shot_1.bin");
  EXPECT_TRUE(shot->inside_deleted_directory);
  EXPECT_TRUE(shot->hypothesis_only);
  EXPECT_TRUE(find_file(out->files, "/gone/lost.bin")->inside_deleted_directory);
}

// Records naming each other as base records are both read as the base records they are, and
// a name with a bad unit keeps its file: each is marked, and named among what was skipped.
TEST(NtfsCatalog, CrossLinkedBaseRecordsAndBadNameUnitsAreListedAndMarked) {
  auto v = small_volume();
  auto a = ntfs_test::file_record("a.mov", 16, ntfs_test::resident_data({'a'}));
  // Records 20 and 21 now name each other, and record 22 names itself. If each were taken for an
  // extension of the other, no base record would be left and the files would vanish from the
  // listing.
  a.base_record = 21;
  auto b = ntfs_test::file_record("b.mov", 16, ntfs_test::resident_data({'b'}));
  b.base_record = 20;
  auto self = ntfs_test::file_record("self.mov", 16, ntfs_test::resident_data({'s'}));
  self.base_record = 22;
  v.set_record(20, a);
  v.set_record(21, b);
  v.set_record(22, self);
  // The name holds a zero unit, which comes out as the replacement character U+FFFD. The second
  // flag is false here and true for record 24, which makes that one a folder.
  v.set_record(23, {true, false, 0, 0, {ntfs_test::standard_information(0, 0),
                                       ntfs_test::file_name_units(16, {'c', 0, 'd'}),
                                       ntfs_test::resident_data({'c'})}});
  // 0xDC01 is the second half of a surrogate pair with no first half before it, so it has no
  // character of its own and is replaced as well.
  v.set_record(24, {true, true, 0, 0, {ntfs_test::file_name_units(5, {0xDC01, 'e'})}});
  MemorySource src(v.bytes);
  auto out = catalog(src);
  ASSERT_TRUE(out);
  const std::string base = ", which is no base record of it; read as a base record";
  const std::string bad = std::string(utf16_names::kNameUnitsReplaced);
  struct Expect {
    const char* path;
    std::string damage;
  };
  for (const Expect& e : {Expect{"/Clips/a.mov", "its base-record field names record 21" + base},
                          Expect{"/Clips/b.mov", "its base-record field names record 20" + base},
                          Expect{"/Clips/self.mov", "its base-record field names record 22" + base},
                          Expect{"/Clips/c\xEF\xBF\xBD" "d", bad}}) {
    const CatalogedFile* f = find_file(out->files, e.path);
    ASSERT_TRUE(f) << e.path;
    EXPECT_EQ(f->damage, e.damage) << e.path;
    EXPECT_EQ(f->extents.size(), 1u) << e.path;
  }
  ASSERT_EQ(out->directories.size(), 3u);
  // The text is split after \xBD because a hex escape takes in every hex digit that follows, and
  // "e" is one. The same holds for the "d" in the path above.
  EXPECT_EQ(out->directories[2].path, "/\xEF\xBF\xBD" "e");
  // Folders carry the mark in read_issue, files in damage; the wording is the same.
  EXPECT_EQ(out->directories[2].read_issue, bad);
  std::vector<std::string> named;
  // "record 2" picks out records 20 to 24. The runs of zeroed slots read "records ..." with an s,
  // so they do not match.
  for (const auto& s : out->skipped.kept)
    if (s.what.find("record 2") != std::string::npos) named.push_back(s.what + ": " + s.why);
  EXPECT_EQ(named, (std::vector<std::string>{"MFT record 20: its base-record field names record 21" + base,
                                             "MFT record 21: its base-record field names record 20" + base,
                                             "MFT record 22: its base-record field names record 22" + base,
                                             "MFT record 23 name: " + bad, "MFT record 24 name: " + bad}));
  for (const auto& s : out->skipped.kept) EXPECT_EQ(s.filesystem, "NTFS");
}

// $MFTMirr's copy of record 0 gives the $MFT's place when record 0 itself is gone; without a
// mirror, or with a mirror as broken, the volume cannot be read.
TEST(NtfsCatalog, RecordZeroFromItsMirror) {
  struct Case {
    const char* what;
    bool mirror_sound;
    bool has_mirror;
  };
  for (const Case& c : {Case{"mirror sound", true, true}, Case{"mirror broken", false, true},
                        Case{"no mirror", true, false}}) {
    SCOPED_TRACE(c.what);
    auto v = small_volume();
    // Saves record 0 while it is still sound; it is wiped further down, after the copy has been
    // placed in a cluster of its own.
    const std::vector<uint8_t> record0(v.bytes.begin() + v.mft_offset, v.bytes.begin() + v.mft_offset + 1024);
    const uint64_t mirror = v.add_data(record0);
    // Offset 0x38 of the boot sector holds the cluster of $MFTMirr. In the case without a mirror
    // the copy is on the volume all the same, but nothing points to it, so it must not be found.
    if (c.has_mirror) exfat_test::put64(v.bytes, 0x38, mirror);
    // Breaks the copy in the same way as a torn record, at the end of its first sector: the copy
    // has to pass the same checks as the original.
    if (!c.mirror_sound) v.bytes[mirror * 4096 + 510] ^= 1;
    std::fill_n(v.bytes.begin() + v.mft_offset, 1024, 0);
    MemorySource src(v.bytes);
    auto out = ntfs::catalog_volume(src, 0, "raw_volume_start", 1);
    if (!c.mirror_sound || !c.has_mirror) {
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error().text(), "NTFS $MFT record 0 is unreadable");
      continue;
    }
    ASSERT_TRUE(out) << out.error().text();
    ASSERT_TRUE(*out);
    EXPECT_TRUE(find_file((*out)->files, "/Clips/a.txt"));
    std::vector<std::string> named;
    // The leading space and the singular keep this to record 0 itself; runs such as "MFT records 1
    // to 4" do not match.
    for (const std::string& skip : skips_of(**out))
      if (skip.find(" MFT record 0") != std::string::npos) named.push_back(skip);
    // Named once: where the volume was opened, not again as a lost slot of the walk.
    EXPECT_EQ(named, (std::vector<std::string>{std::to_string(v.mft_offset) +
                                                 " MFT record 0: it fails its checks; its copy in $MFTMirr at byte " +
                                                 std::to_string(mirror * 4096) + " was read instead"}));
  }
}

// The copy of the boot sector in the sector after the volume stands in for a boot sector that
// fails its checks or points at no $MFT, but only where its own size fields put it.
TEST(NtfsCatalog, BootSectorCopyStandsInOnlyWhereItPointsBackToItself) {
  struct Case {
    const char* what;
    uint64_t volume_offset;
    std::function<void(std::vector<uint8_t>&, uint64_t)> damage;
    std::optional<std::string> skip;  // none: no volume found
  };
  // The volume has 256 clusters of 4096 bytes, so the sector after it starts at byte 1,048,576,
  // counted from the start of the volume.
  const uint64_t copy_at = 256 * 4096;  // of the volume
  const std::string used = "; its copy at byte ";
  // The skip text has three meanings: absent when no volume may be found, empty when the volume
  // opens from its own boot sector, and otherwise the reason recorded for using the copy. Offsets
  // in that text count from the start of the image, hence the 8192 added in one case.
  const std::vector<Case> cases = {
      {"sound", 0, [](std::vector<uint8_t>&, uint64_t) {}, ""},
      {"zeroed boot sector", 0, [](std::vector<uint8_t>& b, uint64_t at) { std::fill_n(b.begin() + at, 512, 0); },
       "it fails its checks" + used + std::to_string(copy_at) + " was read instead"},
      {"zeroed, the volume at byte 8192 of its image", 8192,
       [](std::vector<uint8_t>& b, uint64_t at) { std::fill_n(b.begin() + at, 512, 0); },
       "it fails its checks" + used + std::to_string(8192 + copy_at) + " was read instead"},
      {"$MFT cluster pointing at the bitmap", 0, [](std::vector<uint8_t>& b, uint64_t at) { b[at + 0x30] = 20; },
       "it names no readable $MFT (NTFS $MFT record 0 is unreadable)" + used + std::to_string(copy_at) +
           " was read instead"},
      {"copy pointing elsewhere", 0,
       [](std::vector<uint8_t>& b, uint64_t at) {
         std::fill_n(b.begin() + at, 512, 0);
         // The copy is the last 512 bytes of the image. Adding 8 to its sector count makes the
         // volume one cluster larger, so by its own fields the copy belongs 4096 bytes further on,
         // and it is refused.
         b[b.size() - 512 + 0x28] += 8;
       },
       std::nullopt},
      {"no copy", 0, [](std::vector<uint8_t>& b, uint64_t at) {
         std::fill_n(b.begin() + at, 512, 0);
         // With both sectors wiped nothing identifies the volume, so the expected outcome is an
         // empty result and not an error.
         std::fill_n(b.end() - 512, 512, 0);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = small_volume();
    // Adds the copy behind the last cluster. It has to be there before the image is put together,
    // since the damage functions find it by counting back from the image's end.
    v.add_boot_copy();
    // Zero bytes in front shift the whole volume, which shows whether offsets are taken from the
    // volume's start or from the image's.
    std::vector<uint8_t> image(c.volume_offset, 0);
    image.insert(image.end(), v.bytes.begin(), v.bytes.end());
    c.damage(image, c.volume_offset);
    MemorySource src(image);
    auto out = ntfs::catalog_volume(src, c.volume_offset, "raw_volume_start", 1);
    ASSERT_TRUE(out) << out.error().text();
    ASSERT_EQ(out->has_value(), c.skip.has_value());
    if (!c.skip) continue;
    EXPECT_TRUE(find_file((*out)->files, "/Clips/a.txt"));
    std::vector<std::string> boot;
    for (const auto& s : (*out)->skipped.kept)
      if (s.what == "boot sector") boot.push_back(std::to_string(s.offset_bytes) + ": " + s.why);
    EXPECT_EQ(boot, c.skip->empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{std::to_string(c.volume_offset) + ": " + *c.skip});
    // Extraction reads resident values through the same copy.
    auto reader = ntfs::ResidentValueReader::open(src, c.volume_offset);
    EXPECT_TRUE(reader) << reader.error().text();
  }
}

}  // namespace ntfs_catalog_cases
}  // namespace
