#include "app/records/jobs/chunk_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/records/engine/engine_document.h"
#include "common/json.h"
#include "common/json_record.h"
#include "platform/document_file.h"

namespace app {

namespace {

using common::Status;


struct SoundView {
  uint64_t sizeBytes = 0;
  json::StreamedList<SoundGap> gaps;
};
constexpr auto kSoundView = json::record<SoundView>("ChunkSound", json::required("size_bytes", &SoundView::sizeBytes),
                                                    json::required("gaps", &SoundView::gaps))
                                .objects_only();

bool lowerHexDigest(std::string_view text) {
  return text.size() == FrameHashes::digits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// What the frame view found; judged against the range once the whole report has been read.
struct FrameFindings {
  bool rangeGiven = false;
  uint64_t rangeValues = 0;  // elements of "frame_range"
  int64_t rangeValue[2] = {0, 0};
  uint64_t frames = 0;
  uint64_t keep = 0;  // digests kept: the frames the range asks for
  bool digestsWellFormed = true;
  FrameHashes hashes;
};

struct SoundFindings {
  bool given = false;
  uint64_t sizeBytes = 0;
  uint64_t gapCap = 0;  // more gaps than frames cannot be in order
  std::vector<SoundGap> gaps;
};

Status refuseKind(json::StreamReader& in, std::string_view expected) {
  const json::Value v = TRY(json::read_kind(in));
  return json::invalid_type(v, expected);
}

Status readRange(json::StreamReader& in, FrameFindings& f) {
  const json::Type type = TRY(in.peek_type());
  if (type == json::Type::null) return in.skip_value();  // written as null when there is none
  if (type != json::Type::array) return refuseKind(in, "a sequence");
  f.rangeGiven = true;
  TRY(in.begin_array());
  while (TRY(in.next_element())) {
    int64_t value = 0;
    TRY(json::read(in, value));
    if (f.rangeValues < 2) f.rangeValue[f.rangeValues] = value;
    ++f.rangeValues;
  }
  return common::ok();
}

// Whether `key` names a frame's digest once converted from snake_case. Conversion only drops
// underscores between parts and changes letters' case, so a key of another count of other
// characters is passed over without converting it: the frames' other keys cost no conversion.
bool digestKey(std::string_view key, std::string& converted) {
  if (key.size() - static_cast<size_t>(std::count(key.begin(), key.end(), '_')) != 6) return false;
  return lowerCamelCaseKey(key, converted) == "sha256";
}

// One frame: an object whose "sha256" (given once) is a text, every other member passed over;
// the digest kept, without a copy, while `keep` holds. Read by hand rather than as a record: the
// report holds one such object per frame.
Status readFrame(json::StreamReader& in, FrameFindings& f, std::string& converted, bool keep) {
  const json::Type type = TRY(in.peek_type());
  if (type != json::Type::object) return refuseKind(in, "struct ChunkFrame");
  TRY(in.begin_object());
  bool seen = false;
  std::string_view name;
  while (TRY(in.next_key(name))) {
    if (!digestKey(name, converted)) {
      TRY(in.skip_value());
      continue;
    }
    if (seen) {
      const std::string again(name);  // the view ends with the reader's next call
      return json::duplicate_field(again, TRY(in.next_value_position()));
    }
    seen = true;
    // A text without escapes is judged where the reader holds it; any other value is read
    // (and refused unless it is a text).
    const std::optional<std::string_view> plain = in.peek_plain_string();
    std::string escaped;
    if (!plain) {
      Status read = json::read(in, escaped);
      if (!read.ok()) return std::move(read).context("reading `sha256` of ChunkFrame");
    }
    const std::string_view digest = plain ? *plain : std::string_view(escaped);
    if (keep) {
      if (lowerHexDigest(digest))
        f.hashes.append(digest);
      else
        f.digestsWellFormed = false;
    }
    if (plain) in.take_peeked_string(*plain);
  }
  if (!seen) return json::missing_field("sha256", in.position());
  return common::ok();
}

Status readFrames(json::StreamReader& in, FrameFindings& f) {
  std::string converted;
  return json::read_list(in, [&](uint64_t) -> Status {
    TRY(readFrame(in, f, converted, f.frames < f.keep));
    ++f.frames;
    return common::ok();
  });
}

Status readSound(json::StreamReader& in, SoundFindings& s) {
  const json::Type type = TRY(in.peek_type());
  if (type == json::Type::null) return in.skip_value();
  SoundView view;
  view.gaps.consume = [&s](SoundGap&& gap) -> Status {
    if (s.gaps.size() >= s.gapCap) return common::Error("more sound gaps than frames", common::ErrorKind::invalid_data);
    s.gaps.push_back(gap);
    return common::ok();
  };
  TRY(json::read(in, view, kSoundView));
  s.given = true;
  s.sizeBytes = view.sizeBytes;
  return common::ok();
}

// One pass over the report for one view (exactly one of `frames` and `sound` given); keys of the
// other view and every other key are passed over.
Status readReport(json::StreamReader& in, FrameFindings* frames, SoundFindings* sound) {
  const json::Type type = TRY(in.peek_type());
  if (type != json::Type::object) return refuseKind(in, "struct ExtractionReport");
  TRY(in.begin_object());
  bool seenRange = false, seenFrames = false, seenSound = false;
  std::string_view name;
  std::string converted;
  while (TRY(in.next_key(name))) {
    bool* seen = nullptr;
    if (frames) {
      const std::string_view key = lowerCamelCaseKey(name, converted);
      if (key == "frameRange") seen = &seenRange;
      if (key == "frames") seen = &seenFrames;
    } else if (name == "sound") {
      seen = &seenSound;
    }
    if (!seen) {
      TRY(in.skip_value());
      continue;
    }
    if (*seen) {
      const std::string again(name);  // the view ends with the reader's next call
      return json::duplicate_field(again, TRY(in.next_value_position()));
    }
    *seen = true;
    if (seen == &seenRange) TRY(readRange(in, *frames));
    if (seen == &seenFrames) TRY(readFrames(in, *frames));
    if (seen == &seenSound) TRY(readSound(in, *sound));
  }
  if (frames && !seenFrames) return json::missing_field("frames", in.position());
  return in.finish();
}

ChunkReportFailure evidenceUnsafe(std::string why) {
  return {ChunkReportFailure::Kind::evidenceUnsafe, common::Error(std::move(why), common::ErrorKind::invalid_data)};
}

// The report opened without following a link or waiting, a regular file within the helper's
// bound for `frames` frames.
common::Result<platform::OpenDocument, ChunkReportFailure> openReport(const std::filesystem::path& report,
                                                                      int64_t frames) {
  const platform::DocumentRules rules{.role = "extraction report",
                                      .maximum_bytes = std::numeric_limits<uint64_t>::max()};
  common::Result<platform::OpenDocument> opened = platform::open_document(report.string(), rules);
  if (!opened.ok()) return ChunkReportFailure{ChunkReportFailure::Kind::unreadable, std::move(opened).error()};
  if (static_cast<uint64_t>(opened->status.st_size) > chunkReportBound(frames))
    return evidenceUnsafe("extraction report " + report.string() + " is larger than the helper writes for " +
                          std::to_string(std::max<int64_t>(frames, 0)) + " frames");
  return std::move(opened).value();
}

}  // namespace

uint64_t chunkReportBound(int64_t frames) {
  constexpr uint64_t base = 16ull << 20;
  constexpr uint64_t perFrame = 1024;
  const uint64_t n = frames < 0 ? 0 : static_cast<uint64_t>(frames);
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  if (n > (most - base) / perFrame) return most;
  return base + n * perFrame;
}

common::Result<FrameHashes, ChunkReportFailure> decodeChunkFrameHashes(json::ByteSource& bytes, FrameRange range) {
  FrameFindings f;
  f.keep = range.count() < 0 ? 0 : static_cast<uint64_t>(range.count());
  f.hashes.reserve(static_cast<size_t>(std::min<uint64_t>(f.keep, 100'000)));
  json::StreamReader in(bytes);
  if (Status read = readReport(in, &f, nullptr); !read.ok())
    return ChunkReportFailure{ChunkReportFailure::Kind::unreadable, std::move(read).error()};
  if (!f.rangeGiven) return evidenceUnsafe("the extraction report gives no frame range");
  if (f.rangeValues != 2 || f.rangeValue[0] != range.lower || f.rangeValue[1] != range.upper)
    return evidenceUnsafe("the extraction report is of another frame range");
  if (f.frames != f.keep) return evidenceUnsafe("the extraction report holds another number of frames");
  if (!f.digestsWellFormed) return evidenceUnsafe("the extraction report holds a malformed frame SHA-256");
  return std::move(f.hashes);
}

std::optional<ChunkSound> decodeChunkSound(json::ByteSource& bytes, int64_t frames) {
  SoundFindings s;
  s.gapCap = frames < 0 ? 0 : static_cast<uint64_t>(frames);
  json::StreamReader in(bytes);
  if (!readReport(in, nullptr, &s).ok()) return std::nullopt;
  if (!s.given || s.gaps.empty() || s.sizeBytes == 0) return std::nullopt;
  // In frame order, each after a frame of the chunk, stored one after another from 0 and within
  // the file. Bytes after the last gap are allowed.
  uint64_t expected = 0;
  int64_t previous = -1;
  for (const SoundGap& gap : s.gaps) {
    if (gap.afterFrame <= previous || gap.afterFrame >= frames) return std::nullopt;
    if (gap.outputOffset != expected || gap.lengthBytes == 0 || gap.lengthBytes > s.sizeBytes - expected)
      return std::nullopt;
    expected += gap.lengthBytes;
    previous = gap.afterFrame;
  }
  return ChunkSound{{}, s.sizeBytes, std::move(s.gaps)};
}

common::Result<FrameHashes, ChunkReportFailure> chunkFrameHashes(const std::filesystem::path& report,
                                                                 FrameRange range) {
  auto opened = openReport(report, range.count());
  if (!opened.ok()) return std::move(opened).error();
  platform::DocumentBytes bytes(opened->fd.get(), static_cast<uint64_t>(opened->status.st_size));
  auto hashes = decodeChunkFrameHashes(bytes, range);
  // A failed read is the file's, not a fault of the document.
  if (!hashes.ok() && bytes.failure()) {
    common::Error cause = *bytes.failure();
    return ChunkReportFailure{ChunkReportFailure::Kind::unreadable,
                              std::move(cause).context("cannot read extraction report " + report.string())};
  }
  return hashes;
}

std::optional<ChunkSound> chunkSound(const std::filesystem::path& report, const std::filesystem::path& pack,
                                     int64_t frames) {
  auto opened = openReport(report, frames);
  if (!opened.ok()) return std::nullopt;
  platform::DocumentBytes bytes(opened->fd.get(), static_cast<uint64_t>(opened->status.st_size));
  std::optional<ChunkSound> sound = decodeChunkSound(bytes, frames);
  if (!sound || bytes.failure()) return std::nullopt;
  struct stat file {};
  if (::lstat(pack.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
      static_cast<uint64_t>(file.st_size) != sound->sizeBytes)
    return std::nullopt;
  sound->pack = pack.string();
  return sound;
}

}  // namespace app
