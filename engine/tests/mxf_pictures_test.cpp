/*
 * Exercises the reader that locates picture and sound packets in a stretch of MXF bytes and turns
 * them into a Recording, a Laid sequence of frame slots, a NeedsReference or a NoPictures. Small
 * tests drive the parts alone (packet classing, key search, unit splitting, header readings), and
 * larger ones pass whole stretches through read_all, which wraps the bytes in a MemorySource and
 * calls read. The input is either a compressed fixture, damaged by zeroing or cutting a copy and
 * compared with packet positions listed beside it, or a stream joined from builders. Results name
 * places in the source, so the checks compare offsets and lengths rather than decoded pictures.
 * The tests share helpers but no mutable state, so their order does not matter.
 */
#include "engine/rebuild/mxf/mxf_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "engine/tests/support/gz_fixture.h"
#include "engine/tests/support/h26x_builder.h"
#include "engine/tests/support/memory_source.h"
#include "engine/rebuild/mxf/mxf_pictures_internal.h"
#include "engine/tests/support/mpeg2_builder.h"
#include "engine/tests/support/mxf_builder.h"
#include "build_paths.h"

namespace {
namespace mxf_pictures_cases {

using namespace test_support;
using mxf_pictures::Kind;
using Bytes = std::vector<uint8_t>;

// Tests grow a stream by passing it back in, as in bytes = cat({bytes, pack(k), ...}). The parts
// are copied into a new buffer first, so having the target among the parts is harmless.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// --- Packets.

TEST(MxfPackets, PacketAtClassesKeysAndLengths) {
  // Begins with the same four bytes as other SMPTE labels but goes on as none of the builder keys
  // here do, so only the any_key flag decides whether it counts as a packet.
  const Key foreign = {0x06, 0x0E, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01, 0x0E, 0x09, 0x01, 0x01, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    bool any_key;
    Kind kind;
    uint32_t header = 0;
    uint64_t length = 0;
  };
  // The length bytes and the size of the value are given separately, so a case can declare more
  // than it holds: {0x10} with 4 value bytes claims 16 bytes where 4 exist.
  auto with_ber = [](const Key& key, Bytes ber, size_t value) {
    Bytes out(key.begin(), key.end());
    out.insert(out.end(), ber.begin(), ber.end());
    out.resize(out.size() + value, 0);
    return out;
  };
  // The header is the 16-byte key plus the length bytes. 0x58 is a short length in one byte,
  // giving 17. 0x83 announces three more bytes, giving 20, and 00 01 00 reads as 256. 0x80
  // announces no bytes and 0x89 announces nine, and both are refused. A key of an unlisted
  // partition kind is still a packet, only of kind other.
  const Case cases[] = {
      {"partition, short length", with_ber(mxf_partition_key(2), {0x58}, 0x58), false, Kind::partition, 17, 0x58},
      {"long length", with_ber(mxf_partition_key(3), {0x83, 0x00, 0x01, 0x00}, 256), false, Kind::partition, 20, 256},
      {"BER 0x80", with_ber(mxf_partition_key(2), {0x80}, 8), false, Kind::not_a_packet},
      {"BER 0x89", with_ber(mxf_partition_key(2), {0x89, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 8), false, Kind::not_a_packet},
      {"partition kind 05", with_ber(mxf_partition_key(5), {0x04}, 4), false, Kind::other, 17, 4},
      {"picture", with_ber(mxf_picture_key(), {0x04}, 4), false, Kind::picture, 17, 4},
      {"sound", with_ber(mxf_sound_key(), {0x04}, 4), false, Kind::sound, 17, 4},
      {"system pack", with_ber(mxf_system_pack_key(), {0x04}, 4), false, Kind::system, 17, 4},
      {"fill", with_ber(mxf_fill_key(), {0x02}, 2), false, Kind::other, 17, 2},
      {"foreign key, strict", with_ber(foreign, {0x02}, 2), false, Kind::not_a_packet},
      {"foreign key, lenient", with_ber(foreign, {0x02}, 2), true, Kind::other, 17, 2},
      {"past the end", with_ber(mxf_picture_key(), {0x10}, 4), false, Kind::not_a_packet},
      {"above 64 MiB", with_ber(mxf_picture_key(), {0x84, 0x04, 0x00, 0x00, 0x01}, 4), false, Kind::not_a_packet},
      {"long length bytes not there", with_ber(mxf_picture_key(), {0x88, 0, 0}, 0), false, Kind::not_a_packet},
      {"16 bytes", with_ber(mxf_picture_key(), {}, 0), false, Kind::not_a_packet},
      {"no key", Bytes(40, 0), true, Kind::not_a_packet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemorySource source(c.bytes);
    auto packet = mxf_pictures::packet_at(source, 0, c.bytes.size(), c.any_key);
    // Bytes that form no packet are an ordinary answer with kind not_a_packet; the result is an
    // error only when the source cannot be read.
    ASSERT_TRUE(packet.ok());
    EXPECT_EQ(packet->kind, c.kind);
    // A refused case leaves header and length at their zero defaults, so there is nothing to
    // compare.
    if (c.kind == Kind::not_a_packet) continue;
    EXPECT_EQ(packet->header_length, c.header);
    // Offsets are absolute in the source. They equal the header length here only because each
    // packet starts at 0.
    EXPECT_EQ(packet->value_offset, c.header);
    EXPECT_EQ(packet->value_length, c.length);
    EXPECT_EQ(packet->value_end, c.header + c.length);
  }

  // The packet itself is good: 16 key bytes, 1 length byte and 4 value bytes make the 21 passed as
  // the end. The failing offset lies inside the key, so the read error has to surface and not be
  // taken for "no packet".
  MemorySource failing(with_ber(mxf_picture_key(), {0x04}, 4));
  failing.failing_offset = 3;
  auto failed = mxf_pictures::packet_at(failing, 0, 21, false);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().messages.front(), "reading a packet's key at 0x0");
}

TEST(MxfPackets, NextKeySearchesWindowsThatOverlap) {
  // The packet is valid in itself, because a key found by the search counts only if a whole packet
  // follows it.
  const auto packet = mxf_klv(mxf_picture_key(), Bytes(8, 1), false);
  // A key 10 bytes before the end of the first window is found in the second.
  Bytes bytes(70'000, 0);
  // The key covers 65,526 to 65,541 and so crosses the 65,536 mark. Windows laid end to end
  // without an overlap would each hold only a part of it.
  std::copy(packet.begin(), packet.end(), bytes.begin() + 65'536 - 10);
  // A candidate whose value runs past the end is passed over; so is one of a foreign family.
  Bytes tail = mxf_klv(mxf_sound_key(), Bytes(8, 1), false);
  // Byte 16 is the first after the key, so this changes the declared length to 127 while 8 value
  // bytes remain before the end of the source.
  tail[16] = 0x7F;
  std::copy(tail.begin(), tail.end(), bytes.end() - static_cast<ptrdiff_t>(tail.size()));
  const MemorySource source(bytes);
  auto found = mxf_pictures::next_key(source, 1, bytes.size(), {});
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, 65'536u - 10);
  // The search starts one byte past the key found above, so that key is out of reach and the only
  // candidate left is the overlong one at the end. Finding nothing is a success holding no value,
  // not an error.
  found = mxf_pictures::next_key(source, 65'536 - 9, bytes.size(), {});
  ASSERT_TRUE(found.ok());
  EXPECT_FALSE(found->has_value());

  // Sixteen bytes or fewer: nothing, without a read.
  MemorySource small(Bytes(16, 0));
  // A packet needs at least one length byte after its 16-byte key, so a stretch this short can be
  // answered without touching the source, and the read counter proves it.
  found = mxf_pictures::next_key(small, 0, 16, {});
  ASSERT_TRUE(found.ok());
  EXPECT_FALSE(found->has_value());
  EXPECT_EQ(small.reads, 0u);

  // A stop before the first window finds nothing.
  found = mxf_pictures::next_key(source, 0, bytes.size(), [](uint64_t) { return false; });
  ASSERT_TRUE(found.ok());
  EXPECT_FALSE(found->has_value());

  // The message names the window that was asked for, its size and start, and not byte 100 where
  // the failure was placed.
  MemorySource failing(bytes);
  failing.failing_offset = 100;
  found = mxf_pictures::next_key(failing, 0, bytes.size(), {});
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().messages.front(), "reading 65536 bytes at 0x0");
}

TEST(MxfPackets, UnitsSplitAStartCodeStream) {
  struct Case {
    Bytes bytes;
    std::vector<std::pair<uint32_t, uint32_t>> units;
  };
  // Each pair is a start just behind the 00 00 01 and an end that is not included. In the first
  // case the units begin at 5 and 12. The zeros at 8 to 10 belong to the next start code and the
  // zeros at 14 and 15 are padding, so the ends are 8 and 14. Bytes before the first start code
  // belong to no unit.
  const Case cases[] = {
      {{9, 9, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 5, 0, 0}, {{5, 8}, {12, 14}}},
      {{0, 0, 1, 0, 0, 1, 0x65}, {{6, 7}}},  // an empty unit is dropped
      {{1, 2, 3}, {}},
      {{0, 0, 1}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<uint32_t, uint32_t>> got;
    // The units are turned into plain pairs so that one comparison covers their count, order and
    // bounds.
    for (const auto& u : mxf_pictures::units(c.bytes)) got.emplace_back(u.start, u.end);
    EXPECT_EQ(got, c.units);
  }
}

TEST(MxfPackets, BeginsFindsAPartitionKeyNearTheStart) {
  Bytes bytes(1000, 0);
  const auto key = mxf_partition_key(2);
  std::copy(key.begin(), key.end(), bytes.begin() + 600);
  const MemorySource source(bytes);
  // The key takes up 600 to 615. An end of 612 cuts its last bytes off and a start of 601 misses
  // its first byte, so both of the calls after this one must fail.
  EXPECT_TRUE(mxf_pictures::begins(source, 0, bytes.size()));
  EXPECT_FALSE(mxf_pictures::begins(source, 0, 612));
  EXPECT_FALSE(mxf_pictures::begins(source, 601, bytes.size()));
}

// --- Header readings.

TEST(MxfHeader, NamedRatesLabelsAndRatesOfSound) {
  // Items are a 2-byte tag, a 2-byte length and a value. Each tag appears first with a value that
  // must be passed over: 48000/1 is no frame rate, and the first 0x3201 item is not followed by a
  // label beginning 06 0E 2B 34. A reading that stopped at the first match of the tag would fail.
  const Bytes head = cat({{0x30, 0x01, 0x00, 0x08}, mxf_be(48000, 4), mxf_be(1, 4), {0x30, 0x01, 0x00, 0x08},
                          mxf_be(25, 4), mxf_be(1, 4), {0x32, 0x01, 0x00, 0x10, 1, 2},
                          {0x32, 0x01, 0x00, 0x10, 0x06, 0x0E, 0x2B, 0x34, 4, 1, 1, 0xD, 4, 1, 2, 2, 3, 6, 4, 0}});
  EXPECT_EQ(mxf_pictures::named_frame_rate(head), (mxf_pictures::FrameRate{25, 1}));
  const auto label = mxf_pictures::named_coding(head);
  ASSERT_TRUE(label);
  EXPECT_EQ((*label)[14], 4);

  using R = std::optional<mxf_pictures::FrameRate>;
  // The sizes are bytes of sound per frame at 48 kHz. 5,760 is 1,920 samples of 3 bytes and 48,000
  // / 1,920 = 25; 4,000 is 2,000 samples of 2 bytes, giving 24. Rates over 1.001 appear only in
  // the average: 4806, 4803, 4806, 4803, 4806 are 1602, 1601, 1602, 1601, 1602 samples, a mean of
  // 1,601.6 = 48,000 x 1001 / 30,000. A single size is not enough to name a rate.
  const std::pair<std::vector<uint64_t>, R> cases[] = {
      {{5760, 5760, 5760}, mxf_pictures::FrameRate{25, 1}},
      {{3840, 3840}, mxf_pictures::FrameRate{25, 1}},
      {{4000, 4000}, mxf_pictures::FrameRate{24, 1}},
      {{3000, 3000}, std::nullopt},
      {{5760}, std::nullopt},
      {{4806, 4803, 4806, 4803, 4806}, mxf_pictures::FrameRate{30000, 1001}},  // 1601.6 samples
      {{2403, 2400, 2403, 2403, 2403}, mxf_pictures::FrameRate{60000, 1001}},  // 800.8
      {{1200, 1200}, mxf_pictures::FrameRate{120, 1}},
      {{0, 0}, std::nullopt},
  };
  // The first size is printed to identify a failing row, so a row must not have an empty list.
  for (const auto& [sizes, rate] : cases) EXPECT_EQ(mxf_pictures::rate_of_sound(sizes), rate) << sizes.front();
}

// --- Recordings written by ffmpeg.

struct Element {
  int stream = 0;  // 0 picture, 1 sound
  uint64_t value = 0;
  uint64_t length = 0;
};

// The ground truth: every element's value offset and length, from ffprobe's positions of its key.
std::vector<Element> ground_truth(const std::string& name, const Bytes& file) {
  // A file that cannot be opened yields no lines and therefore an empty list, which shows up in
  // the callers as a failed size check and not as an error here.
  std::ifstream in(std::string(DOVRIN_TEST_DATA) + "/mxf/" + name + ".packets");
  std::vector<Element> out;
  std::string line;
  while (std::getline(in, line)) {
    Element e;
    uint64_t pos = 0;
    // Lines hold the stream number, the position of the key and the length of the value. A line
    // that does not give all three numbers is skipped.
    if (std::sscanf(line.c_str(), "%d,%lu,%lu", &e.stream, &pos, &e.length) != 3) continue;
    // The listed position is that of the key, while the reader reports values, so the length field
    // has to be stepped over. Below 0x80 it is one byte; otherwise the low four bits count the
    // bytes that follow, so 0x83 puts the value at pos + 16 + 4. The checked at() throws if the
    // list does not fit the file.
    const uint8_t ber = file.at(pos + 16);
    e.value = pos + 16 + (ber < 0x80 ? 1 : 1 + (ber & 0x0F));
    out.push_back(e);
  }
  return out;
}

std::vector<Element> pictures_of(const std::vector<Element>& all) {
  std::vector<Element> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [](const Element& e) { return e.stream == 0; });
  return out;
}

// A failed read is recorded without ending the test, and a default Reading is returned so that the
// caller's own check on the alternative stops it. The source lives only for this call, so what is
// used of the reading afterwards is its offsets, applied to the caller's own bytes.
mxf_pictures::Reading read_all(const Bytes& bytes, const mxf_pictures::Lent* lent = nullptr, uint64_t limit = 0) {
  const MemorySource source(bytes);
  auto reading = mxf_pictures::read(source, 0, bytes.size(), limit, lent, {});
  EXPECT_TRUE(reading.ok()) << (reading.ok() ? "" : reading.error().text());
  return reading.ok() ? std::move(*reading) : mxf_pictures::Reading{};
}

// One undamaged recording and what must be read from it. Of the layout only rate, channels and
// bits are compared, so the rows leave its first member empty.
struct Fixture {
  const char* name;
  mxf_pictures::Coding coding;
  uint32_t width, height;
  const char* type;  // the sample description's type
  mxf_pictures::SoundLayout layout;
};

TEST(MxfRecordings, UndamagedRecordingsMatchTheGroundTruth) {
  const Fixture fixtures[] = {
      {"m2_sd", mxf_pictures::Coding::mpeg2, 720, 576, "m2v1", {{}, 48000, 2, 16}},
      {"m2_hd", mxf_pictures::Coding::mpeg2, 1920, 1080, "xd5c", {{}, 48000, 1, 16}},
      {"h264", mxf_pictures::Coding::h264, 320, 180, "avc1", {{}, 48000, 1, 24}},
      {"h264_long", mxf_pictures::Coding::h264, 320, 180, "avc1", {{}, 48000, 1, 24}},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = load_gz_fixture(std::string("mxf/") + f.name + ".mxf.gz");
    const auto truth = ground_truth(f.name, bytes);
    const auto reading = read_all(bytes);
    const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
    // If another alternative came back, its index in the variant is printed, which tells for
    // instance a request for a reference from finding no pictures.
    ASSERT_NE(r, nullptr) << reading.index();
    EXPECT_EQ(r->coding, f.coding);
    EXPECT_EQ(r->width, f.width);
    EXPECT_EQ(r->height, f.height);
    // A sample description starts with a 4-byte size, and its four-character type follows at bytes
    // 4 to 7.
    EXPECT_EQ(std::string(r->sample_description.begin() + 4, r->sample_description.begin() + 8), f.type);
    EXPECT_EQ(r->damaged, 0u);
    EXPECT_FALSE(r->uses_lent);
    EXPECT_EQ(r->frame_rate, (mxf_pictures::FrameRate{25, 1}));
    EXPECT_EQ(r->rate_basis, mxf_pictures::RateBasis::own_header);

    const auto pictures = pictures_of(truth);
    ASSERT_EQ(r->pictures.size(), pictures.size());
    for (size_t k = 0; k < pictures.size(); ++k) {
      EXPECT_EQ(r->pictures[k].offset, pictures[k].value);
      EXPECT_EQ(r->pictures[k].length, pictures[k].length);
      EXPECT_TRUE(r->pictures[k].ends_whole);
      ASSERT_TRUE(r->pictures[k].timecode);
      // The expected text only fills in the frames field with k, so the fixtures must stay within
      // the first second: at 25 frames a second, picture 25 would show 10:00:01:00.
      EXPECT_EQ(r->pictures[k].timecode->shows(), "10:00:00:" + std::string(k < 10 ? "0" : "") + std::to_string(k));
      // The first picture has no predecessor, so its count of missing frames and its follows_on
      // are left unchecked.
      if (k > 0) {
        EXPECT_EQ(r->pictures[k].missing_before, 0u);
        EXPECT_EQ(r->pictures[k].follows_on, true);
      }
    }
    ASSERT_TRUE(r->sound);
    ASSERT_EQ(r->sound->layouts.size(), 1u);
    // One layout is expected for the whole recording, which means its sound fits as a fixed amount
    // beside each frame and not as separate runs.
    EXPECT_EQ(r->sound->layouts[0], (h26x_rebuild::SoundFormat{f.layout.rate, f.layout.channels, f.layout.bits}));
    // Every picture has its frame's sound beside it, at the place ffprobe gives.
    std::vector<Element> sounds;
    std::copy_if(truth.begin(), truth.end(), std::back_inserter(sounds), [](const Element& e) { return e.stream == 1; });
    ASSERT_EQ(r->sound->with_pictures.size(), r->pictures.size());
    for (size_t k = 0; k < r->pictures.size() && k < sounds.size(); ++k) {
      ASSERT_TRUE(r->sound->with_pictures[k][0]) << k;
      EXPECT_EQ(r->sound->with_pictures[k][0]->offset, sounds[k].value);
      EXPECT_EQ(r->sound->with_pictures[k][0]->length, sounds[k].length);
    }
  }
}

std::vector<Element> sounds_of(const std::vector<Element>& all) {
  std::vector<Element> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [](const Element& e) { return e.stream == 1; });
  return out;
}

// The end is not included. The length of the buffer stays the same, so offsets behind the zeros
// remain those of the original.
void zero(Bytes& bytes, uint64_t from, uint64_t to) {
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(to), 0);
}

// Wherever a stretch of zeros falls, the count of frames lost before a picture is the count of
// the pictures the damage took: for every two pictures kept one after the other, the pictures of
// the undamaged recording between them. The stretch starts at every 512th byte of the body and
// covers from under one content package to several, so that it begins and ends inside system
// items, sound, pictures and their keys.
TEST(MxfRecordings, FramesLostAcrossDamageAreCountedWhereverItFalls) {
  for (const char* name : {"m2_sd", "h264", "h264_long"}) {
    SCOPED_TRACE(name);
    const Bytes original = load_gz_fixture(std::string("mxf/") + name + ".mxf.gz");
    const auto pictures = pictures_of(ground_truth(name, original));
    ASSERT_GE(pictures.size(), 12u);
    // Turns an offset that was read back into its index in the undamaged recording. No value means
    // that the reader reported a picture where none begins.
    const auto index_of = [&](uint64_t offset) -> std::optional<size_t> {
      for (size_t k = 0; k < pictures.size(); ++k)
        if (pictures[k].value == offset) return k;
      return std::nullopt;
    };
    // The distance between two neighbouring picture values is the size of one content package:
    // picture, sound, system item and their keys.
    const uint64_t package = pictures[2].value - pictures[1].value;
    // Pictures 0 and 1 lie before the zeros and the last three pictures lie wholly behind them, so
    // there are kept pictures on both sides to count from, wherever the stretch falls.
    const uint64_t from = pictures[2].value, to = pictures[pictures.size() - 4].value;
    int wrong = 0;
    for (uint64_t start = from; start < to && wrong < 3; start += 512) {
      // The extra 700 bytes keep the longest stretch from being a whole number of packages, so
      // that its two ends fall at different places within a package.
      for (const uint64_t length : {package / 3, package, 3 * package + 700}) {
        Bytes bytes = original;
        const uint64_t end = std::min<uint64_t>(start + length, to);
        zero(bytes, start, end);
        const auto reading = read_all(bytes);
        const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
        ASSERT_NE(r, nullptr) << start << "+" << length;
        std::optional<size_t> previous;
        for (const auto& p : r->pictures) {
          const auto k = index_of(p.offset);
          // Damage may remove pictures but must not make the reader invent one or move its start.
          ASSERT_TRUE(k) << "a picture at " << p.offset << " that the recording does not hold";
          // The continuity counts on both sides of the damage always tell: never unknown here.
          if (previous && !p.missing_before && ++wrong <= 3)
            ADD_FAILURE() << "zeros over [" << start << ", " << end << "): picture " << *k
                          << " does not count the frames lost before it";
          // With pictures 4 and 8 kept one after the other, the frames between them are 8 - 4 - 1
          // = 3.
          if (previous && p.missing_before && *p.missing_before != *k - *previous - 1 && ++wrong <= 3)
            ADD_FAILURE() << "zeros over [" << start << ", " << end << "): picture " << *k << " after picture "
                          << *previous << " counts " << *p.missing_before << " frames lost, not "
                          << *k - *previous - 1;
          previous = k;
        }
      }
    }
  }
}

TEST(MxfRecordings, DamageCostsOnlyThePicturesItTouches) {
  const Bytes original = load_gz_fixture("mxf/m2_sd.mxf.gz");
  const auto truth = ground_truth("m2_sd", original);
  const auto pictures = pictures_of(truth);
  const auto sounds = sounds_of(truth);
  ASSERT_GE(pictures.size(), 12u);

  {
    SCOPED_TRACE("packages 5 to 7 zeroed");
    Bytes bytes = original;
    // Zeros run from the end of the sound of package 4 to the end of the sound of package 7, so
    // system items, pictures and sound of packages 5, 6 and 7 go together with their keys. The
    // packages on either side stay whole.
    zero(bytes, sounds[4].value + sounds[4].length, sounds[7].value + sounds[7].length);
    const auto reading = read_all(bytes);
    const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pictures.size(), pictures.size() - 3);
    // Three pictures are gone, so index 5 of the result holds what was picture 8.
    EXPECT_EQ(r->pictures[5].offset, pictures[8].value);
    // The continuity counts on both sides of the damage tell the frames lost.
    EXPECT_EQ(r->pictures[5].missing_before, 3u);
    EXPECT_EQ(r->pictures[5].follows_on, false);
    EXPECT_EQ(r->pictures[4].missing_before, 0u);
    ASSERT_TRUE(r->pictures[5].timecode);
    EXPECT_EQ(r->pictures[5].timecode->shows(), "10:00:00:08");
    // With their keys gone too, the lost pictures are never met as packets. They appear in
    // missing_before and not in damaged, unlike a picture whose key survives in front of a zeroed
    // value.
    EXPECT_EQ(r->damaged, 0u);
  }
  {
    SCOPED_TRACE("cut in the middle of picture 10");
    // The packet of picture 10 now declares more bytes than the stretch holds, so only pictures 0
    // to 9 may remain, the last of them still with its sound.
    Bytes bytes(original.begin(), original.begin() + static_cast<ptrdiff_t>(pictures[10].value + pictures[10].length / 2));
    const auto reading = read_all(bytes);
    const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->pictures.size(), 10u);
    EXPECT_EQ(r->pictures.back().offset, pictures[9].value);
    ASSERT_TRUE(r->sound);
    EXPECT_TRUE(r->sound->with_pictures.back()[0]);
  }
  {
    SCOPED_TRACE("header partition zeroed");
    Bytes bytes = original;
    // Everything before the first body partition: the header partition and its metadata.
    const auto body = mxf_partition_key(3);
    // Only the first 14 bytes of the key are compared. They include the partition's kind, while
    // the last two bytes may differ from those the builder writes.
    const auto at = std::search(bytes.begin(), bytes.end(), body.begin(), body.begin() + 14);
    ASSERT_NE(at, bytes.end());
    zero(bytes, 0, static_cast<uint64_t>(at - bytes.begin()));
    const auto reading = read_all(bytes);
    const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pictures.size(), pictures.size());
    // No head: the rate is the system items', and the sound's layout is inferred from its sizes.
    EXPECT_EQ(r->frame_rate, (mxf_pictures::FrameRate{25, 1}));
    // own_header also covers a rate taken from system items. What tells the two apart is
    // rate_named, which is false here because no header item named the rate.
    EXPECT_EQ(r->rate_basis, mxf_pictures::RateBasis::own_header);
    EXPECT_FALSE(r->rate_named);
    ASSERT_TRUE(r->sound);
    ASSERT_EQ(r->sound->layouts.size(), 1u);
    EXPECT_EQ(r->sound->layouts[0], (h26x_rebuild::SoundFormat{48000, 2, 16}));
    EXPECT_EQ(r->pictures[0].timecode->shows(), "10:00:00:00");
  }
}

TEST(MxfRecordings, PicturesWithoutSetsNeedAReference) {
  const Bytes original = load_gz_fixture("mxf/h264_long.mxf.gz");
  const auto pictures = pictures_of(ground_truth("h264_long", original));
  Bytes bytes = original;
  // Only the value is zeroed. The key and length stay readable, so the packet is still found and
  // its picture can be counted as damaged further down.
  zero(bytes, pictures[0].value, pictures[0].value + pictures[0].length);
  // In this fixture the parameter sets are lost with the first picture and none of the later
  // pictures makes up for them, so without a reference the stream cannot be described.
  EXPECT_TRUE(std::holds_alternative<mxf_pictures::NeedsReference>(read_all(bytes)));

  const MemorySource reference(original);
  // The outer result reports a failed read, while the optional inside says whether the reference
  // has anything to lend. Both are checked before the double dereference below.
  auto lent = mxf_pictures::lent_by(reference);
  ASSERT_TRUE(lent.ok());
  ASSERT_TRUE(lent->has_value());
  EXPECT_EQ((*lent)->picture_length, pictures[0].length);
  EXPECT_EQ((*lent)->frame_rate, (mxf_pictures::FrameRate{25, 1}));
  ASSERT_TRUE((*lent)->coding);
  const auto reading = read_all(bytes, &**lent);
  const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->uses_lent);
  EXPECT_EQ(r->sample_description, (*lent)->sample_description);
  EXPECT_EQ(r->damaged, 1u);  // the zeroed picture
  ASSERT_EQ(r->pictures.size(), pictures.size() - 1);
  EXPECT_EQ(r->pictures[0].offset, pictures[1].value);
  // The timecode follows the surviving picture, so the first one kept shows frame 01 and not the
  // start of the recording.
  EXPECT_EQ(r->pictures[0].timecode->shows(), "10:00:00:01");

  // A reference of another picture width is refused by the stored width of the damaged head.
  mxf_pictures::Lent wider = **lent;
  // Only the width in the lent sequence set changes, from the recording's 320 to 352. Everything
  // else still matches, so the refusal can come from nothing but the width.
  wider.configuration.sequence_sets[0].width = 352;
  EXPECT_TRUE(std::holds_alternative<mxf_pictures::NeedsReference>(read_all(bytes, &wider)));
}

TEST(MxfRecordings, AnIdrWithoutItsSetsWaitsForTheNextOne) {
  const Bytes original = load_gz_fixture("mxf/h264.mxf.gz");
  const auto pictures = pictures_of(ground_truth("h264", original));
  Bytes bytes = original;
  zero(bytes, pictures[0].value, pictures[0].value + pictures[0].length);
  const auto reading = read_all(bytes);
  const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
  ASSERT_NE(r, nullptr);
  // Picture 5 carries sets of its own, so the recording describes itself from there on. Without a
  // reference, the pictures before it are given up.
  EXPECT_FALSE(r->uses_lent);
  // Pictures 1 to 4 came before any sets and are passed over, not counted.
  ASSERT_EQ(r->pictures.size(), pictures.size() - 5);
  EXPECT_EQ(r->pictures[0].offset, pictures[5].value);
  EXPECT_EQ(r->damaged, 0u);
  // Each unit is held as a stretch of the source, written behind a 4-byte length of its own.
  uint64_t bytes_of_units = 0;
  // The checks keep each unit inside its picture's value and require a 1 just before it, the last
  // byte of a start code. The start code is therefore left out of the stretch, as it must be when
  // a length takes its place.
  for (const auto& u : r->pictures[0].units) {
    EXPECT_GE(u.offset, pictures[5].value);
    EXPECT_LE(u.offset + u.length, pictures[5].value + pictures[5].length);
    EXPECT_EQ(original[u.offset - 1], 1);
    bytes_of_units += u.length;
  }
  // Being inside the bounds would also hold if most units were missing. Requiring more than nine
  // tenths of the picture's bytes rules that out.
  EXPECT_GT(bytes_of_units, pictures[5].length * 9 / 10);
}

TEST(MxfRecordings, ProresPicturesAreLaidFrameByFrame) {
  const Bytes original = load_gz_fixture("mxf/prores.mxf.gz");
  const auto truth = ground_truth("prores", original);
  const auto pictures = pictures_of(truth);
  {
    const auto reading = read_all(original);
    const auto* laid = std::get_if<mxf_pictures::Laid>(&reading);
    ASSERT_NE(laid, nullptr) << reading.index();
    ASSERT_EQ(laid->slots.size(), pictures.size());
    // A slot holds the offset of its picture, or nothing for a frame whose picture is missing. An
    // undamaged recording therefore has one filled slot for each picture.
    for (size_t k = 0; k < pictures.size(); ++k) EXPECT_EQ(laid->slots[k].picture, pictures[k].value);
    EXPECT_EQ(laid->profile, prores::Profile::hq);
    EXPECT_EQ(laid->frame_rate, (mxf_pictures::FrameRate{25, 1}));
    EXPECT_TRUE(laid->steps_known);
    ASSERT_TRUE(laid->timecode);
    EXPECT_EQ(laid->timecode->shows(), "10:00:00:00");
    ASSERT_EQ(laid->layouts.size(), 1u);
    EXPECT_EQ(laid->layouts[0], (h26x_rebuild::SoundFormat{48000, 1, 24}));
  }
  {
    SCOPED_TRACE("the last picture cut off by the stretch's end");
    const auto& last = pictures.back();
    // Only 100 bytes of the last picture's value are kept. Unlike the MPEG-2 recording cut short
    // above, a ProRes picture whose start is present keeps its slot, so the number of slots does
    // not change.
    const Bytes cut(original.begin(), original.begin() + static_cast<ptrdiff_t>(last.value + 100));
    const auto reading = read_all(cut);
    const auto* laid = std::get_if<mxf_pictures::Laid>(&reading);
    ASSERT_NE(laid, nullptr);
    ASSERT_EQ(laid->slots.size(), pictures.size());
    EXPECT_EQ(laid->slots.back().picture, last.value);
  }
}

// --- Byte-level recordings: what ffmpeg does not write.

Bytes prores_picture(size_t length = 200) { return mxf_klv(mxf_picture_key(), mxf_prores_value(length)); }
// The default rate byte 0x04 stands for 25 frames a second, as the table of rates below shows, and
// without a timecode argument the pack carries none.
Bytes pack(uint16_t continuity, uint8_t rate_byte = 0x04, std::optional<std::array<uint8_t, 4>> tc = std::nullopt) {
  return mxf_system_pack({rate_byte, continuity, tc});
}

// Returns null after recording the failure, so callers still have to assert before using it. The
// pointer leads into the argument, which must therefore be a named variable that outlives it and
// not a temporary.
const mxf_pictures::Laid* laid_of(const mxf_pictures::Reading& reading) {
  const auto* laid = std::get_if<mxf_pictures::Laid>(&reading);
  EXPECT_NE(laid, nullptr) << reading.index();
  return laid;
}

TEST(MxfSystemItems, RatesAndTimecodesOfSystemMetadataPacks) {
  using TC = std::array<uint8_t, 4>;  // frames, seconds, minutes, hours in BCD
  struct Case {
    const char* name;
    uint8_t rate_byte;
    std::optional<TC> tc;
    std::optional<mxf_pictures::FrameRate> rate;
    const char* shows;  // nullptr: no timecode
  };
  // The low bit of the rate byte divides by 1.001 and the bits above it are the code: 0x07 is code
  // 3 with the bit set, giving 30000/1001, and 0x0A is code 5, giving 50. In the frames byte 0x42,
  // 0x40 is the drop-frame flag and 02 the frame. That is the first frame of minute 1, since
  // drop-frame counting skips 00 and 01 there. An impossible digit or field discards the timecode
  // but leaves the rate.
  const Case cases[] = {
      {"25", 0x04, TC{0x00, 0x00, 0x00, 0x10}, mxf_pictures::FrameRate{25, 1}, "10:00:00:00"},
      {"30000/1001 drop frame", 0x07, TC{0x42, 0x00, 0x01, 0x01}, mxf_pictures::FrameRate{30000, 1001}, "01:01:00;02"},
      {"seconds tens of 7", 0x04, TC{0x00, 0x70, 0x00, 0x10}, mxf_pictures::FrameRate{25, 1}, nullptr},
      {"hours 39", 0x04, TC{0x00, 0x00, 0x00, 0x39}, mxf_pictures::FrameRate{25, 1}, nullptr},
      {"frame 25 at 25", 0x04, TC{0x25, 0x00, 0x00, 0x10}, mxf_pictures::FrameRate{25, 1}, nullptr},
      {"units digit above 9", 0x04, TC{0x0A, 0x00, 0x00, 0x10}, mxf_pictures::FrameRate{25, 1}, nullptr},
      {"50 has no timecode", 0x0A, TC{0x00, 0x00, 0x00, 0x10}, mxf_pictures::FrameRate{50, 1}, nullptr},
      {"25 divided by 1.001", 0x05, TC{0x00, 0x00, 0x00, 0x10}, std::nullopt, nullptr},
      {"rate code 4", 0x08, TC{0x00, 0x00, 0x00, 0x10}, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes;
    // Three packages have continuity counts 0, 1 and 2 but the same timecode, so the laid timecode
    // can be compared with the one in the table.
    for (uint16_t k = 0; k < 3; ++k) bytes = cat({bytes, pack(k, c.rate_byte, c.tc), prores_picture()});
    const auto reading = read_all(bytes);
    const auto* laid = laid_of(reading);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->frame_rate, c.rate);
    // The slots do not depend on a readable rate: the cases without one must still lay three
    // pictures.
    EXPECT_EQ(laid->slots.size(), 3u);
    if (c.shows == nullptr) {
      EXPECT_FALSE(laid->timecode);
    } else {
      ASSERT_TRUE(laid->timecode);
      EXPECT_EQ(laid->timecode->shows(), c.shows);
    }
  }
}

TEST(MxfSystemItems, ContinuityCountsMeasureGapsAcrossKeySearches) {
  // The bytes match no key, so the reader cannot simply step from one packet to the next and has
  // to relate the packages by their counts or their distance.
  const Bytes junk(7, 0xEE);  // forces a search for the next key
  struct Case {
    const char* name;
    std::vector<uint16_t> counts;  // junk stands between every two packages
    size_t slots;
    bool steps_known;
  };
  // Counts are 16 bits wide, so 65,535 to 0 is a step of one. From 3 to 5 is a step of two and
  // adds one empty slot, making 4 slots for 3 pictures. The rejected jump of 100 adds no slots but
  // clears steps_known, which records that a step was not settled by the counts.
  const Case cases[] = {
      {"counts in a row", {10, 11, 12}, 3, true},
      {"wrapping at 65,535", {65'534, 65'535, 0, 1}, 4, true},
      {"one frame lost", {3, 5, 6}, 4, true},
      // A jump of 100 where the distance says one frame is not believed; the distance decides.
      {"a jump of 100", {3, 103, 104}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes;
    for (uint16_t count : c.counts) bytes = cat({bytes, pack(count), prores_picture(), junk});
    const auto reading = read_all(bytes);
    const auto* laid = laid_of(reading);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->slots.size(), c.slots);
    EXPECT_EQ(laid->steps_known, c.steps_known);
    // Slots without a picture must account exactly for the difference. This catches a reader that
    // lays the right number of slots but leaves out a real picture.
    const auto empty = std::count_if(laid->slots.begin(), laid->slots.end(), [](const auto& s) { return !s.picture; });
    EXPECT_EQ(static_cast<size_t>(empty), c.slots - c.counts.size());
  }
}

TEST(MxfSystemItems, SoundBeforeItsPictureJoinsItsPackage) {
  // 16-bit mono at 48 kHz and 25 frames a second: 3,840 bytes a frame.
  const auto sound = [](uint8_t fill) { return mxf_klv(mxf_sound_key(), Bytes(3'840, fill)); };
  Bytes bytes;
  // Here the sound stands between the system item and the picture, so a reader that opens a new
  // package at the picture would attach each sound to the wrong frame.
  for (uint16_t k = 0; k < 3; ++k) bytes = cat({bytes, pack(k), sound(static_cast<uint8_t>(k)), prores_picture()});
  // Packages without a system item once sound has been seen first: the picture joins the sound.
  for (uint8_t k = 3; k < 5; ++k) bytes = cat({bytes, sound(k), prores_picture()});
  const auto reading = read_all(bytes);
  const auto* laid = laid_of(reading);
  ASSERT_NE(laid, nullptr);
  ASSERT_EQ(laid->layouts.size(), 1u);
  EXPECT_EQ(laid->layouts[0], (h26x_rebuild::SoundFormat{48000, 1, 16}));
  ASSERT_EQ(laid->slots.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    ASSERT_TRUE(laid->slots[k].picture);
    ASSERT_TRUE(laid->slots[k].sound[0]) << k;
    // Checks that slot k holds the sound of package k, and the next line that the sound does lie
    // before its picture.
    EXPECT_EQ(bytes[laid->slots[k].sound[0]->offset], k);
    EXPECT_LT(laid->slots[k].sound[0]->offset, *laid->slots[k].picture);
  }
}

// Each picture brings its own sequence header, extension and group header, so a stream of them can
// be described from whichever picture comes first. At 16 lines to a row, 32 lines make the two
// rows.
Bytes m2_picture(uint32_t temporal_reference) {
  // 64x32 progressive at 25 frames a second: two rows of slices.
  return joined({mpeg2_sequence_header(64, 32, 3), mpeg2_sequence_extension(true), mpeg2_gop_header(true),
                 mpeg2_picture_header(temporal_reference, 1), mpeg2_picture_coding_extension(3), mpeg2_slices(1, 2)});
}

TEST(MxfPartitions, SoundPlacedByBodyOffsetsFormsRunGroups) {
  // The header says track 16 01 03 01 is 16-bit mono at 48 kHz; its elements each hold five
  // frames of sound, so no per-frame layout fits and the partitions place it.
  const auto track_number = Bytes{0x16, 0x01, 0x03, 0x01};
  // The sets are joined by the number 2: it is the track's ID in 0x4801 and the linked track in
  // 0x3006. Through that link the track number found in the sound keys leads to 48,000 Hz, one
  // channel and 16 bits. The last set names the frame rate of 25.
  const Bytes head = cat({mxf_partition(2, 0, 0),
                          mxf_local_set(mxf_local_set_key(0x3B), {{0x4801, mxf_be(2, 4)}, {0x4804, track_number}}),
                          mxf_local_set(mxf_local_set_key(0x48), {{0x3006, mxf_be(2, 4)},
                                                                  {0x3D03, cat({mxf_be(48000, 4), mxf_be(1, 4)})},
                                                                  {0x3D07, mxf_be(1, 4)},
                                                                  {0x3D01, mxf_be(16, 4)}}),
                          mxf_local_set(mxf_local_set_key(0x51), {{0x3001, cat({mxf_be(25, 4), mxf_be(1, 4)})}})});
  Bytes bytes = head;
  std::vector<uint64_t> sound_offsets;
  for (uint16_t k = 0; k < 10; ++k) {
    bytes = cat({bytes, pack(k), mxf_klv(mxf_picture_key(), m2_picture(0))});
    if (k % 5 == 4) {
      // The sound for pictures 0 to 4 comes after picture 4, behind a partition whose body offset
      // is 0, and that for pictures 5 to 9 behind one of 19,200. Each element holds 5 frames x
      // 1,920 samples x 2 bytes = 19,200 bytes.
      bytes = cat({bytes, mxf_partition(3, (k / 5) * 19'200, 2)});
      // Taken before the element is appended, so the current size is where its key will start. The
      // value lies 16 key bytes and 4 length bytes further on.
      sound_offsets.push_back(bytes.size() + 20);
      bytes = cat({bytes, mxf_klv(mxf_sound_key(), Bytes(19'200, 1))});
    }
  }
  const auto reading = read_all(bytes);
  const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
  ASSERT_NE(r, nullptr) << reading.index();
  EXPECT_EQ(r->coding, mxf_pictures::Coding::mpeg2);
  EXPECT_EQ(r->rate_basis, mxf_pictures::RateBasis::own_header);
  EXPECT_TRUE(r->rate_named);
  ASSERT_EQ(r->pictures.size(), 10u);
  ASSERT_TRUE(r->sound);
  // Sound is given either as a layout that repeats beside each frame or as runs placed by sample
  // number. With five frames in one element only the second applies.
  EXPECT_TRUE(r->sound->layouts.empty());
  ASSERT_EQ(r->sound->runs.size(), 1u);
  const auto& run = r->sound->runs[0];
  EXPECT_EQ(run.format, (h26x_rebuild::SoundFormat{48000, 1, 16}));
  ASSERT_EQ(run.entries.size(), 2u);
  EXPECT_EQ(run.entries[0].first_sample, 0u);
  // 19,200 bytes at 2 bytes a sample are 9,600 samples. The second entry starts at sample 9,600
  // because its partition's body offset of 19,200 is divided by the same 2 bytes.
  EXPECT_EQ(run.entries[0].sample_count, 9'600u);
  EXPECT_EQ(run.entries[0].offset, sound_offsets[0]);
  EXPECT_EQ(run.entries[1].first_sample, 9'600u);
  // No picture is missing, so picture k sits at frame k of the timeline that the runs are placed
  // on.
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(r->sound->frames[k], k);
  EXPECT_EQ(std::string(r->sample_description.begin() + 4, r->sample_description.begin() + 8), "m2v1");
}

TEST(MxfHeader, TimecodeComponentsAndSoundDescriptors) {
  using mxf_pictures::detail::start_timecode_of;
  // Without a drop value the item 0x1503 is left out entirely, which is a different input from a
  // flag of 0.
  const auto component = [](uint64_t start, uint64_t base, std::optional<uint8_t> drop) {
    std::vector<std::pair<uint16_t, Bytes>> items = {{0x1501, mxf_be(start, 8)}, {0x1502, mxf_be(base, 2)}};
    if (drop) items.push_back({0x1503, {*drop}});
    return mxf_local_set(mxf_timecode_component_key(), items);
  };
  using TC = std::optional<prores_rebuild::Timecode>;
  // A start is reduced by whole days. At 25 frames a second 24 hours are 2,160,000 frames, leaving
  // 0; at 30 drop-frame a day has 2,589,408 frames, leaving 5. Drop-frame at base 25 and the bases
  // 0 and 256 are refused. In the last case the component with base 0 is passed over for the next
  // one, whose missing drop item reads as non-drop.
  const std::pair<Bytes, TC> cases[] = {
      {component(2'160'000, 25, 0), prores_rebuild::Timecode{0, 25, false}},
      {component(2'589'408 + 5, 30, 1), prores_rebuild::Timecode{5, 30, true}},
      {component(100, 25, 1), std::nullopt},
      {component(100, 0, std::nullopt), std::nullopt},
      {component(100, 256, std::nullopt), std::nullopt},
      {cat({component(100, 0, 0), component(7, 24, std::nullopt)}), prores_rebuild::Timecode{7, 24, false}},
  };
  for (const auto& [head, tc] : cases) EXPECT_EQ(start_timecode_of(head), tc);

  const auto descriptor = [](uint64_t bits, uint64_t align) {
    return cat({mxf_partition(2, 0, 0),
                mxf_local_set(mxf_local_set_key(0x3B), {{0x4801, mxf_be(7, 4)}, {0x4804, {0x16, 1, 3, 1}}}),
                mxf_local_set(mxf_local_set_key(0x48), {{0x3006, mxf_be(7, 4)},
                                                        {0x3D03, cat({mxf_be(48000, 4), mxf_be(1, 4)})},
                                                        {0x3D07, mxf_be(2, 4)},
                                                        {0x3D01, mxf_be(bits, 4)},
                                                        {0x3D0A, mxf_be(align, 2)}})});
  };
  // Two channels in a 6-byte block take 3 bytes a sample, so the track counts as 24 bits although
  // the descriptor says 20.
  auto tracks = mxf_pictures::detail::sound_tracks_of(descriptor(20, 6));
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].bits, 24);
  EXPECT_EQ(tracks[0].channels, 2);
  // 5 bytes do not divide among two channels, so the block size is set aside and the stated 20
  // bits stand.
  tracks = mxf_pictures::detail::sound_tracks_of(descriptor(20, 5));
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].bits, 20);
  // An item running past its set ends the set's items: the descriptor loses its channel count.
  const Bytes items = cat({{0x30, 0x06, 0, 4}, mxf_be(7, 4), {0x3D, 0x03, 0, 8}, mxf_be(48000, 4), mxf_be(1, 4),
                           {0x3D, 0x01, 0, 4}, mxf_be(16, 4), {0x3D, 0x07, 0, 0x40}, mxf_be(2, 4)});
  // The item declaring 0x40 bytes with only 4 present stands last, so the linked track, rate and
  // bits before it are still readable. Losing the channel count alone must be enough to yield no
  // track, rather than one with a guessed count.
  const Bytes broken = cat({mxf_partition(2, 0, 0),
                            mxf_local_set(mxf_local_set_key(0x3B), {{0x4801, mxf_be(7, 4)}, {0x4804, {0x16, 1, 3, 1}}}),
                            mxf_klv(mxf_local_set_key(0x48), items)});
  EXPECT_TRUE(mxf_pictures::detail::sound_tracks_of(broken).empty());
}

TEST(MxfPictures, DescriptionsFromAPicturesSets) {
  AvcSpsFields sps_fields;
  sps_fields.profile_idc = 122;  // High 4:2:2: the record carries chroma and bit depths
  sps_fields.chroma_format_idc = 2;
  sps_fields.bit_depth_luma_minus8 = 2;
  sps_fields.bit_depth_chroma_minus8 = 2;
  const Unit sps = avc_sps(sps_fields).bytes;
  const Unit pps = avc_pps({}).bytes;
  AvcPpsFields other;
  other.sps_id = 1;
  const Unit pps_other = avc_pps(other).bytes;
  // The spans only view the units, which is enough because the list passed in lives until the call
  // returns.
  const auto describe = [](const std::vector<Unit>& units) {
    std::vector<std::span<const uint8_t>> spans(units.begin(), units.end());
    return mxf_pictures::description_of(spans);
  };
  const auto d = describe({avc_delimiter(), sps, pps});
  ASSERT_TRUE(d);
  const Bytes& entry = d->sample_description;
  // An 8-byte box header and 78 bytes of video fields make 86. The configuration box follows with
  // its size at 86 and its type at 90, so the record itself starts at 94.
  ASSERT_GE(entry.size(), 94u);
  EXPECT_EQ(mxf_be(entry.size(), 4), Bytes(entry.begin(), entry.begin() + 4));
  EXPECT_EQ(std::string(entry.begin() + 4, entry.begin() + 8), "avc1");
  EXPECT_EQ(std::string(entry.begin() + 90, entry.begin() + 94), "avcC");
  const std::span<const uint8_t> record(entry.begin() + 94, entry.end());
  // The record is parsed back by the general reader, which checks its structure without spelling
  // out every byte here.
  const auto back = h26x::Configuration::from_decoder_record(record);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->unit_length_size, 4);
  // For this profile the record ends with chroma format, two bit depths and a count of extension
  // sets. The unused high bits are set to one: 0xFC | 2 = 0xFE for 4:2:2, and 0xF8 | 2 = 0xFA for
  // a depth of 10 bits, stored less 8.
  EXPECT_EQ(Bytes(record.end() - 4, record.end()), (Bytes{0xFE, 0xFA, 0xFA, 0x00}));

  EXPECT_FALSE(describe({sps}));              // no picture set
  EXPECT_FALSE(describe({sps, pps_other}));   // a picture set naming another sequence set
  // The record stores the number of picture sets in one byte. 256 of them must be refused and not
  // wrap to 0, while 255, after one is taken off, is still accepted.
  std::vector<Unit> many = {sps};
  for (int k = 0; k < 256; ++k) many.push_back(pps);
  EXPECT_FALSE(describe(many));
  many.pop_back();
  EXPECT_TRUE(describe(many));
}

TEST(MxfPictures, Mpeg2SampleTypes) {
  struct Case {
    uint8_t chroma;
    uint32_t width, height;
    uint8_t progressive;
    uint32_t numerator, denominator;
    const char* type;
  };
  // The special types need an exact match of chroma format, size, scan and rate. 1280x720 is xdva
  // when progressive at 50 but plain m2v1 when interlaced at 25, and 1440x1080 loses its special
  // type with chroma 2 and progressive scan. What fits no entry falls back to m2v1.
  const Case cases[] = {
      {1, 1280, 720, 1, 50, 1, "xdva"},          {2, 1920, 1080, 0, 25, 1, "xd5c"},
      {1, 1440, 1080, 0, 30000, 1001, "xdv2"},  {1, 1280, 720, 0, 25, 1, "m2v1"},
      {2, 1440, 1080, 1, 25, 1, "m2v1"},        {1, 720, 576, 0, 25, 1, "m2v1"},
  };
  for (const auto& c : cases) {
    mpeg2::SequenceInfo s;
    s.chroma_format = c.chroma, s.horizontal_size = c.width, s.vertical_size = c.height;
    s.progressive_sequence = c.progressive, s.frame_rate_numerator = c.numerator, s.frame_rate_denominator = c.denominator;
    const auto entry = mxf_pictures::mpeg2_sample_description(s);
    // 86 bytes are the box header and the video fields alone: for MPEG-2 no configuration box
    // follows.
    ASSERT_EQ(entry.size(), 86u);
    EXPECT_EQ(std::string(entry.begin() + 4, entry.begin() + 8), c.type);
    // The compressor name is a counted string whose length byte stands at 50, so its text begins
    // at 51.
    EXPECT_EQ(std::string(entry.begin() + 51, entry.begin() + 57), "MPEG-2");
  }
}

TEST(MxfPictures, PicturesWithFewerSlicesThanNineInTenAreDropped) {
  // Pictures of three slices (row 1 cut in two) and of two: every picture reaches its last row.
  const auto picture = [](bool three) {
    // Both kinds contain a slice for row 1 and one for row 2. A picture of two slices therefore
    // looks complete by itself, and only comparison with the other pictures can show that it has
    // fewer.
    Bytes slices = three ? joined({mpeg2_slice(1), mpeg2_slice(1), mpeg2_slice(2)}) : mpeg2_slices(1, 2);
    return joined({mpeg2_sequence_header(64, 32, 3), mpeg2_sequence_extension(true), mpeg2_gop_header(true),
                   mpeg2_picture_header(0, 1), mpeg2_picture_coding_extension(3), slices});
  };
  const std::pair<size_t, size_t> cases[] = {{10, 1}, {9, 2}};  // pictures of three slices, of two
  for (const auto& [threes, twos] : cases) {
    Bytes bytes;
    for (size_t k = 0; k < threes + twos; ++k)
      bytes = cat({bytes, pack(static_cast<uint16_t>(k)), mxf_klv(mxf_picture_key(), picture(k < threes))});
    const auto reading = read_all(bytes);
    const auto* r = std::get_if<mxf_pictures::Recording>(&reading);
    ASSERT_NE(r, nullptr);
    // Fewer slices count as damage only if at least nine in ten pictures agree on the higher
    // number. With 10 and 1, 100 >= 99 holds and the one picture is dropped; with 9 and 2, 90 >=
    // 99 does not hold and all 11 are kept.
    const uint64_t dropped = threes * 10 >= (threes + twos) * 9 ? twos : 0;
    EXPECT_EQ(r->damaged, dropped) << threes;
    EXPECT_EQ(r->pictures.size(), threes + twos - dropped);
  }
}

TEST(MxfRecordings, ReadFailuresAndWhatAReferenceLends) {
  const Bytes original = load_gz_fixture("mxf/m2_sd.mxf.gz");
  const auto pictures = pictures_of(ground_truth("m2_sd", original));
  MemorySource failing(original);
  // The failing byte lies 1,000 bytes into picture 3, so that picture must be longer than that.
  // The packet is found first, and the failure comes when its value is read.
  failing.failing_offset = pictures[3].value + 1'000;
  auto reading = mxf_pictures::read(failing, 0, original.size(), 0, nullptr, {});
  ASSERT_FALSE(reading.ok());
  // The message gives the start of the picture's value and not the byte that failed. The lambda is
  // called on the spot to write that offset in lower-case hexadecimal.
  EXPECT_EQ(reading.error().messages.front(), "reading a picture at 0x" + [&] {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(pictures[3].value));
    return std::string(text);
  }());

  // MPEG-2 pictures carry no configuration: nothing to lend.
  const MemorySource source(original);
  auto lent = mxf_pictures::lent_by(source);
  // Having nothing to lend is a successful result without a value, so a caller can tell it from a
  // reference that could not be read.
  ASSERT_TRUE(lent.ok());
  EXPECT_FALSE(lent->has_value());
  // A stretch of 16 bytes is not walked.
  EXPECT_TRUE(std::holds_alternative<mxf_pictures::NoPictures>(read_all(Bytes(original.begin(), original.begin() + 16))));
}

}  // namespace mxf_pictures_cases
}  // namespace
