// The atom tree: damage becomes issues at the right offsets, limits bound the walk, a final
// moov is found again after shifted bytes, and real files from ffmpeg parse without issues.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/quicktime/container.h"
#include "support/data_file.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"

namespace {
namespace container_cases {

using container::Atom;
using container::AtomReport;
using container::AtomStatus;
using movie_builder::atom;
using movie_builder::atom64;
using movie_builder::Bytes;
using movie_builder::container;
using movie_builder::join;
using test_support::MemorySource;

AtomReport parse(const Bytes& bytes, uint64_t depth = 12, uint64_t atoms = 100'000) {
  MemorySource src(bytes);
  auto r = container::parse_atoms(src, depth, atoms);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? *r : AtomReport{};
}

std::vector<std::string> types(const std::vector<Atom>& atoms) {
  std::vector<std::string> out;
  for (const auto& a : atoms) out.push_back(container::atom_type(a));
  return out;
}

std::vector<std::string> messages(const AtomReport& r) {
  std::vector<std::string> out;
  for (const auto& i : r.issues) out.push_back(std::to_string(i.offset) + ": " + i.message);
  return out;
}

// A source of `length` zero bytes with a few stretches written in, for files larger than a
// test wants to hold.
class SparseSource : public source::ReadAt {
 public:
  explicit SparseSource(uint64_t length) : length_(length) {}
  void put(uint64_t offset, const Bytes& bytes) { patches_[offset] = bytes; }
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    if (offset > length_ || buffer.size() > length_ - offset) return common::Error("past the end", common::ErrorKind::io);
    std::fill(buffer.begin(), buffer.end(), 0);
    for (const auto& [at, bytes] : patches_)
      for (size_t k = 0; k < bytes.size(); ++k)
        if (at + k >= offset && at + k < offset + buffer.size()) buffer[at + k - offset] = bytes[k];
    return common::ok();
  }
  uint64_t len() const override { return length_; }

 private:
  uint64_t length_;
  std::map<uint64_t, Bytes> patches_;
};

TEST(AtomTree, HeadersThatCannotBeTrustedEndTheirRegionWithAnIssue) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::string> top;
    std::vector<std::string> issues;
  };
  const Bytes free8 = atom("free");
  const std::vector<Case> cases = {
      {"empty source", {}, {}, {}},
      {"one byte", {0}, {}, {"0: 1 trailing byte(s) cannot form an atom header"}},
      {"seven bytes", Bytes(7, 0x41), {}, {"0: 7 trailing byte(s) cannot form an atom header"}},
      {"trailing bytes after an atom", join({free8, Bytes(5, 0)}), {"free"},
       {"8: 5 trailing byte(s) cannot form an atom header"}},
      {"size 7", join({free8, atom("skip", {}, 7)}), {"free"}, {"8: invalid atom size 7; minimum header is 8 bytes"}},
      {"size 2", atom("skip", Bytes(8, 0), 2), {}, {"0: invalid atom size 2; minimum header is 8 bytes"}},
      {"extended header cut short", join({free8, movie_builder::be32(1), Bytes{'m', 'd', 'a', 't', 0, 0}}), {"free"},
       {"8: truncated extended-size atom header"}},
      {"extended size 15", atom64("mdat", {}, 15), {}, {"0: invalid extended atom size 15; minimum is 16"}},
      {"extended size 16", join({atom64("mdat", {}, 16), free8}), {"mdat", "free"}, {}},
      {"end past the file", join({free8, atom("mdat", Bytes(4, 0), 100)}), {"free", "mdat"},
       {"8: atom mdat declares end 0x6c beyond containing region 0x14"}},
      {"end overflows", join({free8, atom64("mdat", {}, UINT64_MAX)}), {"free", "mdat"},
       {"8: atom end offset overflows u64"}},
      {"stsd too small for its prefix", join({container("stbl", {atom("stsd", Bytes(4, 0))}), free8}),
       {"stbl", "free"}, {"8: atom stsd is too small for its 8-byte child prefix"}},
      {"unprintable type in a message", atom("\x01\x02zz", {}, 50), {"\\x01\\x02zz"},
       {"0: atom \\x01\\x02zz declares end 0x32 beyond containing region 0x8"}},
  };
  for (const auto& c : cases) {
    AtomReport r = parse(c.bytes);
    EXPECT_EQ(types(r.atoms), c.top) << c.name;
    EXPECT_EQ(messages(r), c.issues) << c.name;
    EXPECT_FALSE(r.limit_reached) << c.name;
  }
  // A refused header is not counted; a truncated atom is.
  EXPECT_EQ(parse(join({free8, atom("skip", {}, 7)})).atom_count, 1u);
  AtomReport past = parse(join({free8, atom("mdat", Bytes(4, 0), 100)}));
  EXPECT_EQ(past.atom_count, 2u);
  EXPECT_EQ(past.atoms[1].status, AtomStatus::truncated);
  EXPECT_EQ(past.atoms[1].declared_size, 100u);
  EXPECT_EQ(past.atoms[1].observed_size, 12u);
  AtomReport sixteen = parse(atom64("mdat", {}, 16));
  EXPECT_EQ(sixteen.atoms[0].header_size, 16u);
  EXPECT_EQ(sixteen.atoms[0].status, AtomStatus::complete);
}

TEST(AtomTree, SizeZeroReachesTheRegionEndAndContainersStillOpen) {
  const Bytes moov = join({movie_builder::be32(0), Bytes{'m', 'o', 'o', 'v'}, atom("mvhd", Bytes(4, 0)),
                           container("trak", {atom("tkhd")})});
  AtomReport r = parse(join({atom("ftyp", Bytes(4, 'q')), moov}));
  ASSERT_EQ(types(r.atoms), (std::vector<std::string>{"ftyp", "moov"}));
  EXPECT_EQ(r.atoms[1].status, AtomStatus::extends_to_region_end);
  EXPECT_EQ(r.atoms[1].declared_size, moov.size());
  EXPECT_EQ(types(r.atoms[1].children), (std::vector<std::string>{"mvhd", "trak"}));
  EXPECT_EQ(types(r.atoms[1].children[1].children), (std::vector<std::string>{"tkhd"}));
  EXPECT_TRUE(r.issues.empty());
}

TEST(AtomTree, ChildPassingItsParentIsTruncatedAtTheParentsEnd) {
  // trak holds a 16-byte tkhd declaring 40 bytes, then bytes that are never walked.
  const Bytes trak = container("trak", {atom("tkhd", Bytes(8, 0), 40), atom("free")});
  AtomReport r = parse(join({trak, atom("free")}));
  ASSERT_EQ(types(r.atoms), (std::vector<std::string>{"trak", "free"}));
  const Atom& tkhd = r.atoms[0].children.at(0);
  EXPECT_EQ(r.atoms[0].children.size(), 1u);
  EXPECT_EQ(tkhd.status, AtomStatus::truncated);
  EXPECT_EQ(tkhd.offset + tkhd.observed_size, r.atoms[0].offset + r.atoms[0].observed_size);
  EXPECT_EQ(messages(r), (std::vector<std::string>{"8: atom tkhd declares end 0x30 beyond containing region 0x20"}));
}

TEST(AtomTree, DepthLimitListsButDoesNotOpenTheDeepestAtoms) {
  // Fourteen nested udta containers, the innermost holding a free atom.
  Bytes nested = atom("free");
  for (int k = 0; k < 14; ++k) nested = container("udta", {nested});
  auto depth_of_leaf = [](const AtomReport& r) {
    int depth = -1;
    const std::vector<Atom>* level = &r.atoms;
    while (!level->empty()) {
      ++depth;
      level = &level->front().children;
    }
    return depth;
  };
  EXPECT_EQ(depth_of_leaf(parse(nested, 0)), 0);
  EXPECT_EQ(depth_of_leaf(parse(nested, 12)), 12);
  EXPECT_EQ(depth_of_leaf(parse(nested, 64)), 14);
  // A deeper limit than any caller may use is taken as the deepest one.
  Bytes deep = atom("free");
  for (int k = 0; k < 80; ++k) deep = container("udta", {deep});
  EXPECT_EQ(depth_of_leaf(parse(deep, 1000)), 64);
}

TEST(AtomTree, MetaIsReadInBothItsQuickTimeAndItsIsoForm) {
  const Bytes handler = atom("hdlr", Bytes(25, 0));  // 33 bytes: 00 00 00 21 "hdlr"
  const Bytes iso = container("udta", {container("meta", {Bytes(4, 0), handler})});
  const Bytes quicktime = container("udta", {container("meta", {handler})});
  for (const auto& [bytes, prefix] : {std::pair{iso, 4u}, std::pair{quicktime, 0u}}) {
    AtomReport r = parse(bytes);
    const Atom& meta = r.atoms.at(0).children.at(0);
    ASSERT_EQ(types(meta.children), (std::vector<std::string>{"hdlr"})) << prefix;
    EXPECT_EQ(meta.children[0].offset, meta.offset + 8 + prefix);
    EXPECT_TRUE(r.issues.empty());
  }
  // A payload under 8 bytes is taken as the ISO form; under 4 it cannot hold the prefix.
  EXPECT_EQ(messages(parse(atom("meta", Bytes(3, 0)))),
            (std::vector<std::string>{"0: atom meta is too small for its 4-byte child prefix"}));
}

// Every container type finds its prefix in the hashed table, whatever slot it landed in, and
// types that are not containers (or that the payload decides, as meta) find none.
TEST(AtomTree, ChildPrefixOfEveryContainerType) {
  const auto prefix_of = [](const char (&name)[5]) {
    return container::child_prefix(container::FourCC{static_cast<uint8_t>(name[0]), static_cast<uint8_t>(name[1]),
                                                     static_cast<uint8_t>(name[2]), static_cast<uint8_t>(name[3])});
  };
  struct Case {
    const char (&type)[5];
    std::optional<uint64_t> prefix;
  };
  const Case cases[] = {
      {"moov", 0},  {"moof", 0},  {"trak", 0},  {"traf", 0},  {"mdia", 0},  {"minf", 0},  {"dinf", 0},
      {"stbl", 0},  {"edts", 0},  {"mvex", 0},  {"mfra", 0},  {"udta", 0},  {"tref", 0},  {"ilst", 0},
      {"sinf", 0},  {"schi", 0},  {"wave", 0},  {"dref", 8},  {"stsd", 8},  {"apch", 78}, {"apcn", 78},
      {"apco", 78}, {"apcs", 78}, {"ap4h", 78}, {"ap4x", 78}, {"avc1", 78}, {"avc3", 78}, {"hvc1", 78},
      {"hev1", 78}, {"jpeg", 78}, {"png ", 78}, {"brhq", 78}, {"brxq", 78}, {"brst", 78}, {"brlt", 78},
      {"brvl", 78}, {"brvm", 78},
      {"meta", std::nullopt}, {"mdat", std::nullopt}, {"stsz", std::nullopt}, {"MOOV", std::nullopt},
      {"avc2", std::nullopt}, {"\0\0\0\0", std::nullopt}, {"\xff\xff\xff\xff", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(prefix_of(c.type), c.prefix) << c.type;
}

TEST(AtomTree, AtomLimitStopsEveryRegionAndSkipsTheResynchronisation) {
  Bytes many;
  for (int k = 0; k < 5; ++k) many = join({many, atom("free")});
  AtomReport r = parse(join({many, container("moov", {atom("mvhd")})}), 12, 3);
  EXPECT_TRUE(r.limit_reached);
  EXPECT_EQ(r.atom_count, 3u);
  EXPECT_EQ(messages(r), (std::vector<std::string>{"24: atom limit (3) reached"}));

  // Inside a container: the child region ends, then its parent's region, one issue each.
  AtomReport nested = parse(container("moov", {atom("free"), atom("free")}), 12, 2);
  EXPECT_EQ(messages(nested), (std::vector<std::string>{"16: atom limit (2) reached"}));
}

TEST(AtomTree, FinalMoovIsFoundAgainBehindATruncatedMdat) {
  // ftyp, then an mdat declaring more than the file holds, inside whose range the moov is the
  // file's last atom.
  const Bytes moov = movie_builder::movie_atom({});
  const Bytes file = join({atom("ftyp", Bytes(4, 'q')), atom("mdat", Bytes(20, 0), 4096), moov});
  AtomReport r = parse(file);
  ASSERT_EQ(types(r.atoms), (std::vector<std::string>{"ftyp", "mdat", "moov"}));
  EXPECT_EQ(r.atoms[1].status, AtomStatus::truncated);
  const uint64_t moov_at = file.size() - moov.size();
  EXPECT_EQ(r.atoms[2].offset, moov_at);
  EXPECT_EQ(types(r.atoms[2].children), (std::vector<std::string>{"mvhd"}));
  ASSERT_EQ(r.issues.size(), 2u);
  EXPECT_EQ(r.issues[1].offset, moov_at);
  EXPECT_EQ(r.issues[1].message, "resynchronized a complete final moov after unparsed or shifted bytes");
  // The moov and its child are counted on top of ftyp and mdat.
  EXPECT_EQ(r.atom_count, 4u);
}

TEST(AtomTree, FinalMoovMustBeFollowedToTheFileEndByAtMostFifteenAtoms) {
  for (int followers : {0, 1, 15, 16}) {
    Bytes after;
    for (int k = 0; k < followers; ++k) after = join({after, atom("free")});
    const Bytes file = join({atom("mdat", Bytes(8, 0), 1 << 20), movie_builder::movie_atom({}), after});
    AtomReport r = parse(file);
    const bool found = types(r.atoms).size() == 2;
    EXPECT_EQ(found, followers <= 15) << followers;
  }
  // A follower whose type is not a space, digit or letter, or whose size is below 8, spoils it.
  for (const Bytes& bad : {atom("fr-e"), atom("free", {}, 4)}) {
    const Bytes file = join({atom("mdat", Bytes(8, 0), 1 << 20), movie_builder::movie_atom({}), bad});
    EXPECT_EQ(types(parse(file).atoms), (std::vector<std::string>{"mdat"}));
  }
}

TEST(AtomTree, MoovBeforeTheLast64MiBIsNotSearchedFor) {
  const Bytes moov = movie_builder::movie_atom({});
  for (const bool at_end : {false, true}) {
    const uint64_t length = container::kResyncTailBytes + 4096;
    SparseSource src(length);
    src.put(0, atom("mdat", {}, UINT32_MAX));
    src.put(at_end ? length - moov.size() : 1024, moov);
    if (!at_end) src.put(1024 + moov.size(), atom("free", {}, static_cast<uint32_t>(length - 1024 - moov.size())));
    auto r = container::parse_atoms(src, 12, 1000);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(types(r->atoms).size(), at_end ? 2u : 1u) << at_end;
  }
}

TEST(AtomTree, FinalMoovAcrossTheSeamsOfTheTailSearchIsFound) {
  // The tail is searched a mebibyte at a time from the end: a moov whose type or size bytes
  // straddle such a seam, once or twice from the end, is found all the same.
  const Bytes moov = movie_builder::movie_atom({});
  const uint64_t length = (3ull << 20) + 100;
  for (const uint64_t seam : {length - (1ull << 20), length - (2ull << 20)}) {
    for (int shift = -9; shift <= 9; ++shift) {
      const uint64_t type_at = seam + shift;
      const uint64_t moov_at = type_at - 4;
      SparseSource src(length);
      src.put(0, atom("mdat", {}, UINT32_MAX));
      src.put(moov_at, moov);
      const uint64_t rest = length - moov_at - moov.size();
      src.put(moov_at + moov.size(), atom("free", {}, static_cast<uint32_t>(rest)));
      auto r = container::parse_atoms(src, 12, 1000);
      ASSERT_TRUE(r.ok());
      ASSERT_EQ(types(r->atoms), (std::vector<std::string>{"mdat", "moov"})) << seam << " " << shift;
      EXPECT_EQ(r->atoms[1].offset, moov_at);
    }
  }
}

TEST(AtomTree, TailFullOfFalseMoovCandidatesYieldsNothing) {
  // A mebibyte of 8-byte "moov" atoms ending in three stray bytes: every candidate is walked
  // (at most 16 headers each, from the window already read) and none reaches the file's end.
  Bytes tail;
  const Bytes one = atom("moov");
  for (int k = 0; k < 131'072; ++k) tail.insert(tail.end(), one.begin(), one.end());
  MemorySource src(join({atom("mdat", {}, UINT32_MAX), tail, Bytes(3, 0)}));
  auto r = container::parse_atoms(src, 12, 100);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(types(r->atoms), (std::vector<std::string>{"mdat"}));
  EXPECT_EQ(r->issues.size(), 1u);
  EXPECT_EQ(r->atom_count, 1u);
  // The top level, then the tail in two windows, and the few headers that lie past the seam
  // from the candidates just before it: no read for every candidate.
  EXPECT_EQ(src.reads, 4u);
}

TEST(AtomTree, FailedReadFailsTheWholeParse) {
  const Bytes file = join({atom("ftyp", Bytes(4, 'q')), container("moov", {atom("mvhd")})});
  for (uint64_t failing : {0ull, 12ull, 20ull, 27ull}) {
    MemorySource src(file);
    src.failing_offset = failing;
    auto r = container::parse_atoms(src, 12, 100);
    ASSERT_FALSE(r.ok()) << failing;
    EXPECT_EQ(r.error().text(), "injected read failure at offset " + std::to_string(failing));
  }
}

TEST(AtomTree, SingleRegionStaysInsideTheSource) {
  const Bytes file = join({atom("free"), container("moov", {atom("mvhd")})});
  MemorySource src(file);
  auto outside = container::parse_single_region(src, 8, file.size() + 1, 12, 100);
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().text(), "atom region is outside the source");
  EXPECT_EQ(src.reads, 0u);
  auto one = container::parse_single_region(src, 8, file.size(), 12, 1);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(types(one->atoms), (std::vector<std::string>{"moov"}));
  EXPECT_TRUE(one->atoms[0].children.empty());
  EXPECT_TRUE(one->limit_reached);
}

TEST(AtomTree, ContainsAtomTypeSearchesWholeTrees) {
  AtomReport r = parse(join({atom("ftyp", Bytes(4, 'q')),
                             container("moov", {container("trak", {container("mdia", {atom("mdhd")})})})}));
  EXPECT_TRUE(container::contains_atom_type(r.atoms, "mdhd"));
  EXPECT_TRUE(container::contains_atom_type(std::span(r.atoms).subspan(1, 1), "trak"));
  EXPECT_FALSE(container::contains_atom_type(std::span(r.atoms).subspan(0, 1), "trak"));
  EXPECT_FALSE(container::contains_atom_type(r.atoms, "mdh"));
  AtomReport odd = parse(atom("\xa9nam"));
  EXPECT_TRUE(container::contains_atom_type(odd.atoms, "\\xa9nam"));
  EXPECT_FALSE(container::contains_atom_type(odd.atoms, "\xa9nam"));
}

TEST(AtomTree, JsonFormKeepsItsKeyOrder) {
  AtomReport r = parse(join({container("moov", {atom("\x01mvh")}), Bytes(3, 0)}));
  std::string text;
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  container::write_json(w, r);
  ASSERT_TRUE(w.finish().ok());
  EXPECT_EQ(text, R"({
  "atoms": [
    {
      "offset": 0,
      "declared_size": 16,
      "observed_size": 16,
      "header_size": 8,
      "atom_type": "moov",
      "atom_type_hex": "6d6f6f76",
      "status": "complete",
      "children": [
        {
          "offset": 8,
          "declared_size": 8,
          "observed_size": 8,
          "header_size": 8,
          "atom_type": "\\x01mvh",
          "atom_type_hex": "016d7668",
          "status": "complete",
          "children": []
        }
      ]
    }
  ],
  "issues": [
    {
      "offset": 16,
      "message": "3 trailing byte(s) cannot form an atom header"
    }
  ],
  "atom_count": 2,
  "limit_reached": false
}
)");
}

TEST(AtomTree, FilesWrittenByFfmpegParseWithoutIssues) {
  struct Case {
    const char* file;
    std::vector<std::string> top;
    const char* deep;  // a type found only below the top level
  };
  const std::vector<Case> cases = {
      {"prores_pcm_tc.mov", {"ftyp", "wide", "mdat", "moov"}, "apch"},
      {"prores_in24_tc.mov", {"ftyp", "wide", "mdat", "moov"}, "in24"},
      {"prores_aac_tc.mov", {"ftyp", "wide", "mdat", "moov"}, "mp4a"},
      {"h264_aac.mp4", {"ftyp", "moov", "free", "mdat"}, "avcC"},
      {"frag.mp4", {"ftyp", "moov", "moof", "mdat", "mfra"}, "trex"},
      {"hevc.mov", {"ftyp", "wide", "mdat", "moov"}, "hvcC"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = test_support::read_data_file(std::string("quicktime/") + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    AtomReport r = parse(bytes);
    EXPECT_EQ(types(r.atoms), c.top) << c.file;
    EXPECT_TRUE(r.issues.empty()) << c.file << ": " << messages(r).front();
    EXPECT_TRUE(container::contains_atom_type(r.atoms, c.deep)) << c.file;
  }
  // The ISO meta under udta opens after its version and flags: hdlr and ilst are its children.
  AtomReport mp4 = parse(test_support::read_data_file("quicktime/h264_aac.mp4"));
  const Atom* meta = nullptr;
  for (const auto& a : mp4.atoms[1].children)
    if (container::has_type(a, "udta")) meta = &a.children.at(0);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(types(meta->children), (std::vector<std::string>{"hdlr", "ilst"}));
  EXPECT_EQ(meta->children[0].offset, meta->offset + 12);
}

}  // namespace container_cases
}  // namespace
