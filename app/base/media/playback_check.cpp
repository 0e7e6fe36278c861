/*
 * Decodes a rebuilt movie from start to end and turns the count of its pictures into a verdict.
 * judge() first runs decode() on the rebuilt file without a limit; when that falls short, it
 * settles whether the format decodes here, from the subtype alone for ProRes and otherwise by
 * running decode() on originals whose Kind equals the rebuilt file's. A file that does not open or
 * has no video gives a result without a kind instead of an error, so judge() can still answer for
 * it.
 */
#include "app/base/media/playback_check.h"

#include <array>
#include <string_view>

namespace app {
namespace {

constexpr uint32_t code(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
         uint32_t(uint8_t(c[3]));
}

// The position is FFmpeg's profile number, which proResCode() uses as its index, so the order
// matters as much as the codes: profile 3 gives apch.
constexpr std::array<std::string_view, 6> kProRes = {"apco", "apcs", "apcn", "apch", "ap4h", "ap4x"};

// Originals decoded at most, and pictures decoded of each.
constexpr int kMaxOriginals = 3;
constexpr int64_t kOriginalPictures = 60;

uint32_t proResCode(int profile) {
  // FFmpeg's ProRes profiles, proxy (0) to 4444 XQ (5).
  if (profile >= 0 && profile < static_cast<int>(kProRes.size())) {
    const std::string_view t = kProRes[static_cast<size_t>(profile)];
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
  }
  return code("apcn");
}

}  // namespace

PlaybackCheck::Kind PlaybackCheck::Kind::of(const media::VideoFacts& facts) {
  Kind kind;
  kind.subtype = facts.codecTag;
  if (kind.subtype == 0) {
    switch (facts.codec) {
      case media::VideoCodec::h264: kind.subtype = code("avc1"); break;
      case media::VideoCodec::h265: kind.subtype = code("hvc1"); break;
      case media::VideoCodec::mpeg2: kind.subtype = code("m2v1"); break;
      case media::VideoCodec::prores: kind.subtype = proResCode(facts.profile); break;
      case media::VideoCodec::other: break;
    }
  }
  kind.width = facts.width;
  kind.height = facts.height;
  // The end of assign's range is exclusive, so begin + 1 to begin + 4 copies three bytes. The size
  // is tested before x[0] is read, because empty extradata must not be indexed.
  const auto& x = facts.extradata;
  // Byte 0 of either record is its version, 1; an Annex B configuration starts with 0.
  if (facts.codec == media::VideoCodec::h264 && x.size() >= 4 && x[0] == 1)
    kind.profile.assign(x.begin() + 1, x.begin() + 4);
  else if (facts.codec == media::VideoCodec::h265 && x.size() >= 13 && x[0] == 1)
    kind.profile.assign(x.begin() + 1, x.begin() + 13);
  kind.fields = facts.interlaced ? 2 : 1;
  return kind;
}

common::Result<std::optional<PlaybackCheck::Kind>> PlaybackCheck::Kind::of(const std::filesystem::path& file,
                                                                          const CancellationToken& token) {
  if (token.cancelled()) return media::cancelled();
  auto reader = media::MovieReader::open(file);
  if (!reader || !(*reader)->video()) return std::optional<Kind>();
  return std::optional<Kind>(of(*(*reader)->video()));
}

std::string PlaybackCheck::Kind::text(uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<uint8_t>(value >> shift);
    // One byte of 0x80 or more drops the characters already gathered: 0x617680c1 yields nothing,
    // not av.
    if (byte >= 0x80) return {};
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

bool PlaybackCheck::Kind::isProRes(const std::string& text) {
  for (const std::string_view p : kProRes)
    if (text == p) return true;
  return false;
}

common::Result<PlaybackCheck::Decoding> PlaybackCheck::decode(const std::filesystem::path& file,
                                                               std::optional<int64_t> limit,
                                                               const CancellationToken& token) {
  if (token.cancelled()) return media::cancelled();
  Decoding out;
  auto reader = media::MovieReader::open(file);
  if (!reader || !(*reader)->video()) return out;
  // Set before the counting, so a stream that yields no picture still has a kind to compare.
  out.kind = Kind::of(*(*reader)->video());
  const media::PictureCount count = TRY((*reader)->countPictures(limit, token));
  out.pictures = count.pictures;
  out.finished = count.finished;
  return out;
}

common::Result<PlaybackCheck> PlaybackCheck::judge(const std::filesystem::path& rebuilt, int64_t expected,
                                                   const std::vector<std::filesystem::path>& whole,
                                                   const CancellationToken& token) {
  const Decoding r = TRY(decode(rebuilt, std::nullopt, token));
  // The test for at least one picture matters when expected is 0 or negative, where the last
  // comparison would pass for a count of 0.
  if (r.finished && r.pictures > 0 && r.pictures >= expected) return plays(r.pictures);
  if (!r.kind) return unchecked(0, expected);
  if (Kind::isProRes(Kind::text(r.kind->subtype))) return stops(r.pictures, expected);
  int tried = 0;
  for (const auto& original : whole) {
    if (tried >= kMaxOriginals) break;
    const std::optional<Kind> k = TRY(Kind::of(original, token));
    // Skipped before tried is raised, so originals of another kind cost a lookup but not one of
    // the three decodings.
    if (!k || *k != *r.kind) continue;
    ++tried;
    const Decoding w = TRY(decode(original, kOriginalPictures, token));
    // A short original proves the format only by ending normally: 40 pictures to a proper end do,
    // 56 pictures and then a break do not.
    if (w.pictures >= kOriginalPictures || (w.finished && w.pictures > 0)) return stops(r.pictures, expected);
  }
  return unchecked(r.pictures, expected);
}

const char* PlaybackCheck::name(Verdict verdict) {
  switch (verdict) {
    case Verdict::plays: return "plays";
    case Verdict::stops: return "stops";
    case Verdict::unchecked: return "unchecked";
  }
  return "";
}

std::string PlaybackCheck::text() const {
  std::string out = name(verdict_);
  out += ' ' + std::to_string(decoded_);
  if (verdict_ != Verdict::plays) out += ' ' + std::to_string(expected_);
  return out;
}

}  // namespace app
