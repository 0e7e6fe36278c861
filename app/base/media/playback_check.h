// Whether a rebuilt movie plays on this computer: every picture of it is decoded and counted
// against the count its rebuild reported. When it falls short, a file that really stops early
// is told from a format this computer may not decode: ProRes always decodes here, and any other
// kind is proven by decoding up to three whole originals of exactly the same kind, 60 pictures
// each, one after another.
//
// The kind of a movie, as FFmpeg shows it:
//  - subtype: the container's codec tag as a big-endian four-character code ("avc1", "hvc1",
//    "apch" ...); where the container has none (MXF), a fixed code per codec: H.264 "avc1",
//    H.265 "hvc1", MPEG-2 "m2v1", ProRes its profile's code ("apco" proxy, "apcs" LT, "apcn"
//    standard, "apch" HQ, "ap4h" 4444, "ap4x" 4444 XQ; "apcn" when the profile is unknown),
//    any other codec 0;
//  - width and height of the stream;
//  - profile: for H.264 bytes 1 to 3 of the avcC record held as the stream's decoder
//    configuration (at least 4 bytes), for H.265 bytes 1 to 12 of the hvcC record (at least
//    13); empty otherwise (an Annex B configuration, as MXF gives, has no record);
//  - fields: 2 when the stated field order is interlaced (tt, bb, tb, bt), else 1.
//
// Everything here blocks: it runs on a worker (app::on_worker), never on the GUI thread. The
// token is read at the start of every decoding and kind lookup and every 64 pictures; a
// cancelled token ends the judgement with the cancellation error (app::media::cancelled) and no
// verdict. Unreadable, odd or damaged files never fail: they give the verdicts below.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/base/media/movie_reader.h"
#include "common/result.h"

namespace app {

class PlaybackCheck {
 public:
  enum class Verdict {
    plays,      // decoded to its normal end, at least one picture and at least the expected count
    stops,      // fell short, and its format is known to decode here
    unchecked,  // fell short, and nothing shows that this computer decodes its format
  };

  struct Kind {
    uint32_t subtype = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> profile;
    int fields = 1;
    bool operator==(const Kind&) const = default;

    // The kind of a movie's first video stream.
    static Kind of(const media::VideoFacts& facts);
    // The kind of a file's first video stream; none for a file that cannot be opened or has no
    // video stream. Fails only when cancelled.
    static common::Result<std::optional<Kind>> of(const std::filesystem::path& file,
                                                  const CancellationToken& token);
    // The four-character text of a code, most significant byte first; empty when a byte is
    // outside ASCII.
    static std::string text(uint32_t code);
    // Whether the text is one of ProRes's codes: "apco", "apcs", "apcn", "apch", "ap4h", "ap4x".
    static bool isProRes(const std::string& text);
  };

  struct Decoding {
    std::optional<Kind> kind;
    int64_t pictures = 0;
    bool finished = false;  // ended normally, or at its limit
  };

  static PlaybackCheck plays(int64_t pictures) { return {Verdict::plays, pictures, 0}; }
  static PlaybackCheck stops(int64_t decoded, int64_t expected) { return {Verdict::stops, decoded, expected}; }
  static PlaybackCheck unchecked(int64_t decoded, int64_t expected) {
    return {Verdict::unchecked, decoded, expected};
  }

  // Decodes the file's first video stream, counting pictures, up to `limit` when given.
  static common::Result<Decoding> decode(const std::filesystem::path& file, std::optional<int64_t> limit,
                                         const CancellationToken& token);
  // The verdict on a rebuilt movie that should hold `expected` pictures; `whole` are intact
  // originals of the same recording, in the caller's order.
  static common::Result<PlaybackCheck> judge(const std::filesystem::path& rebuilt, int64_t expected,
                                             const std::vector<std::filesystem::path>& whole,
                                             const CancellationToken& token);

  Verdict verdict() const { return verdict_; }
  // plays: the pictures decoded; stops and unchecked: the pictures decoded from the rebuilt file.
  int64_t decoded() const { return decoded_; }
  // stops and unchecked: the expected count passed in; plays: 0.
  int64_t expected() const { return expected_; }
  // "plays 100", "stops 56 240", "unchecked 0 240".
  std::string text() const;
  // "plays", "stops", "unchecked".
  static const char* name(Verdict verdict);

  bool operator==(const PlaybackCheck&) const = default;

 private:
  PlaybackCheck(Verdict verdict, int64_t decoded, int64_t expected)
      : verdict_(verdict), decoded_(decoded), expected_(expected) {}
  Verdict verdict_;
  int64_t decoded_;
  int64_t expected_;
};

}  // namespace app
