/*
 * Turns the JSON text an engine puts out into typed rebuild reports and turns such reports back
 * into one compact line of text. Each public reader only pairs a report type with its key
 * declaration; the shared templates do the parsing, and text input is wrapped as a byte source so
 * both forms take the same path. The sound queries work on a report's list of other tracks.
 */
#include "app/export/rebuild_reports.h"

#include <algorithm>

namespace app {
namespace {

// With no track list the answer is false, the same as for an empty list. A "soun" track with 512
// silenced bytes satisfies both questions; one with 0 counts as kept but not as silenced.
template <typename Tracks>
bool anySound(const Tracks& tracks, bool silencedOnly) {
  if (!tracks) return false;
  return std::any_of(tracks->begin(), tracks->end(), [&](const ProResRebuild::OtherTrack& t) {
    return t.handler == "soun" && (!silencedOnly || t.silencedBytes > 0);
  });
}

template <typename T, typename Declaration>
common::Result<T> readReport(json::ByteSource& source, const Declaration& declaration) {
  json::StreamReader in(source);
  T report;
  TRY(json::read(in, report, declaration));
  // A report is returned only when both the read and this closing step succeed; an error from
  // either leaves through TRY and the filled report is dropped.
  TRY(in.finish());
  return report;
}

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
  // Trailing newlines are cut so the receipt can be embedded in other text. The empty check comes
  // first because back() on an empty string is undefined.
  std::string text = json::write_compact(json::to_json(report));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string receiptText(const ProResRebuild& report) { return compact(report); }
std::string receiptText(const PictureRebuild& report) { return compact(report); }
std::string receiptText(const RawRebuild& report) { return compact(report); }

}  // namespace app
