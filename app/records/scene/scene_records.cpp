/*
 * Packs a group's frames into fixed-size records plus shared tables, and streams them to and from
 * JSON one frame at a time. On reading, each frame goes through append and compact, which mark a
 * frame they cannot represent instead of failing; only exceeded limits stop the reading. The marks
 * are judged later, in reusable, once the header is known. On writing, frame() rebuilds each
 * SceneFrame from its record, its position and the tables. The summary reader applies the same
 * admit checks but keeps only counts.
 */
#include "app/records/scene/scene_records.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "app/base/core/localization.h"
#include "app/records/previews/simple_preview_error.h"

namespace app {

namespace {

// Bits of a compact frame's flags.
enum : uint8_t {
  hasImage = 1,
  hasSha = 2,
  hasFailure = 4,
  hasSource = 8,
  hasDamage = 16,
  refused = 32,  // something the compact form cannot hold: validate refuses the frame
};

// The value of each lower-case hex digit; 0xff for every other byte.
constexpr std::array<uint8_t, 256> kHexValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(0xff);
  for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return values;
}();

// The digest of a 64-digit lower-case hex text; false for any other text.
bool parseDigest(std::string_view text, std::array<uint8_t, 32>& out) {
  // A text of another length leaves `out` untouched; a bad digit is found only at the end, after
  // `out` has been filled, so `out` counts only when the result is true.
  if (text.size() != 64) return false;
  uint8_t bad = 0;
  for (size_t i = 0; i < 32; ++i) {
    const uint8_t high = kHexValues[static_cast<uint8_t>(text[2 * i])];
    const uint8_t low = kHexValues[static_cast<uint8_t>(text[2 * i + 1])];
    // Real digits are 0 to 15 and leave the high four bits zero, while 0xff sets them. "a7" gives
    // 10 and 7, adds nothing to `bad` and yields the byte 0xa7; "A7" gives 0xff and 7, and `bad`
    // becomes 0xf0.
    bad |= static_cast<uint8_t>((high | low) & 0xf0);
    out[i] = static_cast<uint8_t>(high << 4 | (low & 0x0f));
  }
  return bad == 0;
}

bool isHexDigest(std::string_view text) {
  std::array<uint8_t, 32> ignored;
  return parseDigest(text, ignored);
}

// Whether `name` is exactly "frame-" + index + ".jpg", without building the name.
bool isFrameImageName(std::string_view name, size_t index) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  const std::string_view number(digits, static_cast<size_t>(end - digits));
  // The exact length keeps the prefix, number and suffix from overlapping and rules out padding.
  // For index 7 it must be 6 + 1 + 4 = 11, so "frame-7.jpg" passes and "frame-07.jpg", with 12,
  // does not.
  return name.size() == 6 + number.size() + 4 && name.starts_with("frame-") && name.ends_with(".jpg") &&
         name.substr(6, number.size()) == number;
}

// The limits a checkpoint's frames keep beyond the document's shape, shared by the reader that
// holds the frames and the one that only counts them, so that both refuse the same texts.
common::Status admitFrame(size_t framesSoFar) {
  // The count excludes the frame being admitted, so the last one accepted comes when 99,999,999
  // are held. This limit also keeps each position within the 32 bits of Damage::frame.
  if (framesSoFar >= static_cast<size_t>(scene_limits::maximumFrames))
    return common::Error("a checkpoint holds at most " + std::to_string(scene_limits::maximumFrames) + " frames");
  return common::ok();
}

// The position of `failure` in `texts`, added when new.
common::Result<size_t> admitFailure(std::vector<std::string>& texts, const std::string& failure) {
  if (failure.size() > scene_limits::failureCharacters)
    return common::Error("a frame's failure text is longer than " + std::to_string(scene_limits::failureCharacters) +
                         " bytes");
  // The search comes before the table limit, so a full table still accepts a frame whose text it
  // already holds.
  auto found = std::find(texts.begin(), texts.end(), failure);
  if (found != texts.end()) return static_cast<size_t>(found - texts.begin());
  if (texts.size() >= scene_limits::failureTexts)
    return common::Error("a checkpoint holds at most " + std::to_string(scene_limits::failureTexts) +
                         " distinct failure texts");
  texts.push_back(failure);
  // Positions run from 0 to 1,023, which is why two bytes in the compact record are enough.
  return texts.size() - 1;
}

// Whether a frame's damaged slices are in range and strictly rising.
bool soundSlices(const std::vector<int64_t>& list) {
  // Rising values within the range can never number more than sliceCount, so this refuses an
  // overlong list before looking at its values. An empty list is sound.
  bool sound = list.size() <= static_cast<size_t>(scene_limits::sliceCount);
  for (size_t i = 0; sound && i < list.size(); ++i)
    sound = list[i] >= 0 && list[i] < scene_limits::sliceCount && (i == 0 || list[i] > list[i - 1]);
  return sound;
}

common::Status admitSlices(uint64_t slicesSoFar, uint64_t more) {
  // Keeping the sum within 32 bits means that both the offset and the count of the new Damage
  // entry fit their fields.
  if (slicesSoFar + more > UINT32_MAX) return common::Error("too many damaged slices in one checkpoint");
  return common::ok();
}

}  // namespace

std::string sceneFrameImageName(int64_t index) { return "frame-" + std::to_string(index) + ".jpg"; }

// Returns an error only when a limit is exceeded; a frame the record cannot express returns ok
// with `refused` set. The caller stores `c` and `damage` itself, so an error leaves the stored
// frames as they were.
common::Status SceneGroupCheckpoint::compact(const SceneFrame& in, size_t position, Compact& c,
                                             std::optional<Damage>& damage) {
  c = Compact{};
  damage.reset();
  // The index is not stored, and frame() gives back the position, so this mark is the only trace
  // of a mismatch. The same holds for the picture name below.
  if (in.index < 0 || static_cast<uint64_t>(in.index) != position) c.flags |= refused;
  if (in.image) {
    c.flags |= hasImage;
    if (!isFrameImageName(*in.image, position)) c.flags |= refused;
  }
  if (in.sha256) {
    c.flags |= hasSha;
    if (!parseDigest(*in.sha256, c.sha256)) c.flags |= refused;
  }
  if (in.sourceSha256) {
    c.flags |= hasSource;
    if (!parseDigest(*in.sourceSha256, c.sourceSha256)) c.flags |= refused;
  }
  if (in.failure) {
    const auto id = static_cast<uint16_t>(TRY(admitFailure(failureTexts_, *in.failure)));
    c.flags |= hasFailure;
    // Two single bytes keep the record at 32 + 32 + 1 + 2 = 67 bytes; a uint16_t would need
    // alignment and padding. Id 300 is stored as 44 and 1, and frame() reads it back as 44 + 1 *
    // 256.
    c.failure[0] = static_cast<uint8_t>(id & 0xff);
    c.failure[1] = static_cast<uint8_t>(id >> 8);
  }
  if (in.damagedSlices) {
    // Set for an empty list too, because an empty list and an absent one are different values. An
    // empty or unsound list gets no Damage entry, and frame() then returns an empty list.
    c.flags |= hasDamage;
    const auto& list = *in.damagedSlices;
    if (!soundSlices(list)) {
      c.flags |= refused;
    } else if (!list.empty()) {
      // The size of slices_ includes runs that replace has left unused, so those count towards the
      // limit as well. The offset below is that size before the new slices are added.
      TRY(admitSlices(slices_.size(), list.size()));
      damage = Damage{static_cast<uint32_t>(position), static_cast<uint32_t>(slices_.size()),
                      static_cast<uint32_t>(list.size())};
      // soundSlices has limited each value to 16,383, so the narrowing loses nothing.
      for (int64_t s : list) slices_.push_back(static_cast<uint16_t>(s));
    }
  }
  return common::ok();
}

common::Status SceneGroupCheckpoint::append(const SceneFrame& in) {
  TRY(admitFrame(count_));
  Compact c{};
  std::optional<Damage> damage;
  const size_t position = count_;
  TRY(compact(in, position, c, damage));
  // Positions only grow here, so adding at the end keeps damage_ ascending, as the binary searches
  // in frame and replace require.
  if (damage) damage_.push_back(*damage);
  // A chunk is added at positions 0, 16,384, 32,768 and so on, just before its first slot is
  // filled. Growing moves only the chunk pointers, never the frames already stored.
  if (position % kChunkFrames == 0) chunks_.push_back(std::make_unique<Compact[]>(kChunkFrames));
  chunks_.back()[position % kChunkFrames] = c;
  ++count_;
  return common::ok();
}

common::Status SceneGroupCheckpoint::replace(size_t i, const SceneFrame& in) {
  if (i >= count_) return common::Error("frame " + std::to_string(i) + " is not in the checkpoint yet");
  Compact c{};
  std::optional<Damage> damage;
  // Runs before the old record or its Damage entry is touched, so a failure leaves frame i as it
  // was.
  TRY(compact(in, i, c, damage));
  auto found = std::lower_bound(damage_.begin(), damage_.end(), i,
                                [](const Damage& d, size_t frame) { return d.frame < frame; });
  // erase returns the entry after the removed one, which is also where a new entry for frame i
  // belongs. Without an old entry, lower_bound has already found that place, so the insert keeps
  // the order either way.
  if (found != damage_.end() && found->frame == i) found = damage_.erase(found);
  if (damage) damage_.insert(found, *damage);
  chunks_[i / kChunkFrames][i % kChunkFrames] = c;
  return common::ok();
}

SceneFrame SceneGroupCheckpoint::frame(size_t i) const {
  SceneFrame f;
  frame(i, f);
  return f;
}

namespace {

// `into` set to the hex text of `digest`, reusing its room.
void setHex(std::optional<std::string>& into, const std::array<uint8_t, 32>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (!into) into.emplace();
  into->resize(64);
  for (size_t k = 0; k < 32; ++k) {
    (*into)[2 * k] = kDigits[digest[k] >> 4];
    (*into)[2 * k + 1] = kDigits[digest[k] & 0x0f];
  }
}

}  // namespace

// Each field is either set or reset, because `f` may still hold the previous frame's values. `i`
// must be below frameCount(): at() does not check it.
void SceneGroupCheckpoint::frame(size_t i, SceneFrame& f) const {
  const Compact& c = at(i);
  f.index = static_cast<int64_t>(i);
  if (c.flags & hasImage) {
    if (!f.image) f.image.emplace();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    f.image->assign("frame-").append(digits, end).append(".jpg");
  } else {
    f.image.reset();
  }
  if (c.flags & hasSha) setHex(f.sha256, c.sha256);
  else f.sha256.reset();
  if (c.flags & hasSource) setHex(f.sourceSha256, c.sourceSha256);
  else f.sourceSha256.reset();
  if (c.flags & hasFailure) f.failure = failureTexts_[c.failure[0] | c.failure[1] << 8];
  else f.failure.reset();
  if (c.flags & hasDamage) {
    if (!f.damagedSlices) f.damagedSlices.emplace();
    f.damagedSlices->clear();
    // No entry means the list was empty or was refused, and the cleared list stands.
    auto found = std::lower_bound(damage_.begin(), damage_.end(), i,
                                  [](const Damage& d, size_t frame) { return d.frame < frame; });
    if (found != damage_.end() && found->frame == i)
      f.damagedSlices->assign(slices_.begin() + found->offset, slices_.begin() + found->offset + found->count);
  } else {
    f.damagedSlices.reset();
  }
}

// Clearing the flag makes frame() report the slices as absent instead of empty. The `refused` mark
// stays, so a frame marked for its slices is still turned down by reusable. damageSchema is left
// as it is.
void SceneGroupCheckpoint::dropDamage() {
  sliceLayout.reset();
  damage_.clear();
  slices_.clear();
  for (size_t i = 0; i < count_; ++i) chunks_[i / kChunkFrames][i % kChunkFrames].flags &= ~hasDamage;
}

bool SceneGroupCheckpoint::reusable(std::string_view scan, std::string_view source, int64_t group,
                                    std::string_view profile, int64_t count, std::string_view decoder,
                                    std::string_view engine) const {
  // Version 1 must carry a well-formed packHash and version 2 must have none; any other version is
  // turned down.
  if (version == 1) {
    if (!packHash || !isHexDigest(*packHash)) return false;
  } else if (version == 2) {
    if (packHash) return false;
  } else {
    return false;
  }
  if (scanID != scan || sourceHash != source || groupID != group || profileHash != profile ||
      expectedFrames != count || decoderHash != decoder || engineHash != engine)
    return false;
  // Fewer frames than expected is fine, since a checkpoint may record unfinished decoding. The
  // test for a negative count comes first because the cast would turn it into a huge number.
  if (count < 0 || count_ > static_cast<uint64_t>(count)) return false;
  for (size_t i = 0; i < count_; ++i) {
    const uint8_t flags = at(i).flags;
    if (flags & refused) return false;
    // A frame has either a picture with its digest and no failure, or a failure with neither.
    // Under version 2 a picture also needs its source digest: flags 1 + 2 + 8 = 11 pass, while 1 +
    // 2 = 3 pass only under version 1. Flags 0, with neither picture nor failure, never pass.
    // Damage does not affect the outcome here.
    if (flags & hasImage) {
      if (!(flags & hasSha) || (flags & hasFailure)) return false;
      if (version == 2 && !(flags & hasSource)) return false;
    } else if ((flags & hasSha) || !(flags & hasFailure)) {
      return false;
    }
  }
  return true;
}

void SceneGroupCheckpoint::validate(std::string_view scan, std::string_view source, int64_t group,
                                    std::string_view profile, int64_t count, std::string_view decoder,
                                    std::string_view engine) const {
  // Every reason for refusal ends in the same message; a caller that wants no exception asks
  // reusable.
  if (!reusable(scan, source, group, profile, count, decoder, engine))
    throw SimplePreviewError(
        localized("De bewaarde analyse past niet bij deze gegevens. De eerdere resultaten zijn bewaard."));
}

bool operator==(const SceneGroupCheckpoint& a, const SceneGroupCheckpoint& b) {
  if (a.version != b.version || a.scanID != b.scanID || a.sourceHash != b.sourceHash || a.groupID != b.groupID ||
      a.packHash != b.packHash || a.profileHash != b.profileHash || a.expectedFrames != b.expectedFrames ||
      a.decoderHash != b.decoderHash || a.engineHash != b.engineHash || a.sliceLayout != b.sliceLayout ||
      a.damageSchema != b.damageSchema || a.count_ != b.count_)
    return false;
  // Frames are compared in their expanded form because the records depend on history: the same
  // failure text can have another number, and the same slices another offset, after appends in
  // another order or a replace. The `refused` bit is compared separately, since frame() does not
  // show it.
  for (size_t i = 0; i < a.count_; ++i)
    if ((a.at(i).flags & refused) != (b.at(i).flags & refused) || a.frame(i) != b.frame(i)) return false;
  return true;
}

namespace {

// The document's shape: the header fields with the frames streamed.
struct CheckpointText {
  std::optional<int64_t> damageSchema;
  std::string decoderHash;
  std::string engineHash;
  int64_t expectedFrames = 0;
  // Holds callbacks instead of elements: the writer sets `produce`, the readers `consume`. With
  // sorted keys, frames come before groupID, packHash and version, so a rule that depends on the
  // version cannot be applied while frames arrive and is left to reusable.
  json::StreamedList<SceneFrame> frames;
  int64_t groupID = 0;
  std::optional<std::string> packHash;
  std::string profileHash;
  std::string scanID;
  std::optional<SliceDamageMap::Layout> sliceLayout;
  std::string sourceHash;
  int64_t version = 0;
};

constexpr auto json_record(json::tag<CheckpointText>) {
  using R = CheckpointText;
  return json::record<R>("SceneGroupCheckpoint", json::omittable("damageSchema", &R::damageSchema),
                         json::required("decoderHash", &R::decoderHash), json::required("engineHash", &R::engineHash),
                         json::required("expectedFrames", &R::expectedFrames), json::required("frames", &R::frames),
                         json::required("groupID", &R::groupID), json::omittable("packHash", &R::packHash),
                         json::required("profileHash", &R::profileHash), json::required("scanID", &R::scanID),
                         json::omittable("sliceLayout", &R::sliceLayout), json::required("sourceHash", &R::sourceHash),
                         json::required("version", &R::version))
      .objects_only();
}

// Every field of the document but its frames.
void takeHeader(CheckpointText&& text, SceneGroupCheckpoint& out) {
  // The strings are moved, so `text` is spent afterwards. Frames are not carried over;
  // readCheckpoint has already put them in `out` by then.
  out.damageSchema = text.damageSchema;
  out.decoderHash = std::move(text.decoderHash);
  out.engineHash = std::move(text.engineHash);
  out.expectedFrames = text.expectedFrames;
  out.groupID = text.groupID;
  out.packHash = std::move(text.packHash);
  out.profileHash = std::move(text.profileHash);
  out.scanID = std::move(text.scanID);
  out.sliceLayout = std::move(text.sliceLayout);
  out.sourceHash = std::move(text.sourceHash);
  out.version = text.version;
}

}  // namespace

common::Status writeCheckpoint(const SceneGroupCheckpoint& c, const json::DocumentWriter::Sink& sink) {
  CheckpointText text;
  text.damageSchema = c.damageSchema;
  text.decoderHash = c.decoderHash;
  text.engineHash = c.engineHash;
  text.expectedFrames = c.expectedFrames;
  text.groupID = c.groupID;
  text.packHash = c.packHash;
  text.profileHash = c.profileHash;
  text.scanID = c.scanID;
  text.sliceLayout = c.sliceLayout;
  text.sourceHash = c.sourceHash;
  text.version = c.version;
  // The callback refers to `c` and runs inside json::write, so the checkpoint must not change
  // until that returns.
  text.frames.produce = [&c](const json::StreamedList<SceneFrame>::Visit& visit) -> common::Status {
    SceneFrame frame;  // one record, its texts' room reused from frame to frame
    for (size_t i = 0; i < c.frameCount(); ++i) {
      c.frame(i, frame);
      TRY(visit(frame));
    }
    return common::ok();
  };
  json::CompactWriter writer(sink);
  writer.set_form(json::application_form);
  TRY(json::write(writer, text));
  return writer.finish_without_line_feed();
}

common::Result<SceneGroupCheckpoint> readCheckpoint(json::ByteSource& source) {
  SceneGroupCheckpoint out;
  CheckpointText text;
  // Each frame is packed as soon as it is parsed, so the expanded form exists for one frame at a
  // time. An error from append is handed to the JSON reader.
  text.frames.consume = [&out](SceneFrame&& frame) -> common::Status { return out.append(frame); };
  json::StreamReader in(source);
  TRY(json::read(in, text));
  TRY(in.finish());
  // The header is taken only after the whole text has been read; on any earlier error the partly
  // filled `out` is dropped.
  takeHeader(std::move(text), out);
  return out;
}

common::Result<SceneCheckpointSummary> readCheckpointSummary(json::ByteSource& source) {
  SceneCheckpointSummary out;
  // The texts themselves must be kept, because the limit counts distinct ones. The table stays
  // within 1,024 texts of 256 bytes, whatever the number of frames.
  std::vector<std::string> failureTexts;
  uint64_t slices = 0;
  CheckpointText text;
  text.frames.consume = [&](SceneFrame&& frame) -> common::Status {
    // The checks follow the order of append and compact, so a text that breaks several limits
    // fails at the same one in both readers.
    TRY(admitFrame(out.frames));
    if (frame.failure) TRY(admitFailure(failureTexts, *frame.failure));
    // An unsound list is not counted, since compact stores none of it; counting it would make this
    // reader reach the slice limit earlier than readCheckpoint.
    if (frame.damagedSlices && soundSlices(*frame.damagedSlices)) {
      TRY(admitSlices(slices, frame.damagedSlices->size()));
      slices += frame.damagedSlices->size();
    }
    ++out.frames;
    // Counts any frame that names a picture, even under a name that compact would mark as refused.
    if (frame.image) ++out.framesWithImage;
    return common::ok();
  };
  json::StreamReader in(source);
  TRY(json::read(in, text));
  TRY(in.finish());
  // header.frameCount() stays 0; the number of frames is in out.frames.
  takeHeader(std::move(text), out.header);
  return out;
}

}  // namespace app
