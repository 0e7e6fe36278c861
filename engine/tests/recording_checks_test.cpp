// The recording checks of a catalog where the recordings lie: which files are checked, the
// state each container gets, the rebuild estimates, the references that lend themselves to the
// H.26x and MXF passes, and the count and budget limits with their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/catalog/assembly.h"
#include "engine/catalog/recording_checks.h"
#include "support/exfat_image_builder.h"
#include "support/crm_builder.h"
#include "support/data_file.h"
#include "support/gz_fixture.h"
#include "support/media_probe.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/nev_builder.h"
#include "support/r3d_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace recording_checks_cases {

namespace mb = movie_builder;
using file_catalog::CatalogedFile;
using file_catalog::RecordingCheck;
using file_catalog::RecordingCheckBounds;
using file_catalog::RecordingState;
using test_support::MemorySource;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

Bytes cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

// Files laid one after another on 4 KiB boundaries, each a catalogued, extractable video
// whose signature matched.
struct Card {
  Bytes bytes;
  std::vector<CatalogedFile> files;

  CatalogedFile& add(const std::string& name, const Bytes& content) {
    bytes.resize((bytes.size() + 4095) / 4096 * 4096, 0);
    CatalogedFile f;
    f.file_id = files.size();
    f.file_name = name;
    f.extension = name.substr(name.rfind('.') + 1);
    f.category = file_catalog::FileCategory::video;
    f.signature_status = file_catalog::SignatureStatus::matches;
    f.extractable = true;
    f.data_length_bytes = f.valid_data_length_bytes = content.size();
    f.extents = {{bytes.size(), bytes.size() + content.size()}};
    bytes.insert(bytes.end(), content.begin(), content.end());
    files.push_back(f);
    return files.back();
  }

  Texts check(const RecordingCheckBounds& bounds = {}) {
    MemorySource source(bytes);
    Texts limits;
    file_catalog::check_recordings_within(source, files, limits, bounds);
    return limits;
  }
  const std::optional<RecordingCheck>& of(const std::string& name) const {
    for (const auto& f : files)
      if (f.file_name == name) return f.recording_check;
    throw std::runtime_error("no file " + name);
  }
};

// The recording check of the catalogued file `name`.
template <typename Catalog>
std::optional<RecordingCheck> check_in(const Catalog& catalog, const std::string& name) {
  for (const auto& f : catalog.files)
    if (f.file_name == name) return f.recording_check;
  ADD_FAILURE() << "no file " << name;
  return std::nullopt;
}

// Where the movie's last top-level atom begins.
size_t last_atom(const Bytes& movie) {
  size_t at = 0, last = 0;
  while (at + 8 <= movie.size()) {
    const size_t size = size_t{movie[at]} << 24 | size_t{movie[at + 1]} << 16 | size_t{movie[at + 2]} << 8 | movie[at + 3];
    if (size < 8) break;
    last = at;
    at += size;
  }
  return last;
}

TEST(RecordingChecks, QuickTimeFamilyStatesAndEstimates) {
  const Bytes avc = load_gz_fixture("video/avc_main.mov.gz");
  const Bytes prores = test_support::read_data_file("carve/prores_hq.mov");
  ASSERT_FALSE(prores.empty());
  // The H.264 movie begins with its index (ftyp 20, moov 811, wide, mdat): the copy whose index
  // was written last and cut keeps ftyp, wide and mdat and the moov's first 40 bytes. The ProRes
  // movie ends with its index; cutting before it loses the end of the media too.
  ASSERT_EQ(std::string(avc.begin() + 24, avc.begin() + 28), "moov");
  const size_t after_moov = avc.size() - 831;
  Bytes index_cut(20 + after_moov + 40);
  std::copy_n(avc.begin(), 20, index_cut.begin());
  std::copy_n(avc.begin() + 831, after_moov, index_cut.begin() + 20);
  std::copy_n(avc.begin() + 20, 40, index_cut.begin() + 20 + after_moov);
  const size_t prores_moov = last_atom(prores);

  mb::BrawMovieSpec braw;
  for (int k = 0; k < 13; ++k) braw.frame_bytes.push_back(Bytes(70'000, static_cast<uint8_t>(k + 1)));
  braw.edit_video_track = [](mb::TrackSpec& video, const mb::Movie& layout) {
    video.tables = mb::chunk_tables({.chunk_offsets = {layout.sample_offsets[0], layout.sample_offsets[1],
                                                       layout.sample_offsets[2]},
                                     .samples_per_chunk = {1, 1, 1},
                                     .sample_sizes = {70'000, 70'000, 70'000}});
  };

  Card card;
  card.add("healthy.mov", avc);
  card.add("moov_cut.mov", index_cut);
  card.add("prores_cut.mov", cut(prores, prores_moov - 100));
  card.add("tail.braw", mb::braw_movie(braw).bytes);
  EXPECT_EQ(card.check(), Texts{});

  const auto& healthy = card.of("healthy.mov");
  ASSERT_TRUE(healthy);
  EXPECT_EQ(healthy->state, RecordingState::complete);
  EXPECT_EQ(healthy->reason, std::nullopt);
  EXPECT_GT(healthy->indexed_video_samples.value_or(0), 0u);
  EXPECT_GT(healthy->video_duration_ms.value_or(0), 0u);
  EXPECT_EQ(healthy->rebuildable_kind, std::nullopt);

  // The index is gone; the healthy movie lends its parameter sets to find the pictures again.
  const auto& moov_cut = card.of("moov_cut.mov");
  ASSERT_TRUE(moov_cut);
  EXPECT_EQ(moov_cut->state, RecordingState::damaged);
  EXPECT_EQ(moov_cut->reason, std::optional<std::string>("container_truncated"));
  EXPECT_EQ(moov_cut->rebuildable_kind, std::optional<std::string>("h264"));
  EXPECT_GE(moov_cut->rebuildable_frames.value_or(0), 2u);
  EXPECT_LE(moov_cut->rebuildable_frames.value_or(0), *healthy->indexed_video_samples);
  EXPECT_TRUE(moov_cut->rebuildable_duration_ms);

  const auto& prores_cut = card.of("prores_cut.mov");
  ASSERT_TRUE(prores_cut);
  EXPECT_EQ(prores_cut->state, RecordingState::damaged);
  EXPECT_EQ(prores_cut->rebuildable_kind, std::optional<std::string>("prores"));
  EXPECT_GT(prores_cut->rebuildable_frames.value_or(0), 0u);

  const auto& tail = card.of("tail.braw");
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->state, RecordingState::index_partial);
  EXPECT_EQ(tail->reason, std::optional<std::string>("media_partially_indexed"));
  EXPECT_EQ(tail->indexed_video_samples, 3u);
  EXPECT_EQ(tail->unindexed_media_bytes, 700'000u);
  EXPECT_EQ(tail->rebuildable_frames, std::nullopt);  // a BRAW recording gets no estimate
  EXPECT_EQ(tail->rebuildable_kind, std::nullopt);
}

TEST(RecordingChecks, SelectionLeavesOtherFilesAlone) {
  const Bytes avc = load_gz_fixture("video/avc_main.mov.gz");
  Card card;
  card.add("checked.mov", avc);
  card.add("two_extents.mov", avc).extents = {{0, 4096}, {8192, 8192 + avc.size() - 4096}};
  card.add("mismatch.mov", avc).signature_status = file_catalog::SignatureStatus::mismatch;
  card.add("closed.mov", avc).extractable = false;
  card.add("image.mov", avc).category = file_catalog::FileCategory::image;
  card.add("other.mkv", avc);
  card.add("longer_than_extent.mov", avc).valid_data_length_bytes = avc.size() + 1;
  card.add("empty.mov", Bytes{}).extents = {{0, 0}};
  card.add("outside.mov", avc).extents = {{card.bytes.size() + 4096, card.bytes.size() + 4096 + avc.size()}};
  EXPECT_EQ(card.check(), Texts{});
  for (const auto& f : card.files) EXPECT_EQ(f.recording_check.has_value(), f.file_name == "checked.mov") << f.file_name;
}

TEST(RecordingChecks, R3dChunksWalkedToTheirEnd) {
  namespace r3d = test_support::r3d;
  const Bytes first = r3d::red1_first_chunk({});
  const std::vector<Bytes> chunks = {r3d::redv({}), r3d::redv({.number = 1}), r3d::redv({.number = 2})};
  const auto closed = r3d::red1_recording(first, chunks, true);
  const auto open = r3d::red1_recording(first, chunks, false);
  Card card;
  card.add("closed.r3d", closed.bytes);
  card.add("cut.r3d", cut(open.bytes, open.bytes.size() - 100));
  card.add("short.r3d", Bytes{0, 0, 0});
  card.add("not_red.r3d", Bytes(64, 'x'));
  EXPECT_EQ(card.check(), Texts{});
  EXPECT_EQ(card.of("closed.r3d"), RecordingCheck{});
  const auto& c = card.of("cut.r3d");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->state, RecordingState::damaged);
  EXPECT_EQ(c->reason, std::optional<std::string>("container_not_closed"));
  EXPECT_EQ(c->rebuildable_kind, std::optional<std::string>("r3d"));
  EXPECT_EQ(c->rebuildable_frames, 2u);  // the third frame is cut
  EXPECT_EQ(card.of("short.r3d"), std::nullopt);
  EXPECT_EQ(card.of("not_red.r3d"), std::nullopt);
}

TEST(RecordingChecks, MxfClosedByItsFooterAndSurveyedWhenCut) {
  const Bytes h264 = load_gz_fixture("mxf/h264.mxf.gz");
  const Bytes mpeg2 = load_gz_fixture("mxf/m2_sd.mxf.gz");
  Card card;
  card.add("h264.mxf", h264);
  card.add("h264_cut.mxf", cut(h264, h264.size() * 3 / 4));
  card.add("m2.mxf", mpeg2);
  card.add("m2_cut.mxf", cut(mpeg2, mpeg2.size() * 3 / 4));
  card.add("noise.mxf", Bytes(5000, 0x33));
  EXPECT_EQ(card.check(), Texts{});
  EXPECT_EQ(card.of("h264.mxf"), RecordingCheck{});
  EXPECT_EQ(card.of("m2.mxf"), RecordingCheck{});
  EXPECT_EQ(card.of("noise.mxf"), std::nullopt);

  // The closed H.264 recording lends its description; its cut copy matches it.
  const auto& h = card.of("h264_cut.mxf");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->state, RecordingState::damaged);
  EXPECT_EQ(h->reason, std::optional<std::string>("container_not_closed"));
  EXPECT_EQ(h->rebuildable_kind, std::optional<std::string>("h264"));
  EXPECT_GT(h->rebuildable_frames.value_or(0), 5u);
  EXPECT_TRUE(h->rebuildable_duration_ms);

  // No reference lends MPEG-2 pictures: the state without an estimate.
  EXPECT_EQ(card.of("m2_cut.mxf"),
            (RecordingCheck{RecordingState::damaged, "container_not_closed"}));
}

TEST(RecordingChecks, CameraRawSurveysOfCutRecordings) {
  crm_builder::Recording crm = crm_builder::build({});
  nev_builder::Recording nev = nev_builder::build({});
  Card card;
  card.add("A001.crm", cut(crm.bytes, crm.frames.at(5).position + 10));
  card.add("A001.nev", cut(nev.bytes, nev.frames.at(3).position + 10));
  EXPECT_EQ(card.check(), Texts{});
  const auto& c = card.of("A001.crm");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->state, RecordingState::damaged);
  EXPECT_EQ(c->rebuildable_kind, std::optional<std::string>("crm"));
  EXPECT_GT(c->rebuildable_frames.value_or(0), 0u);
  EXPECT_TRUE(c->rebuildable_duration_ms);
  const auto& n = card.of("A001.nev");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->state, RecordingState::damaged);
  EXPECT_EQ(n->rebuildable_kind, std::optional<std::string>("nev"));
  EXPECT_GT(n->rebuildable_frames.value_or(0), 0u);
}

TEST(RecordingChecks, CountAndBudgetLimitsAreListedOnce) {
  const Bytes avc = load_gz_fixture("video/avc_main.mov.gz");
  Card card;
  for (int k = 0; k < 5; ++k) card.add("clip" + std::to_string(k) + ".mov", avc);

  Card counted = card;
  EXPECT_EQ(counted.check({.files = 3}), Texts{"recording check limit reached"});
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(counted.files[k].recording_check.has_value(), k < 3) << k;

  Card timed = card;
  EXPECT_EQ(timed.check({.time = std::chrono::nanoseconds(0)}), Texts{"recording check read or time budget reached"});
  for (const auto& f : timed.files) EXPECT_FALSE(f.recording_check);

  // The read budget is looked at before each file: the first one always gets its check.
  Card read = card;
  EXPECT_EQ(read.check({.check_bytes = 1}), Texts{"recording check read or time budget reached"});
  EXPECT_TRUE(read.files[0].recording_check);
  EXPECT_FALSE(read.files[1].recording_check);
}

// A card of many small recordings close together: their checks share reads, and damage in the
// gaps between them, which a shared read meets, costs no file its check.
TEST(RecordingChecks, SmallRecordingsCloseTogetherShareReads) {
  const Bytes avc = load_gz_fixture("video/avc_main.mov.gz");
  Card card;
  for (int k = 0; k < 64; ++k) card.add("tiny" + std::to_string(k) + ".mov", cut(avc, 60));
  card.add("healthy.mov", avc);

  Card sound = card;
  MemorySource whole(sound.bytes);
  Texts limits;
  file_catalog::check_recordings_within(whole, sound.files, limits, {});
  EXPECT_EQ(limits, Texts{});
  for (const auto& f : sound.files) ASSERT_TRUE(f.recording_check) << f.file_name;
  EXPECT_EQ(sound.of("tiny0.mov")->state, RecordingState::damaged);
  EXPECT_EQ(sound.of("healthy.mov")->state, RecordingState::complete);
  EXPECT_LT(whole.reads, sound.files.size());

  // Unreadable bytes just past the first recording and in the gap before the healthy one.
  for (const uint64_t bad : {card.files[0].extents[0].end_offset_exclusive + 10,
                             card.files.back().extents[0].start_offset - 1}) {
    Card damaged = card;
    MemorySource source(damaged.bytes);
    source.failing_offset = bad;
    Texts damaged_limits;
    file_catalog::check_recordings_within(source, damaged.files, damaged_limits, {});
    EXPECT_EQ(damaged_limits, Texts{});
    for (size_t k = 0; k < card.files.size(); ++k)
      EXPECT_EQ(damaged.files[k].recording_check, sound.files[k].recording_check) << bad << " " << k;
  }
}

TEST(RecordingChecks, HostileContainersCostNoMoreThanTheirBudgets) {
  // A moov of zero-sized atoms, an mdat claiming 2^64 - 1 bytes, a sample table of billions.
  Bytes loops = mb::atom("ftyp", Bytes(8, 0));
  for (int k = 0; k < 2000; ++k) {
    const Bytes zero = mb::atom("free", {}, 8);
    loops.insert(loops.end(), zero.begin(), zero.end());
  }
  const Bytes huge = mb::join({mb::atom("ftyp", Bytes(8, 0)), mb::atom64("mdat", Bytes(64, 1), UINT64_MAX)});
  mb::TrackSpec billions;
  billions.tables = mb::chunk_tables({.chunk_offsets = {0}, .samples_per_chunk = {1}, .constant_size = 10});
  billions.tables[1] = mb::stsz(10, 3'000'000'000u);
  const Bytes tables = mb::join({mb::atom("ftyp", Bytes(8, 0)), mb::movie_atom({mb::track(billions)}),
                                 mb::atom("mdat", Bytes(64, 1))});
  Card card;
  card.add("loops.mp4", loops);
  card.add("huge.mp4", huge);
  card.add("tables.mp4", tables);
  EXPECT_EQ(card.check(), Texts{});
  for (const auto& f : card.files) ASSERT_TRUE(f.recording_check) << f.file_name;
  EXPECT_EQ(card.of("loops.mp4")->state, RecordingState::damaged);
  EXPECT_EQ(card.of("huge.mp4")->reason, std::optional<std::string>("container_truncated"));
}

// The whole catalog of an exFAT card: the checks run after the walk, on the files where they
// lie, and the catalog's counts take them up.
TEST(RecordingChecks, CatalogOfACardChecksItsRecordings) {
  const Bytes mp4 = load_gz_fixture("lost_index/avc_aac.mp4.gz");
  const size_t moov = last_atom(mp4);
  ASSERT_EQ(std::string(mp4.begin() + moov + 4, mp4.begin() + moov + 8), "moov");
  const Bytes prores = test_support::read_data_file("carve/prores_hq.mov");
  const Bytes mxf = load_gz_fixture("mxf/h264.mxf.gz");
  namespace r3d = test_support::r3d;
  const std::vector<Bytes> chunks = {r3d::redv({}), r3d::redv({.number = 1}), r3d::redv({.number = 2})};
  const Bytes red = r3d::red1_recording(r3d::red1_first_chunk({}), chunks, true).bytes;
  const Bytes red_open = r3d::red1_recording(r3d::red1_first_chunk({}), chunks, false).bytes;

  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = 8192;  // 4 MiB in 4 KiB clusters
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int clips = tree.folder(-1, u"CLIPS");
  // Each file lies contiguously (no FAT chain); its bytes are written once the clusters are laid.
  std::vector<std::pair<int, Bytes>> contents;
  const auto put = [&](std::u16string name, const Bytes& bytes) {
    contents.emplace_back(tree.file(clips, name, bytes.size()), bytes);
  };
  put(u"C0001.MP4", mp4);
  put(u"C0002.MP4", cut(mp4, moov + 100));
  put(u"C0003.MP4", [&] { Bytes b = mp4; b.resize(b.size() + 4'194'304 / 4, 0); return b; }());
  put(u"P0001.MOV", cut(prores, last_atom(prores) - 100));
  put(u"A001.R3D", red);
  put(u"A002.R3D", cut(red_open, red_open.size() - 100));
  put(u"M0001.MXF", mxf);
  put(u"M0002.MXF", cut(mxf, mxf.size() * 3 / 4));
  tree.layout();
  for (const auto& [node, bytes] : contents) {
    const uint64_t at = exfat_test::cluster_offset(image, tree.node(node).clusters.at(0));
    ASSERT_LE(at + bytes.size(), image.bytes.size());
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + static_cast<ptrdiff_t>(at));
  }

  const MemorySource source(image.bytes);
  auto catalog = file_catalog::catalog_files(source, "card.img", 512);
  ASSERT_TRUE(catalog.ok()) << catalog.error().text();
  const auto check_of = [&](const std::string& name) { return check_in(*catalog, name); };
  const auto whole = check_of("C0001.MP4");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->state, RecordingState::complete);
  EXPECT_GT(whole->indexed_video_samples.value_or(0), 0u);
  EXPECT_GT(whole->video_duration_ms.value_or(0), 0u);
  // Zeros after the last atom are padding, not damage.
  EXPECT_EQ(check_of("C0003.MP4"), whole);

  const auto index_cut = check_of("C0002.MP4");
  ASSERT_TRUE(index_cut);
  EXPECT_EQ(index_cut->state, RecordingState::damaged);
  EXPECT_EQ(index_cut->reason, std::optional<std::string>("container_truncated"));
  EXPECT_EQ(index_cut->rebuildable_kind, std::optional<std::string>("h264"));

  EXPECT_EQ(check_of("P0001.MOV")->rebuildable_kind, std::optional<std::string>("prores"));
  EXPECT_EQ(check_of("A001.R3D"), RecordingCheck{});
  EXPECT_EQ(check_of("A002.R3D")->reason, std::optional<std::string>("container_not_closed"));
  EXPECT_EQ(check_of("M0001.MXF"), RecordingCheck{});
  EXPECT_EQ(check_of("M0002.MXF")->reason, std::optional<std::string>("container_not_closed"));
  EXPECT_EQ(catalog->summary.recordings_checked, 8u);
  EXPECT_EQ(catalog->summary.recordings_with_problems, 4u);
}

// A card of ffmpeg-made recordings and of damaged copies of them, laid contiguously into an
// exFAT volume and catalogued. ffprobe judges from outside: a copy is whole when it decodes as
// many pictures as the recording it was made from, and an estimate finds the pictures a cut
// copy still holds.
TEST(RecordingChecks, FfmpegCardAgreesWithFfprobe) {
  const Bytes h264 = load_gz_fixture("carve/card_h264.mp4.gz");
  const Bytes h265 = load_gz_fixture("carve/card_h265.mp4.gz");
  const Bytes fragmented = load_gz_fixture("carve/card_fragmented.mp4.gz");
  const Bytes prores = test_support::read_data_file("carve/prores_hq.mov");
  const size_t moov264 = last_atom(h264), moov265 = last_atom(h265), prores_moov = last_atom(prores);
  constexpr size_t kMiB = 1'048'576;
  // A copy is `bytes` followed by `zeros` zero bytes, which the fresh volume already holds.
  struct Copy {
    std::string name;
    Bytes bytes;
    const Bytes* made_from;
    size_t zeros = 0;
  };
  const std::vector<Copy> copies = {
      {"C0001.MP4", h264, &h264},
      {"C0002.MP4", cut(h264, moov264 + 100), &h264},  // cut inside the moov
      {"C0003.MP4", cut(h264, moov264 / 2), &h264},    // cut inside the mdat
      {"C0004.MP4", cut(h264, moov264), &h264},        // the moov dropped
      {"C0005.MP4", h264, &h264, 4 * kMiB},
      {"C0006.MP4", h264, &h264, 100 * kMiB},
      {"H0001.MP4", h265, &h265},
      {"H0002.MP4", cut(h265, moov265 + 100), &h265},
      {"F0001.MP4", fragmented, &fragmented},
      {"P0001.MOV", prores, &prores},
      {"P0002.MOV", cut(prores, prores_moov / 2), &prores},  // cut inside the mdat
  };

  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = 112 * kMiB / 512;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int clips = tree.folder(-1, u"CLIPS");
  std::vector<int> nodes;
  for (const Copy& c : copies)
    nodes.push_back(tree.file(clips, std::u16string(c.name.begin(), c.name.end()), c.bytes.size() + c.zeros));
  tree.layout();
  for (size_t k = 0; k < copies.size(); ++k) {
    const uint64_t at = exfat_test::cluster_offset(image, tree.node(nodes[k]).clusters.at(0));
    ASSERT_LE(at + copies[k].bytes.size() + copies[k].zeros, image.bytes.size());
    std::copy(copies[k].bytes.begin(), copies[k].bytes.end(), image.bytes.begin() + static_cast<ptrdiff_t>(at));
  }
  const MemorySource source(image.bytes);
  auto catalog = file_catalog::catalog_files(source, "card.img", 512);
  ASSERT_TRUE(catalog.ok()) << catalog.error().text();
  const auto check_of = [&](const std::string& name) { return check_in(*catalog, name); };

  using S = RecordingState;
  struct Expected {
    std::string name;
    S state;
    std::optional<std::string> reason, kind;
  };
  const std::vector<Expected> table = {
      {"C0001.MP4", S::complete, {}, {}},
      {"C0002.MP4", S::damaged, "container_truncated", "h264"},
      {"C0003.MP4", S::damaged, "container_truncated", "h264"},
      {"C0004.MP4", S::damaged, "index_missing", "h264"},
      {"C0005.MP4", S::complete, {}, {}},
      // Far more zeros than a camera or a copy leaves after its last atom: not padding, but an
      // atom of zeros to the end; its pictures are all still there.
      {"C0006.MP4", S::damaged, "container_incomplete", "h264"},
      {"H0001.MP4", S::complete, {}, {}},
      {"H0002.MP4", S::damaged, "container_truncated", "h265"},
      {"F0001.MP4", S::complete, {}, {}},
      {"P0001.MOV", S::complete, {}, {}},
      {"P0002.MOV", S::damaged, "container_truncated", "prores"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const auto rc = check_of(e.name);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->state, e.state);
    EXPECT_EQ(rc->reason, e.reason);
    EXPECT_EQ(rc->rebuildable_kind, e.kind);
  }
  const auto whole = check_of("C0001.MP4");
  EXPECT_EQ(whole->indexed_video_samples, std::optional<uint64_t>(25));
  EXPECT_EQ(whole->video_duration_ms, std::optional<uint64_t>(1000));
  EXPECT_EQ(check_of("C0005.MP4"), whole);
  EXPECT_EQ(check_of("H0001.MP4")->indexed_video_samples, std::optional<uint64_t>(25));
  EXPECT_EQ(check_of("P0001.MOV")->indexed_video_samples, std::optional<uint64_t>(3));
  const uint64_t mdat_cut = check_of("C0003.MP4")->rebuildable_frames.value_or(0);
  EXPECT_GT(mdat_cut, 0u);
  EXPECT_LT(mdat_cut, 25u);
  const uint64_t prores_cut = check_of("P0002.MOV")->rebuildable_frames.value_or(0);
  EXPECT_GT(prores_cut, 0u);
  EXPECT_LT(prores_cut, 3u);

  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs it)";
  test_support::ScratchDir dir;
  // ffprobe's start-up is most of its time: each recording and each changed copy is probed once.
  std::map<const Bytes*, uint64_t> originals;
  for (const Copy& c : copies)
    if (!originals.contains(c.made_from))
      originals[c.made_from] = test_support::frames_read(dir.write(c.name + ".original", *c.made_from), "v:0");
  for (const Copy& c : copies) {
    if (c.zeros > 8 * kMiB) continue;  // the 100 MiB copy: its zeros say nothing to ffprobe
    SCOPED_TRACE(c.name);
    const uint64_t original = originals.at(c.made_from);
    ASSERT_GT(original, 0u);
    Bytes bytes = c.bytes;
    bytes.resize(bytes.size() + c.zeros, 0);
    const uint64_t copy =
        bytes == *c.made_from ? original : test_support::frames_read(dir.write(c.name, bytes), "v:0");
    const auto rc = check_of(c.name);
    EXPECT_EQ(rc->state == S::complete, copy == original);
    // A whole recording indexes every picture; fragments index theirs outside the moov.
    if (rc->state == S::complete && c.made_from != &fragmented) {
      EXPECT_EQ(rc->indexed_video_samples, copy);
    }
    // A copy whose index is lost or cut still holds every picture of its media.
    if (c.name == "C0002.MP4" || c.name == "C0004.MP4" || c.name == "H0002.MP4") {
      EXPECT_EQ(rc->rebuildable_frames, std::optional<uint64_t>(original));
    }
  }
}

}  // namespace recording_checks_cases
}  // namespace
