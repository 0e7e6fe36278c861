/*
 * Keeps the frame results of one group in a compact form and converts them to and from a JSON
 * checkpoint. Appending packs a frame into flags, binary digests and shared tables, and frame()
 * rebuilds the full form from these and the frame's position. Content that the compact form cannot
 * express is marked as refused at append time, and reusable() turns the checkpoint down later.
 * Reading and writing stream the frames one by one, so no second list of full frames is built.
 */
#include "app/scene_preparation/records/scene_records.h"

#include <algorithm>
#include <cstring>

#include "app/core/localization.h"
#include "app/simple_previews/simple_preview_error.h"

namespace app {

namespace {

// Bits of a compact frame's flags.
enum : uint8_t {
  // Presence is kept apart from the value, so that an absent field and a present but empty one
  // stay distinct.
  hasImage = 1,
  hasSha = 2,
  hasFailure = 4,
  hasSource = 8,
  hasDamage = 16,
  refused = 32,  // something the compact form cannot hold: validate refuses the frame
};

bool isHexDigest(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The digest of a 64-digit lower-case hex text; false for any other text.
bool parseDigest(std::string_view text, std::array<uint8_t, 32>& out) {
  if (!isHexDigest(text)) return false;
  // Relies on the check above, which leaves only 0-9 and a-f: 'b' becomes 11, and the pair "3b"
  // becomes the byte 0x3b.
  auto nibble = [](char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
  for (size_t i = 0; i < 32; ++i) out[i] = static_cast<uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
  return true;
}

}  // namespace

std::string sceneFrameImageName(int64_t index) { return "frame-" + std::to_string(index) + ".jpg"; }

// Knows two kinds of rejection. Exceeding a storage limit returns an error and the frame is not
// added; unsuitable content still adds the frame, with the refused flag, so that reading can go on
// and reusable() decides.
common::Status SceneGroupCheckpoint::append(const SceneFrame& in) {
  if (count_ >= static_cast<size_t>(scene_limits::maximumFrames))
    return common::Error("a checkpoint holds at most " + std::to_string(scene_limits::maximumFrames) + " frames");
  Compact c{};
  const size_t position = count_;
  // A frame must sit at the place its index names, because the index itself is not stored; frame()
  // returns the position instead.
  if (in.index < 0 || static_cast<uint64_t>(in.index) != position) c.flags |= refused;
  if (in.image) {
    c.flags |= hasImage;
    // Only the presence of an image is stored. The name is derived again from the position, so any
    // other name would be lost and has to be refused.
    if (*in.image != sceneFrameImageName(static_cast<int64_t>(position))) c.flags |= refused;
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
    if (in.failure->size() > scene_limits::failureCharacters)
      return common::Error("a frame's failure text is longer than " +
                           std::to_string(scene_limits::failureCharacters) + " bytes");
    // Equal failure texts share one table entry, and a frame stores just the entry's number. The
    // limit on distinct texts also bounds this linear search.
    auto found = std::find(failureTexts_.begin(), failureTexts_.end(), *in.failure);
    if (found == failureTexts_.end()) {
      if (failureTexts_.size() >= scene_limits::failureTexts)
        return common::Error("a checkpoint holds at most " + std::to_string(scene_limits::failureTexts) +
                             " distinct failure texts");
      failureTexts_.push_back(*in.failure);
      found = failureTexts_.end() - 1;
    }
    const auto id = static_cast<uint16_t>(found - failureTexts_.begin());
    c.flags |= hasFailure;
    // The number is split low byte first, and frame() joins it the same way: 300 would be stored
    // as 44 and 1, since 1 * 256 + 44 = 300.
    c.failure[0] = static_cast<uint8_t>(id & 0xff);
    c.failure[1] = static_cast<uint8_t>(id >> 8);
  }
  if (in.damagedSlices) {
    c.flags |= hasDamage;
    const auto& list = *in.damagedSlices;
    bool sound = list.size() <= static_cast<size_t>(scene_limits::sliceCount);
    // The slices must be in range and strictly ascending: {2, 5} passes, {5, 2} and {5, 5} do not.
    // The range check comes before the narrowing to 16 bits below.
    for (size_t i = 0; sound && i < list.size(); ++i)
      sound = list[i] >= 0 && list[i] < scene_limits::sliceCount && (i == 0 || list[i] > list[i - 1]);
    if (!sound) {
      c.flags |= refused;
    } else if (!list.empty()) {
      // Offsets and counts are held in 32 bits, so the shared slice list may not outgrow them.
      if (slices_.size() + list.size() > UINT32_MAX) return common::Error("too many damaged slices in one checkpoint");
      // Frames are appended by rising position, which keeps damage_ sorted by frame; the binary
      // search in frame() depends on that. An empty list gets no entry here and is known by its
      // flag alone.
      damage_.push_back({static_cast<uint32_t>(position), static_cast<uint32_t>(slices_.size()),
                         static_cast<uint32_t>(list.size())});
      for (int64_t s : list) slices_.push_back(static_cast<uint16_t>(s));
    }
  }
  // A new block is allocated at each multiple of kChunkFrames, so growing the checkpoint does not
  // move the frames already stored. Nothing after this line can return an error, so the count and
  // the blocks stay in step.
  if (position % kChunkFrames == 0) chunks_.push_back(std::make_unique<Compact[]>(kChunkFrames));
  chunks_.back()[position % kChunkFrames] = c;
  ++count_;
  return common::ok();
}

// Rebuilds the full frame; `i` must be below the frame count. For a refused frame the result can
// differ from what was appended: a malformed digest comes back as zeros, for example.
SceneFrame SceneGroupCheckpoint::frame(size_t i) const {
  const Compact& c = at(i);
  SceneFrame f;
  f.index = static_cast<int64_t>(i);
  if (c.flags & hasImage) f.image = sceneFrameImageName(f.index);
  if (c.flags & hasSha) f.sha256 = common::to_hex(c.sha256);
  if (c.flags & hasSource) f.sourceSha256 = common::to_hex(c.sourceSha256);
  if (c.flags & hasFailure) f.failure = failureTexts_[c.failure[0] | c.failure[1] << 8];
  if (c.flags & hasDamage) {
    // The list exists as soon as the flag is set, and stays empty when no damage entry is found
    // for the frame.
    f.damagedSlices.emplace();
    auto found = std::lower_bound(damage_.begin(), damage_.end(), i,
                                  [](const Damage& d, size_t frame) { return d.frame < frame; });
    if (found != damage_.end() && found->frame == i)
      f.damagedSlices->assign(slices_.begin() + found->offset, slices_.begin() + found->offset + found->count);
  }
  return f;
}

void SceneGroupCheckpoint::dropDamage() {
  sliceLayout.reset();
  damage_.clear();
  slices_.clear();
  // The flags must go together with the tables, or frame() would report an empty damage list
  // instead of none.
  for (size_t i = 0; i < count_; ++i) chunks_[i / kChunkFrames][i % kChunkFrames].flags &= ~hasDamage;
}

// Tells whether the checkpoint fits exactly these inputs and is consistent in itself. Version 1
// must carry a well-formed pack hash, and version 2 must carry none.
bool SceneGroupCheckpoint::reusable(std::string_view scan, std::string_view source, int64_t group,
                                    std::string_view profile, int64_t count, std::string_view decoder,
                                    std::string_view engine) const {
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
  // Fewer frames than expected is fine, as a checkpoint may be partly filled. The negative test
  // comes first because the cast would turn -1 into a huge limit.
  if (count < 0 || count_ > static_cast<uint64_t>(count)) return false;
  for (size_t i = 0; i < count_; ++i) {
    const uint8_t flags = at(i).flags;
    if (flags & refused) return false;
    // A frame has either an image with its digest or a failure, not both and not neither. Version
    // 2 additionally wants the source digest beside an image.
    if (flags & hasImage) {
      if (!(flags & hasSha) || (flags & hasFailure)) return false;
      if (version == 2 && !(flags & hasSource)) return false;
    } else if ((flags & hasSha) || !(flags & hasFailure)) {
      return false;
    }
  }
  return true;
}

// The same test as reusable(), for callers that need an exception with a message for the user.
void SceneGroupCheckpoint::validate(std::string_view scan, std::string_view source, int64_t group,
                                    std::string_view profile, int64_t count, std::string_view decoder,
                                    std::string_view engine) const {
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
  // The refused flag is compared separately, because frame() does not show it: a frame with a
  // wrong index would otherwise look equal to a correct one.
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
  // Optional header fields may be left out of the document; a missing required field makes it
  // unreadable.
  return json::record<R>("SceneGroupCheckpoint", json::omittable("damageSchema", &R::damageSchema),
                         json::required("decoderHash", &R::decoderHash), json::required("engineHash", &R::engineHash),
                         json::required("expectedFrames", &R::expectedFrames), json::required("frames", &R::frames),
                         json::required("groupID", &R::groupID), json::omittable("packHash", &R::packHash),
                         json::required("profileHash", &R::profileHash), json::required("scanID", &R::scanID),
                         json::omittable("sliceLayout", &R::sliceLayout), json::required("sourceHash", &R::sourceHash),
                         json::required("version", &R::version))
      .objects_only();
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
  // Frames are rebuilt one at a time while the writer asks for them. The callback holds a
  // reference to the checkpoint, which must stay alive until the write below is done.
  text.frames.produce = [&c](const json::StreamedList<SceneFrame>::Visit& visit) -> common::Status {
    for (size_t i = 0; i < c.frameCount(); ++i) TRY(visit(c.frame(i)));
    return common::ok();
  };
  json::CompactWriter writer(sink);
  writer.set_form(json::application_form);
  TRY(json::write(writer, text));
  return writer.finish_without_line_feed();
}

// Reads the structure without comparing it to a scan or profile; that is left to reusable() or
// validate(). Frames go into the result during the read, and an append error ends it.
common::Result<SceneGroupCheckpoint> readCheckpoint(json::ByteSource& source) {
  SceneGroupCheckpoint out;
  CheckpointText text;
  text.frames.consume = [&out](SceneFrame&& frame) -> common::Status { return out.append(frame); };
  json::StreamReader in(source);
  TRY(json::read(in, text));
  TRY(in.finish());
  // The header is taken over only after the whole document has been read and finished.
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
  return out;
}

}  // namespace app
