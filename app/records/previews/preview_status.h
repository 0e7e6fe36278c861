// The preview state of one found recording, as the guided previews keep it and as a recovery
// session stores it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "app/base/core/document_forms.h"
#include "app/base/core/localization.h"
#include "common/json_record.h"

namespace app {

struct SimplePreviewStatus {
  // In this order; the document names are the case names.
  enum class Phase {
    queued,
    catalog,
    verifying,
    reading,
    decoding,
    available,
    partial,
    failed,
    cancelled,
    cancelling,
    sourceChanged
  };
  // Work on the preview is under way (or waits its turn, or is being stopped).
  static bool isActive(Phase phase);
  // The phase's line for the user.
  static QString label(Phase phase, const Localization& texts = Localization::shared());

  Phase phase = Phase::queued;
  int sampleCount = 0;          // samples decoded
  int expectedSampleCount = 0;  // samples the preview aims at
  std::optional<QString> detail;           // for the user
  std::optional<QString> technicalDetail;  // for a report
  std::optional<QString> cacheKey;
  DocumentDate startedAt{};
  DocumentDate updatedAt{};
  std::optional<DocumentDate> firstImageAt;
  std::optional<uint64_t> completedUnits;
  std::optional<uint64_t> totalUnits;
  std::optional<QString> unit;

  // The preview ended short of what it aimed at and may be made again.
  bool canRetry() const;

  bool operator==(const SimplePreviewStatus&) const = default;
};

inline constexpr auto kSimplePreviewPhases = json::enum_table<SimplePreviewStatus::Phase>({
    {SimplePreviewStatus::Phase::queued, "queued"},
    {SimplePreviewStatus::Phase::catalog, "catalog"},
    {SimplePreviewStatus::Phase::verifying, "verifying"},
    {SimplePreviewStatus::Phase::reading, "reading"},
    {SimplePreviewStatus::Phase::decoding, "decoding"},
    {SimplePreviewStatus::Phase::available, "available"},
    {SimplePreviewStatus::Phase::partial, "partial"},
    {SimplePreviewStatus::Phase::failed, "failed"},
    {SimplePreviewStatus::Phase::cancelled, "cancelled"},
    {SimplePreviewStatus::Phase::cancelling, "cancelling"},
    {SimplePreviewStatus::Phase::sourceChanged, "sourceChanged"},
});

// Keys in ascending order, so that written statuses come out sorted; missing and null optional
// members read as absent; an object only.
template <int N = 0>
constexpr auto json_record(json::tag<SimplePreviewStatus>) {
  using R = json::declared<SimplePreviewStatus, N>;
  return json::record<R>("SimplePreviewStatus", json::omittable("cacheKey", &R::cacheKey, asText),
                         json::omittable("completedUnits", &R::completedUnits),
                         json::omittable("detail", &R::detail, asText),
                         json::required("expectedSampleCount", &R::expectedSampleCount),
                         json::omittable("firstImageAt", &R::firstImageAt, asReferenceSeconds),
                         json::required("phase", &R::phase, kSimplePreviewPhases),
                         json::required("sampleCount", &R::sampleCount),
                         json::required("startedAt", &R::startedAt, asReferenceSeconds),
                         json::omittable("technicalDetail", &R::technicalDetail, asText),
                         json::omittable("totalUnits", &R::totalUnits), json::omittable("unit", &R::unit, asText),
                         json::required("updatedAt", &R::updatedAt, asReferenceSeconds))
      .objects_only();
}

}  // namespace app
