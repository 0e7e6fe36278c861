// The engine's profile of a healthy BRAW clip ("probe-braw-profile"), as the application reads
// it (engine_document.h): the picture and slice geometry, the indexed frames and their timing,
// and what the probe proved and did. The guided previews cache probes by the file they name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/records/engine/engine_document.h"

namespace app {

struct BrawProfileProbe {
  int64_t schemaVersion = 0;
  int64_t codedWidth = 0;
  int64_t codedHeight = 0;
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  int64_t sliceHeight = 0;
  int64_t indexedFrameCount = 0;
  int64_t videoTimescale = 0;
  std::optional<int64_t> constantSampleDelta;  // absent when the timing runs differ
  bool constantTiming = false;
  int64_t soundTracks = 0;
  bool firstFrameStructurallyValidated = false;
  bool allFramesValidated = false;
  bool sourceWritesPerformed = false;
  std::string sourcePath;  // the probed file as the engine resolved it
  uint64_t sizeBytes = 0;

  // Whether the probe is one the application may build on: schema 1, a non-empty file, every
  // dimension and the frame count at least 1, a timescale, the first frame validated (and only
  // that one), and the source left unwritten.
  bool contractValid() const;

  friend bool operator==(const BrawProfileProbe&, const BrawProfileProbe&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<BrawProfileProbe>) {
  using R = json::declared<BrawProfileProbe, N>;
  return engineRecord<R>(
      "BrawProfileProbe", json::required("schemaVersion", &R::schemaVersion),
      json::required("codedWidth", &R::codedWidth), json::required("codedHeight", &R::codedHeight),
      json::required("sliceColumns", &R::sliceColumns), json::required("sliceRows", &R::sliceRows),
      json::required("sliceHeight", &R::sliceHeight), json::required("indexedFrameCount", &R::indexedFrameCount),
      json::required("videoTimescale", &R::videoTimescale),
      json::optional("constantSampleDelta", &R::constantSampleDelta),
      json::required("constantTiming", &R::constantTiming), json::required("soundTracks", &R::soundTracks),
      json::required("firstFrameStructurallyValidated", &R::firstFrameStructurallyValidated),
      json::required("allFramesValidated", &R::allFramesValidated),
      json::required("sourceWritesPerformed", &R::sourceWritesPerformed),
      json::required("sourcePath", &R::sourcePath), json::required("sizeBytes", &R::sizeBytes));
}

// Decodes the probe document, all or nothing.
common::Result<BrawProfileProbe> readBrawProfileProbe(json::ByteSource& engineOutput);

}  // namespace app

JSON_RECORD_EXTERN(app::BrawProfileProbe)
