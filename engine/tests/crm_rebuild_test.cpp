/*
 * Pins the byte layout of blocks and atoms, then the names, messages and outcomes that the rebuild
 * families report, using only small buffers in memory. The builders are compared with literal
 * bytes written as hex text. The reader tests take the builders' output as their input, whole,
 * overwritten in places or cut short, so a change in a builder can fail them too; the exact-bytes
 * test shows which side moved. The tests share no state and can run in any order.
 */
#include "engine/rebuild/crm/crm_rebuild.h"

#include <gtest/gtest.h>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"

namespace {
namespace crm_rebuild_cases {

using Bytes = std::vector<uint8_t>;

// Spaces may stand only between whole pairs of digits, since each pair is taken as two adjacent
// characters. A single character left at the end is dropped, and text that is not hex makes
// std::stoi throw, which fails the test.
Bytes hex(std::string_view text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

TEST(CrmRebuild, BuildersWriteTheExactBytes) {
  const uint32_t sizes[] = {10, 20, 30};
  const uint8_t payload[] = {1, 2, 3};
  struct Case {
    const char* name;
    Bytes built;
    std::string_view expected;
  };
  // Numbers are big-endian, and both length fields count their own header. The picture block takes
  // 20 fixed bytes, 3 x 4 of sizes and a closing zero of 4, so 36 or 0x24, in the three bytes
  // after the 0x83 marker. The sound block has no sizes: 20 + 4 = 24, or 0x18. The atom with 3
  // bytes of payload says 8 + 3 = 0x0b.
  const Case cases[] = {
      {"picture block", crm_rebuild::block_again("vide", 0, 3, sizes),
       "72657069 83000024 76696465 00000000 00000003 0000000a 00000014 0000001e 00000000"},
      {"sound block", crm_rebuild::block_again("lpcm", 1, 8000, {}),
       "72657069 83000018 6c70636d 00000001 00001f40 00000000"},
      {"empty atom", crm_rebuild::atom("free", {}), "00000008 66726565"},
      {"atom", crm_rebuild::atom("stsz", payload), "0000000b 7374737a 010203"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.built, hex(c.expected));
  }
  EXPECT_EQ(crm_rebuild::block_again("vide", 0, 3, sizes).size(), 36u);
}

// A size field that cannot describe its bytes is never written: the builders refuse to run past
// their stated bounds, which every caller checks first. (The spans are never read.)
TEST(CrmRebuildDeathTest, BuildersAbortPastTheirBounds) {
  static const uint8_t some[8] = {};
  const std::span<const uint8_t> too_long(some, crm_rebuild::kMaxAtomPayloadBytes + 1);
  EXPECT_DEATH(crm_rebuild::atom("mdat", too_long), "");
  static const uint32_t entries[1] = {};
  // The block length field has three bytes. At the bound the length is 0xFFFFFC, and one more
  // entry of 4 bytes would make 0x1000000, which no longer fits.
  const std::span<const uint32_t> too_many(entries, crm_rebuild::kMaxBlockEntries + 1);
  EXPECT_DEATH(crm_rebuild::block_again("vide", 0, 1, too_many), "");
  // An atom type has to be four characters, as a shorter one would shift everything behind it.
  EXPECT_DEATH(crm_rebuild::atom("mda", {}), "");
  // The largest counts are still written exactly.
  EXPECT_EQ(24 + 4 * crm_rebuild::kMaxBlockEntries, 0xFF'FFFCu);
}

TEST(CrmRebuild, BlocksReadBackAndDamagedHeadersAreNotBlocks) {
  const uint32_t sizes[] = {1000, 2000};
  const Bytes picture = crm_rebuild::block_again("vide", 0, 2, sizes);
  // The position is only carried into the result: the bytes are read from the start of the span,
  // not from 0x8000 within it.
  auto block = crm_rebuild::block_of(picture, 0x8000);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->position, 0x8000u);
  // 20 fixed bytes, 2 x 4 of sizes and the closing zero make 32. The closing zero counts in the
  // length but does not appear among the sizes.
  EXPECT_EQ(block->header_length, 32u);
  EXPECT_EQ(std::string(block->tag.begin(), block->tag.end()), "vide");
  EXPECT_EQ(block->n, 2u);
  EXPECT_EQ(block->sizes, (std::vector<uint32_t>{1000, 2000}));

  // Here N is 6 in a header of 24 bytes, fewer than the 20 + 4 x 6 = 44 that six sizes would need.
  // It is still a block, so N must not be held against the header length for "lpcm".
  const Bytes sound = crm_rebuild::block_again("lpcm", 4, 6, {});
  block = crm_rebuild::block_of(sound, 0);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->x, 4u);
  EXPECT_TRUE(block->sizes.empty());

  struct Case {
    const char* name;
    size_t at;                 // where the damage begins
    // The zero byte needs the sv suffix: a plain "\0" would become an empty view, nothing would be
    // overwritten, and the block would stay valid.
    std::string_view written;  // the bytes written there
    bool block;
  };
  using namespace std::string_view_literals;
  // Offsets into the picture header: 4 is the marker byte, 5 to 7 the length (0x000020 here), 8 to
  // 11 the tag, 16 to 19 N. Each row changes just enough to cross one limit, such as a length of
  // 27 where two sizes need 28.
  const Case cases[] = {
      {"notes tag", 8, "tdmt", true},  // read like the others
      {"another lower-case tag", 8, "abcz", true},
      {"upper-case tag", 8, "V", false},
      {"digit in the tag", 10, "1", false},
      {"another marker byte", 4, "\x84", false},
      {"header over 65,536 bytes", 5, "\x01", false},  // 0x010020
      {"N of 0", 19, "\0"sv, false},
      {"header too short for its sizes", 7, "\x1b", false},  // 27 < 20 + 4 x 2
      {"header shorter than 20", 7, "\x13", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each row, so that damage does not add up from one case to the next.
    Bytes damaged = picture;
    std::copy(c.written.begin(), c.written.end(), damaged.begin() + c.at);
    EXPECT_EQ(crm_rebuild::block_of(damaged, 0).has_value(), c.block);
  }
  // The sizes must lie within the bytes given.
  EXPECT_FALSE(crm_rebuild::block_of(std::span(picture).first(24), 0));
  // One byte short of the 20 that the fixed fields take, so N itself is cut off.
  EXPECT_FALSE(crm_rebuild::block_of(std::span(picture).first(19), 0));
}

TEST(CrmRebuild, BlockEntriesAreBoundedByTheBytes) {
  const uint32_t sizes[] = {7, 8, 9};
  // The header is 36 bytes long and its entries start at byte 20, which leaves room for (36 - 20)
  // / 4 = 4 of them. The count asked for is held against the bytes, not against the N of 3 in the
  // header.
  const Bytes b = crm_rebuild::block_again("vide", 0, 3, sizes);
  // Zero entries is a success with an empty list, which callers can tell from the refusals below.
  EXPECT_EQ(crm_rebuild::block_entries(b, 0), std::vector<uint32_t>{});
  EXPECT_EQ(crm_rebuild::block_entries(b, 3), (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(crm_rebuild::block_entries(b, 4), (std::vector<uint32_t>{7, 8, 9, 0}));  // the closing zero
  EXPECT_FALSE(crm_rebuild::block_entries(b, 5));
  // In 32-bit arithmetic 20 + 4 x 0xFFFFFFFF wraps round to 16, which would seem to fit in 36
  // bytes, so the bound has to be worked out without wrapping.
  EXPECT_FALSE(crm_rebuild::block_entries(b, 0xFFFF'FFFF));  // refused before allocating
  // Even a count of 0 is refused when the fixed fields are not all there.
  EXPECT_FALSE(crm_rebuild::block_entries(std::span(b).first(19), 0));
}

// The outcomes and reasons of the four rebuild families: names in documents, in text, and the
// messages of the reasons, with the outcome each becomes.
TEST(RebuildOutcomes, NamesAndMessages) {
  using crm_rebuild::RebuildOutcome;
  // Comparing the whole array pins the order and the number of the names as well as their
  // spelling, so a new outcome has to be added here too.
  EXPECT_EQ(crm_rebuild::kRebuildOutcomes.names(),
            (std::array<std::string_view, 5>{"rebuilt", "no_frames", "needs_reference",
                                             "unknown_tracks", "whole"}));
  EXPECT_EQ(json::enum_display(RebuildOutcome::unknown_tracks), "UnknownTracks");
  // This family has an outcome type of its own, with no_pictures in place of no_frames and nothing
  // for unknown tracks.
  EXPECT_EQ(h26x_rebuild::kRebuildOutcomes.names(),
            (std::array<std::string_view, 4>{"rebuilt", "no_pictures", "needs_reference", "whole"}));
  EXPECT_EQ(json::enum_display(h26x_rebuild::RebuildOutcome::no_pictures), "NoPictures");
  EXPECT_EQ(json::enum_name(crm_rebuild::HeaderBasis::reference), "reference");
  EXPECT_EQ(json::enum_display(crm_rebuild::HeaderBasis::own), "Own");
  EXPECT_EQ(json::enum_name(r3d_rebuild::Layout::red2), "red2");
  EXPECT_EQ(json::enum_display(r3d_rebuild::Layout::red1), "Red1");

  // The calls are made while the table is filled, so rows from three different reason types fit
  // one struct. That works because all three outcome_of functions give the same RebuildOutcome.
  struct Case {
    std::string_view message;
    std::string_view expected;
    RebuildOutcome outcome;
    RebuildOutcome expected_outcome;
  };
  using C = crm_rebuild::NothingToRebuild;
  using N = nev_rebuild::NothingToRebuild;
  using R = r3d_rebuild::NothingToRebuild;
  const Case cases[] = {
      {crm_rebuild::message(C::no_frames), "the source holds no frame of a Canon RAW recording that can be kept",
       crm_rebuild::outcome_of(C::no_frames), RebuildOutcome::no_frames},
      {crm_rebuild::message(C::needs_reference),
       "the index of the recording is gone: a whole recording of the same camera is needed",
       crm_rebuild::outcome_of(C::needs_reference), RebuildOutcome::needs_reference},
      {crm_rebuild::message(C::unknown_tracks), "the index names kinds of tracks that were not measured",
       crm_rebuild::outcome_of(C::unknown_tracks), RebuildOutcome::unknown_tracks},
      {crm_rebuild::message(C::whole), "the recording is whole: nothing to rebuild",
       crm_rebuild::outcome_of(C::whole), RebuildOutcome::whole},
      {nev_rebuild::message(N::no_frames), "the source holds no frame of a Nikon RAW recording that can be kept",
       nev_rebuild::outcome_of(N::no_frames), RebuildOutcome::no_frames},
      {nev_rebuild::message(N::needs_reference),
       "the index of the recording is gone: a whole recording of the same camera and settings is needed",
       nev_rebuild::outcome_of(N::needs_reference), RebuildOutcome::needs_reference},
      {nev_rebuild::message(N::unknown_tracks), "the index describes the recording in a way that was not measured",
       nev_rebuild::outcome_of(N::unknown_tracks), RebuildOutcome::unknown_tracks},
      {nev_rebuild::message(N::whole), "the recording is whole: nothing to rebuild",
       nev_rebuild::outcome_of(N::whole), RebuildOutcome::whole},
      {r3d_rebuild::message(R::no_frames), "the source holds no frame of a RED recording that can be kept",
       r3d_rebuild::outcome_of(R::no_frames), RebuildOutcome::no_frames},
      {r3d_rebuild::message(R::needs_reference),
       "the first chunk of the recording is gone: a whole recording of the same camera is needed",
       r3d_rebuild::outcome_of(R::needs_reference), RebuildOutcome::needs_reference},
      {r3d_rebuild::message(R::unknown_tracks), "the recording holds kinds of chunks that were not measured",
       r3d_rebuild::outcome_of(R::unknown_tracks), RebuildOutcome::unknown_tracks},
      {r3d_rebuild::message(R::whole), "the recording is whole: nothing to rebuild",
       r3d_rebuild::outcome_of(R::whole), RebuildOutcome::whole},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, c.expected);
    // The rows have no name, so the expected message is printed to show which one failed.
    EXPECT_EQ(c.outcome, c.expected_outcome) << c.expected;
  }
  EXPECT_EQ(json::enum_display(N::needs_reference), "NeedsReference");

  using H = h26x_rebuild::NothingToRebuild;
  // Checked apart from the table, because these outcomes are of the family's own type, which Case
  // cannot hold.
  EXPECT_EQ(h26x_rebuild::message(H::no_pictures),
            "no picture of an H.264 or H.265 recording was found that can be kept");
  EXPECT_EQ(h26x_rebuild::message(H::needs_reference),
            "nothing in what is left of the recording says how to read its pictures: a whole "
            "recording of the same camera is needed");
  EXPECT_EQ(h26x_rebuild::message(H::whole), "every picture of the recording is whole");
  EXPECT_EQ(h26x_rebuild::outcome_of(H::whole), h26x_rebuild::RebuildOutcome::whole);
  EXPECT_EQ(h26x_rebuild::outcome_of(H::no_pictures), h26x_rebuild::RebuildOutcome::no_pictures);
  EXPECT_EQ(h26x_rebuild::outcome_of(H::needs_reference), h26x_rebuild::RebuildOutcome::needs_reference);
}

}  // namespace crm_rebuild_cases
}  // namespace
