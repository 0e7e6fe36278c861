/*
 * Turns the JSON of the three kinds of rebuild report into plain records, and such records into
 * one-line receipts. Each public read function pairs its record type with a snake_case declaration
 * from `engine_keys` and passes both to `readReport`, which fills the record and then makes sure
 * the input has ended. Receipts go the other way through `compact`, which uses the default
 * declarations with member names as keys, so the read functions here do not accept a receipt.
 * Questions about sound are answered from `otherTracks` by one shared helper, and no state is kept
 * between calls.
 */
#include "app/records/export/rebuild_reports.h"

#include <algorithm>

namespace app {
namespace {

// An absent list and an empty list both give false. Both conditions must hold for the same track:
// a "vide" track with 7 silenced bytes beside a "soun" track with 0 counts as sound kept, but not
// as sound silenced.
template <typename Tracks>
bool anySound(const Tracks& tracks, bool silencedOnly) {
  if (!tracks) return false;
  return std::any_of(tracks->begin(), tracks->end(), [&](const ProResRebuild::OtherTrack& t) {
    return t.handler == "soun" && (!silencedOnly || t.silencedBytes > 0);
  });
}

// The declarations with the engine's keys, built only here where the engine's reports are read.
namespace engine_keys {

// The nested declarations come before the reports that name them. They are handed over explicitly,
// because a nested record left to its default declaration would be read with the member names as
// keys.
inline constexpr auto frameRate = [] {
  using R = ProResRebuild::FrameRate;
  // The quoted record name appears in the reader's messages, as in "expected struct FrameRate", so
  // changing it changes error texts.
  return json::record<R>("FrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator), json::required("basis", &R::basis))
      .objects_only();
}();
inline constexpr auto proResFrames = [] {
  using R = ProResRebuild::Frames;
  return json::record<R>("Frames", json::required("found", &R::found), json::required("recorded", &R::recorded),
                         json::required("repaired", &R::repaired),
                         json::required("beyond_repair", &R::beyondRepair),
                         json::required("missing_filled", &R::missingFilled),
                         json::required("missing_not_filled", &R::missingNotFilled))
      .objects_only();
}();
// Used by all three reports, so a key changed here changes what each of them accepts.
inline constexpr auto output = [] {
  using R = ProResRebuild::Output;
  return json::record<R>("Output", json::required("size_bytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("frame_count", &R::frameCount),
                         json::required("duration_ms", &R::durationMs))
      .objects_only();
}();
// Describes one element; `proRes` and `picture` pass it for a list, and the reader applies it to
// each entry.
inline constexpr auto otherTrack = [] {
  using R = ProResRebuild::OtherTrack;
  return json::record<R>("OtherTrack", json::required("handler", &R::handler), json::required("codec", &R::codec),
                         json::required("silenced_bytes", &R::silencedBytes))
      .objects_only();
}();
inline constexpr auto proRes = [] {
  using R = ProResRebuild;
  // Only the version and the outcome are required, so a run that produced no file still gives a
  // readable report. A nested record that is present must have all its keys.
  return json::record<R>("ProResRebuild", json::required("schema_version", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("output_path", &R::outputPath),
                         json::omittable("frame_rate", &R::frameRate, frameRate),
                         json::omittable("frames", &R::frames, proResFrames),
                         json::omittable("output", &R::output, output),
                         json::omittable("other_tracks", &R::otherTracks, otherTrack))
      .objects_only();
}();
inline constexpr auto pictures = [] {
  using R = PictureRebuild::Pictures;
  return json::record<R>("Pictures", json::required("found", &R::found), json::required("recorded", &R::recorded),
                         json::required("damaged", &R::damaged), json::required("missing", &R::missing),
                         json::required("dependent", &R::dependent),
                         json::required("estimated_missing", &R::estimatedMissing))
      .objects_only();
}();
inline constexpr auto gap = [] {
  using R = PictureRebuild::Gap;
  return json::record<R>("Gap", json::required("pictures", &R::pictures), json::required("exact", &R::exact),
                         json::required("held_ms", &R::heldMs))
      .objects_only();
}();
inline constexpr auto picture = [] {
  using R = PictureRebuild;
  // The bare names `pictures`, `gap`, `output` and `otherTrack` are the declarations above, while
  // `&R::pictures` and its like are members of the record.
  return json::record<R>("PictureRebuild", json::required("schema_version", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("output_path", &R::outputPath),
                         json::omittable("order_basis", &R::orderBasis),
                         json::omittable("pictures", &R::pictures, pictures), json::omittable("gaps", &R::gaps, gap),
                         json::omittable("output", &R::output, output),
                         json::omittable("other_tracks", &R::otherTracks, otherTrack))
      .objects_only();
}();
// Carries the same record name as `proResFrames`, so a message that says "Frames" does not tell
// which kind of report was being read.
inline constexpr auto rawFrames = [] {
  using R = RawRebuild::Frames;
  return json::record<R>("Frames", json::required("found", &R::found), json::required("kept", &R::kept),
                         json::required("damaged", &R::damaged), json::required("missing", &R::missing))
      .objects_only();
}();
inline constexpr auto raw = [] {
  using R = RawRebuild;
  return json::record<R>("RawRebuild", json::required("schema_version", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("output_path", &R::outputPath),
                         json::omittable("header_basis", &R::headerBasis),
                         json::omittable("frames", &R::frames, rawFrames), json::omittable("output", &R::output, output))
      .objects_only();
}();

}  // namespace engine_keys

// `TRY` returns at the first error, so a half-filled `report` never leaves the function. `finish`
// has to follow `read`: it is what refuses input such as a whole report followed by `{}`.
template <typename T, typename Declaration>
common::Result<T> readReport(json::ByteSource& source, const Declaration& declaration) {
  json::StreamReader in(source);
  T report;
  TRY(json::read(in, report, declaration));
  TRY(in.finish());
  return report;
}

// The source only has to live for the duration of this call. The records hold their texts as
// `std::string`, so the result does not depend on `text` afterwards.
template <typename T, typename Declaration>
common::Result<T> readReport(std::string_view text, const Declaration& declaration) {
  json::TextByteSource source(text);
  return readReport<T>(source, declaration);
}

}  // namespace

bool ProResRebuild::soundKept() const { return anySound(otherTracks, false); }
bool ProResRebuild::soundSilenced() const { return anySound(otherTracks, true); }
bool PictureRebuild::soundKept() const { return anySound(otherTracks, false); }
bool PictureRebuild::soundSilenced() const { return anySound(otherTracks, true); }

common::Result<ProResRebuild> readProResRebuild(json::ByteSource& engineOutput) {
  return readReport<ProResRebuild>(engineOutput, engine_keys::proRes);
}
common::Result<PictureRebuild> readPictureRebuild(json::ByteSource& engineOutput) {
  return readReport<PictureRebuild>(engineOutput, engine_keys::picture);
}
common::Result<RawRebuild> readRawRebuild(json::ByteSource& engineOutput) {
  return readReport<RawRebuild>(engineOutput, engine_keys::raw);
}
common::Result<ProResRebuild> readProResRebuild(std::string_view engineOutput) {
  return readReport<ProResRebuild>(engineOutput, engine_keys::proRes);
}
common::Result<PictureRebuild> readPictureRebuild(std::string_view engineOutput) {
  return readReport<PictureRebuild>(engineOutput, engine_keys::picture);
}
common::Result<RawRebuild> readRawRebuild(std::string_view engineOutput) {
  return readReport<RawRebuild>(engineOutput, engine_keys::raw);
}

template <typename T>
std::string compact(const T& report) {
  // `to_json` without a declaration picks the default one and hence the camelCase keys. Line ends
  // are then stripped from the back, which leaves the closing brace as the last character.
  std::string text = json::write_compact(json::to_json(report));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string receiptText(const ProResRebuild& report) { return compact(report); }
std::string receiptText(const PictureRebuild& report) { return compact(report); }
std::string receiptText(const RawRebuild& report) { return compact(report); }

}  // namespace app
