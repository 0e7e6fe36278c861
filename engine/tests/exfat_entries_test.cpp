// exFAT directory entry sets: present sets, deleted hypotheses and the rules that reject a set.
#include <gtest/gtest.h>

#include "engine/filesystems/exfat.h"
#include "support/exfat_image_builder.h"

namespace {
namespace exfat_entries_cases {

using exfat_test::FileSetSpec;

// Lays the parts end to end as one directory stream. Entry indexes count 32-byte entries from its
// start, so each part should be a whole number of entries.
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Baseline set of three entries: file, stream extension and one name entry, 96 bytes in all. Valid
// length is below data length so that a mix-up of the two fields shows.
FileSetSpec clip() {
  FileSetSpec s;
  s.first_cluster = 7;
  s.data_length = 10000;
  s.valid_data_length = 9000;
  return s;
}

TEST(ExfatEntrySets, PresentAndDeletedSets) {
  FileSetSpec gone = clip();
  gone.name = u"gone.braw";
  gone.deleted = true;
  FileSetSpec dir;
  dir.name = u"DCIM";
  dir.attributes = 0x10;
  dir.first_cluster = 9;
  dir.data_length = 4096;
  dir.valid_data_length = 4096;
  std::vector<uint8_t> label(32, 0);
  // 0x83 is the volume label entry type. It starts no file set but still takes index 0, which
  // moves the first set to index 1.
  label[0] = 0x83;
  auto bytes = join({label, exfat_test::file_entry_set(clip()), exfat_test::file_entry_set(gone),
                     exfat_test::file_entry_set(dir)});
  auto sets = exfat::parse_directory_entry_sets(bytes);
  // The label yields no set; the directory does.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].file_name, "clip.braw");
  EXPECT_EQ(sets[0].entry_index, 1u);
  EXPECT_FALSE(sets[0].deleted);
  EXPECT_EQ(sets[0].checksum_validation_method, "recorded_entry_set_checksum");
  EXPECT_TRUE(sets[0].no_fat_chain);
  EXPECT_EQ(sets[0].first_cluster, 7u);
  EXPECT_EQ(sets[0].data_length_bytes, 10000u);
  EXPECT_EQ(sets[0].valid_data_length_bytes, 9000u);
  EXPECT_EQ(sets[0].create_timestamp, 0x5A6B1234u);
  EXPECT_EQ(sets[1].file_name, "gone.braw");
  // The label takes entry 0 and the first set entries 1-3, so the deleted one begins at 4.
  EXPECT_EQ(sets[1].entry_index, 4u);
  EXPECT_TRUE(sets[1].deleted);
  // Deleting clears the in-use bit of each entry type, so the recorded checksum only matches once
  // those bits are put back. The method text marks the result as a hypothesis.
  EXPECT_EQ(sets[1].checksum_validation_method, "restored_in_use_bits_hypothesis");
  EXPECT_TRUE(sets[2].directory);

  // Root file candidates leave the directory out but keep the deleted file, hence two of the three
  // sets.
  auto files = exfat::parse_root_file_candidates(bytes);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].file_name, "gone.braw");
}

TEST(ExfatEntrySets, AnyChangedByteOfASetIsRejectedOrMarked) {
  for (const bool deleted : {false, true}) {
    FileSetSpec spec = clip();
    spec.deleted = deleted;
    const auto good = exfat_test::file_entry_set(spec);
    // The untouched set has to parse without a mismatch first, or the loop below would prove
    // nothing about the changed byte.
    const auto sound = exfat::parse_directory_entry_sets(good);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_FALSE(sound[0].checksum_mismatch);
    for (size_t k = 0; k < good.size(); ++k) {
      if (k == 2 || k == 3) continue;  // SetChecksum itself
      auto bad = good;
      bad[k] ^= 0x02;
      // A byte a rule covers rejects the set; any other (a timestamp, a name unit, a length)
      // leaves it listed but never as sound.
      const auto sets = exfat::parse_directory_entry_sets(bad);
      // An empty result passes too: rejection and a marked mismatch are both acceptable, and only
      // a set listed as sound fails.
      for (const auto& set : sets) EXPECT_TRUE(set.checksum_mismatch) << "byte " << k << " deleted " << deleted;
    }
  }
  // A flipped bit of the creation time keeps the set, its name and its stream.
  auto flipped = exfat_test::file_entry_set(clip());
  // Byte 8 is the low byte of the creation time in the file entry. No structural rule covers it,
  // so only the checksum can tell.
  flipped[8] ^= 0x01;
  const auto sets = exfat::parse_directory_entry_sets(flipped);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(sets[0].checksum_mismatch);
  EXPECT_EQ(sets[0].file_name, "clip.braw");
  EXPECT_EQ(sets[0].data_length_bytes, clip().data_length);
}

TEST(ExfatEntrySets, RulesThatRejectASet) {
  struct Case {
    const char* name;
    FileSetSpec spec;
    // Null when the spec itself carries the bad value, because the builder then writes it before
    // computing the checksum.
    void (*damage)(std::vector<uint8_t>&);  // applied before the checksum is recomputed
  };
  // Returns a changed copy of the baseline, so each row departs from a sound set only where its
  // lambda says.
  auto with = [](auto f) {
    FileSetSpec s = clip();
    f(s);
    return s;
  };
  // Offsets count from the set's start: the stream entry begins at 32 and the name entry at 64.
  // Name units start at 66, two bytes each, so 64 + 2 + 2 * 12 = 90 is unit 12, past the nine
  // units of the name. A name length of 16 would need a second name entry, which the set lacks.
  const Case cases[] = {
      {"deleted file entry with an in-use stream", clip(), [](std::vector<uint8_t>& b) { b[0] = 0x05; }},
      {"flags 0", with([](FileSetSpec& s) { s.flags = 0; }), nullptr},
      {"flag bit 2", with([](FileSetSpec& s) { s.flags = 7; }), nullptr},
      {"reserved1", clip(), [](std::vector<uint8_t>& b) { b[34] = 1; }},
      {"reserved2", clip(), [](std::vector<uint8_t>& b) { b[38] = 1; }},
      {"reserved3", clip(), [](std::vector<uint8_t>& b) { b[48] = 1; }},
      {"name length 0", clip(), [](std::vector<uint8_t>& b) { b[35] = 0; }},
      {"too few secondaries for the name", clip(), [](std::vector<uint8_t>& b) { b[35] = 16; }},
      {"name padding not zero", clip(), [](std::vector<uint8_t>& b) { b[64 + 2 + 2 * 12] = 'x'; }},
      {"empty with a cluster", with([](FileSetSpec& s) { s.data_length = s.valid_data_length = 0; s.first_cluster = 5; }), nullptr},
      {"valid above data length", with([](FileSetSpec& s) { s.data_length = 100; s.valid_data_length = 200; }), nullptr},
      {"data without a cluster", with([](FileSetSpec& s) { s.first_cluster = 1; }), nullptr},
      {"name entry of the wrong type", clip(), [](std::vector<uint8_t>& b) { b[64] = 0x41; }},
      {"secondary count 1", clip(), [](std::vector<uint8_t>& b) { b[1] = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = exfat_test::file_entry_set(c.spec);
    if (c.damage) {
      c.damage(bytes);
      // A matching checksum leaves the damaged field as the fault to find. The row that turns byte
      // 0 into 0x05 is left out, as it no longer starts with an in-use file entry.
      if (bytes[0] == 0x85) exfat_test::refresh_set_checksum(bytes);
    }
    auto sets = exfat::parse_directory_entry_sets(bytes);
    // A checksum mismatch alone would keep the set listed, so an empty result shows that a
    // structural rule rejected it.
    EXPECT_TRUE(sets.empty());
  }

  // Sound neighbours of the edge cases are accepted.
  FileSetSpec empty;
  empty.name = u"empty.txt";
  FileSetSpec fifteen = clip();
  // Fifteen units fill one name entry exactly, leaving no padding to check; sixteen spill a single
  // unit into a second entry.
  fifteen.name = u"abcdefghijklmno";
  FileSetSpec sixteen = clip();
  sixteen.name = u"abcdefghijklmnop";
  FileSetSpec extra = clip();
  extra.extra_secondaries = 2;
  FileSetSpec surrogate_pair = clip();
  surrogate_pair.name = u"\U0001F3A5.braw";
  for (const auto& s : {empty, fifteen, sixteen, extra, surrogate_pair}) {
    auto bytes = exfat_test::file_entry_set(s);
    auto sets = exfat::parse_directory_entry_sets(bytes);
    ASSERT_EQ(sets.size(), 1u);
    // Secondaries are the stream entry, one name entry per 15 units rounded up, and the extras. 15
    // units give 29 / 15 + 1 = 2, 16 give 30 / 15 + 1 = 3, and the nine-unit name with two extras
    // gives 1 + 1 + 2 = 4.
    EXPECT_EQ(bytes[1], (s.name.size() + 14) / 15 + 1 + s.extra_secondaries);
  }
  // The two UTF-16 halves must join into one code point, four bytes in UTF-8, and not be converted
  // separately.
  EXPECT_EQ(exfat::parse_directory_entry_sets(exfat_test::file_entry_set(surrogate_pair))[0].file_name,
            "\xF0\x9F\x8E\xA5.braw");

  // Unpaired surrogates are replaced and counted; the set stays.
  FileSetSpec unpaired = clip();
  unpaired.name = std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00);
  const auto replaced = exfat::parse_directory_entry_sets(exfat_test::file_entry_set(unpaired));
  ASSERT_EQ(replaced.size(), 1u);
  // Each lone half becomes U+FFFD, the bytes EF BF BD. The literal is split because "\xBDb" would
  // be read as one longer hex escape.
  EXPECT_EQ(replaced[0].file_name, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(replaced[0].name_units_replaced, 2u);
  // Replacement affects only the decoded name; the checksum is taken over the recorded bytes and
  // still matches.
  EXPECT_FALSE(replaced[0].checksum_mismatch);
}

TEST(ExfatEntrySets, SetsCutByTheDirectoryEndAndRescanAfterRejection) {
  auto set = exfat_test::file_entry_set(clip());
  // The last name entry lies past the end.
  std::vector<uint8_t> cut(set.begin(), set.end() - 32);
  EXPECT_TRUE(exfat::parse_directory_entry_sets(cut).empty());
  // A trailing part shorter than an entry is ignored.
  auto padded = set;
  // The filler repeats the type byte of a file entry, so reading a set from the 20-byte tail would
  // be tempting but must not happen.
  padded.resize(padded.size() + 20, 0x85);
  EXPECT_EQ(exfat::parse_directory_entry_sets(padded).size(), 1u);

  // A rejected set's own entries are stepped over one by one; a sound set after it counts.
  auto broken = set;
  broken[34] = 1;  // Reserved1 of the stream set
  FileSetSpec next = clip();
  next.name = u"next.braw";
  auto bytes = join({broken, exfat_test::file_entry_set(next)});
  auto sets = exfat::parse_directory_entry_sets(bytes);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].file_name, "next.braw");
  // The broken set takes entries 0-2. The index is a place in the directory, not a count of
  // accepted sets.
  EXPECT_EQ(sets[0].entry_index, 3u);
}

}  // namespace exfat_entries_cases
}  // namespace
