// The records behind a scan's fragment documents: one prepared fragment (`RecoveryFragment`),
// the scan's catalog.json (`FragmentCatalog`), the user's saved choice selection.json
// (`FrozenSelection`), and the error of the fragment subsystems (`FragmentError`) with its
// Dutch messages, alone or beside a file's own error (`FragmentFailure`). Plain values: copied
// freely, compared by value, no file access, usable from any thread. The documents' text is
// app/base/core/documents.h's form (`app::documentText`, `app::readDocument`); a fault in the text is
// the decoder's error, never a FragmentError.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"

namespace app {

class Localization;

// The cases in this order. `invalidCatalog`: a record that fails a structural check;
// `invalidAsset`: a file that is missing, of the wrong kind or size, or whose SHA-256 differs;
// `emptySelection`: nothing available was chosen.
enum class FragmentError { invalidCatalog, invalidAsset, emptySelection };

// The error's user message (its only description), in the interface language.
QString localizedDescription(FragmentError error);

// A check that passes or names the error.
using FragmentCheck = common::Result<void, FragmentError>;

// The failure of work on fragment files: a FragmentError, or, without one, the file system's or
// the decoder's own error in `cause`.
struct FragmentFailure {
  std::optional<FragmentError> kind;
  common::Error cause;

  FragmentFailure(FragmentError k) : kind(k) {}                // NOLINT: converts implicitly, as TRY needs
  FragmentFailure(common::Error e) : cause(std::move(e)) {}  // NOLINT
  // The user's text: the fragment error's message, else the cause's own text.
  QString description() const;
};

// Limits of the records.
namespace fragment_limits {
inline constexpr size_t idCharacters = 128;
inline constexpr size_t textCharacters = 160;  // title and scene
inline constexpr int64_t minimumFrames = 2;
inline constexpr int64_t maximumFrames = 100'000'000;
inline constexpr int64_t maximumRateNumerator = 1'000'000;
inline constexpr int64_t maximumRateDenominator = 100'000;
inline constexpr int64_t maximumFramesPerSecond = 240;
inline constexpr size_t maximumFragments = 10'000;
inline constexpr int64_t schemaVersion = 1;
}  // namespace fragment_limits

// One fragment of a recording, as preparation published it.
struct RecoveryFragment {
  std::string id;     // "g<group>-f<first>-<last>" as preparation forms it
  std::string title;  // display title
  std::string scene;  // label of its scene
  int64_t frameCount = 0;
  int64_t rateNumerator = 0;  // frames per second = rateNumerator / rateDenominator
  int64_t rateDenominator = 0;
  bool timingVerified = false;  // set by preparation, carried unchanged
  std::string planSHA256;
  std::string previewFile;  // a plain name beside the document, ".mp4"
  std::string previewSHA256;
  std::string thumbnailFile;  // a plain name beside the document, ".jpg"
  std::string thumbnailSHA256;
  std::optional<int64_t> repairedFrames;  // frames whose damaged areas were filled from neighbours
  std::optional<int64_t> rebuiltPercent;  // share of the picture filled that way, whole percent
  std::optional<int64_t> damagedFrames;   // frames that still show damage

  // Every rule of the record; the first that fails gives invalidCatalog. Reads nothing.
  FragmentCheck validate() const;

  // Whether `name` is one or more ASCII letters, digits, "_" or "-", a dot and `extension`,
  // and nothing else.
  static bool validAssetName(std::string_view name, std::string_view extension);

  // The Dutch line shown under the fragment (localized): what was repaired and what still shows
  // damage; absent when no frame was repaired.
  std::optional<QString> repairLabel() const;
  // The same in the language of `texts`.
  std::optional<QString> repairLabel(const Localization& texts) const;

  // All fifteen fields; an absent count equals only an absent one.
  friend bool operator==(const RecoveryFragment&, const RecoveryFragment&) = default;
};

// catalog.json: every fragment preparation published for a scan.
struct FragmentCatalog {
  std::string coverageDescription;  // preparation's sentence on what the catalog covers
  std::vector<RecoveryFragment> fragments;  // in the order preparation published them
  std::string scanID;                       // the scan's UUID, compared as an exact string
  int64_t schemaVersion = fragment_limits::schemaVersion;
  std::string sourceIdentity;  // SHA-256 identity of the source disk

  // A catalog read for the scan `scanID` of the disk `sourceIdentity`: any failure is
  // invalidCatalog.
  FragmentCheck validate(std::string_view scanID, std::string_view sourceIdentity) const;

  friend bool operator==(const FragmentCatalog&, const FragmentCatalog&) = default;
};

// selection.json: the chosen fragments as frozen, sorted by id, each naming its frozen copies
// by their SHA-256 ("<previewSHA256>.mp4", "<thumbnailSHA256>.jpg", "<planSHA256>.plan.json").
struct FrozenSelection {
  std::vector<RecoveryFragment> fragments;
  std::string scanID;
  int64_t schemaVersion = fragment_limits::schemaVersion;
  std::string sourceIdentity;

  FragmentCheck validate(std::string_view scanID, std::string_view sourceIdentity) const;
  // Whether a fragment with the same id and the same plan is held: one prepared again with
  // another plan is not.
  bool contains(const RecoveryFragment& fragment) const;
  // Replaces any fragment of the same id by `fragment` and keeps the list sorted by id (byte
  // order, which is code point order).
  void insert(RecoveryFragment fragment);

  friend bool operator==(const FrozenSelection&, const FrozenSelection&) = default;
};

// Whether `text` is 64 lower-case hexadecimal digits.
bool isSha256Text(std::string_view text);
// Whether `text` is a UUID in its 36-character hyphenated form, digits of either case.
bool isUuidText(std::string_view text);

// Declared in ascending key order, so that the documents' keys come out sorted.
template <int N = 0>
constexpr auto json_record(json::tag<RecoveryFragment>) {
  using R = json::declared<RecoveryFragment, N>;
  return json::record<R>("RecoveryFragment", json::omittable("damagedFrames", &R::damagedFrames),
                         json::required("frameCount", &R::frameCount), json::required("id", &R::id),
                         json::required("planSHA256", &R::planSHA256),
                         json::required("previewFile", &R::previewFile),
                         json::required("previewSHA256", &R::previewSHA256),
                         json::required("rateDenominator", &R::rateDenominator),
                         json::required("rateNumerator", &R::rateNumerator),
                         json::omittable("rebuiltPercent", &R::rebuiltPercent),
                         json::omittable("repairedFrames", &R::repairedFrames),
                         json::required("scene", &R::scene),
                         json::required("thumbnailFile", &R::thumbnailFile),
                         json::required("thumbnailSHA256", &R::thumbnailSHA256),
                         json::required("timingVerified", &R::timingVerified),
                         json::required("title", &R::title))
      .objects_only();
}

template <int N = 0>
constexpr auto json_record(json::tag<FragmentCatalog>) {
  using R = json::declared<FragmentCatalog, N>;
  return json::record<R>("FragmentCatalog", json::required("coverageDescription", &R::coverageDescription),
                         json::required("fragments", &R::fragments), json::required("scanID", &R::scanID),
                         json::required("schemaVersion", &R::schemaVersion),
                         json::required("sourceIdentity", &R::sourceIdentity))
      .objects_only();
}

template <int N = 0>
constexpr auto json_record(json::tag<FrozenSelection>) {
  using R = json::declared<FrozenSelection, N>;
  return json::record<R>("FrozenSelection", json::required("fragments", &R::fragments),
                         json::required("scanID", &R::scanID), json::required("schemaVersion", &R::schemaVersion),
                         json::required("sourceIdentity", &R::sourceIdentity))
      .objects_only();
}

}  // namespace app

JSON_RECORD_EXTERN(app::RecoveryFragment)
JSON_RECORD_EXTERN(app::FragmentCatalog)
JSON_RECORD_EXTERN(app::FrozenSelection)
