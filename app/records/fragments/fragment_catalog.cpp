/*
 * Holds the rules that decide whether a fragment, a catalog or a saved selection is acceptable,
 * and the Dutch texts shown for errors and repairs. The two documents are checked from the outside
 * in: version and identity, then the list as a whole, then each fragment by its own `validate`.
 * The first broken rule ends the check, and they all give the same `invalidCatalog`. Only values
 * in memory are examined; whether the named files exist or match their digests is not tested here.
 */
#include "app/records/fragments/fragment_catalog.h"

#include <algorithm>

#include "app/base/core/localization.h"
#include "helper-protocol/characters.h"

JSON_RECORD_INSTANTIATE(app::RecoveryFragment)
JSON_RECORD_INSTANTIATE(app::FragmentCatalog)
JSON_RECORD_INSTANTIATE(app::FrozenSelection)

namespace app {

namespace {

using namespace fragment_limits;

// 1 to `limit` characters (grapheme clusters). A character is at least one byte, so a text of
// at most `limit` bytes needs no count.
bool hasCharacters(std::string_view text, size_t limit) {
  if (text.empty()) return false;
  if (text.size() <= limit) return true;
  // Only texts longer than `limit` bytes are counted: a title of 100 two-byte letters has 200
  // bytes and still passes the limit of 160.
  return helper_protocol::characterCount(text) <= limit;
}

bool inRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// An absent count passes; a present one must lie between 0 and `high`.
bool countWithin(const std::optional<int64_t>& count, int64_t high) { return !count || inRange(*count, 0, high); }

bool isHexDigit(char c, bool upperAllowed) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upperAllowed && c >= 'A' && c <= 'F');
}

// No two fragments share an id.
bool idsDistinct(const std::vector<RecoveryFragment>& fragments) {
  // Views are sorted instead of the fragments, so the caller's order stays as it is and no text is
  // copied. Equal ids end up side by side.
  std::vector<std::string_view> ids;
  ids.reserve(fragments.size());
  for (const RecoveryFragment& f : fragments) ids.push_back(f.id);
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

FragmentCheck invalid() { return FragmentError::invalidCatalog; }

}  // namespace

QString localizedDescription(FragmentError error) {
  switch (error) {
    case FragmentError::invalidCatalog:
      return localized("Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.");
    case FragmentError::invalidAsset:
      return localized("Een preview ontbreekt of is veranderd. Je scan blijft bewaard.");
    case FragmentError::emptySelection:
      return localized("Kies minstens één beschikbaar deel.");
  }
  // Reached only for a value outside the enumerators. Leaving out a default label lets the
  // compiler warn when a new error has no message.
  return localized("Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.");
}

bool isSha256Text(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) { return isHexDigit(c, false); });
}

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t k = 0; k < text.size(); ++k) {
    // The hyphens divide the digits into groups of 8, 4, 4, 4 and 12. Version and variant digits
    // are not looked at.
    const bool hyphen = k == 8 || k == 13 || k == 18 || k == 23;
    if (hyphen ? text[k] != '-' : !isHexDigit(text[k], true)) return false;
  }
  return true;
}

bool RecoveryFragment::validAssetName(std::string_view name, std::string_view extension) {
  // The 2 stands for the dot and at least one character before it: with "mp4", "a.mp4" (5) passes
  // and ".mp4" (4) does not. It also keeps the subtraction below from wrapping.
  if (name.size() < extension.size() + 2) return false;
  const size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.' || name.substr(dot + 1) != extension) return false;
  // No dot or slash may come before the extension, so the name cannot point into another folder:
  // "../a.mp4" fails.
  return std::all_of(name.begin(), name.begin() + static_cast<ptrdiff_t>(dot), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

QString FragmentFailure::description() const {
  if (kind) return localizedDescription(*kind);
  return QString::fromStdString(cause.text());
}

FragmentCheck RecoveryFragment::validate() const {
  if (!hasCharacters(id, idCharacters) || !hasCharacters(title, textCharacters) ||
      !hasCharacters(scene, textCharacters))
    return invalid();
  // These bounds come before the rate test, which multiplies by the denominator. As an example,
  // 30000/1001 passes it, since 30000 lies between 1001 and 240 × 1001 = 240240.
  if (!inRange(frameCount, minimumFrames, maximumFrames) || !inRange(rateNumerator, 1, maximumRateNumerator) ||
      !inRange(rateDenominator, 1, maximumRateDenominator))
    return invalid();
  // 1 to 240 frames a second, exactly: both sides stay far inside 64 bits.
  if (rateNumerator < rateDenominator || rateNumerator > maximumFramesPerSecond * rateDenominator) return invalid();
  if (!isSha256Text(planSHA256) || !isSha256Text(previewSHA256) || !isSha256Text(thumbnailSHA256)) return invalid();
  if (!validAssetName(previewFile, "mp4") || !validAssetName(thumbnailFile, "jpg")) return invalid();
  // `frameCount` serves as a limit here, so it must have been checked already. Repaired and
  // damaged frames are bounded separately; their sum may exceed the frame count.
  if (!countWithin(repairedFrames, frameCount) || !countWithin(damagedFrames, frameCount) ||
      !countWithin(rebuiltPercent, 100))
    return invalid();
  return {};
}

// The label's texts, looked up in the language of the caller's choice.
constexpr const char* repairedFormat = DOVRIN_TEXT("Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast");
constexpr const char* repairedShareFormat =
    DOVRIN_TEXT("Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)");
// For a share that is present but 0 as a whole percent, although frames were repaired.
constexpr const char* repairedTinyShareFormat =
    DOVRIN_TEXT("Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)");
constexpr const char* damagedOneFormat = DOVRIN_TEXT("%@ beeld laat nog schade zien");
constexpr const char* damagedManyFormat = DOVRIN_TEXT("%@ beelden laten nog schade zien");
constexpr const char* bothLinesFormat = DOVRIN_TEXT("%@; %@");

std::optional<QString> RecoveryFragment::repairLabel() const { return repairLabel(Localization::shared()); }

std::optional<QString> RecoveryFragment::repairLabel(const Localization& texts) const {
  // Without repaired frames there is no label at all, even if `damagedFrames` is set.
  if (!repairedFrames || *repairedFrames < 1) return std::nullopt;
  // Plain decimal digits whatever the interface language.
  const QString repaired = QString::number(*repairedFrames);
  const QString frames = QString::number(frameCount);
  QString first;
  // An absent share and a share of 0 differ: the first leaves the share out, the second reads as
  // less than 1%. With 12 of 300 frames and a share of 4, the counts and the 4 fill the longer
  // text.
  if (!rebuiltPercent) first = texts.fill(repairedFormat, repaired, frames);
  else if (*rebuiltPercent > 0) first = texts.fill(repairedShareFormat, repaired, frames, *rebuiltPercent);
  else first = texts.fill(repairedTinyShareFormat, repaired, frames);
  if (!damagedFrames || *damagedFrames < 1) return first;
  const QString damaged = QString::number(*damagedFrames);
  // Exactly one damaged frame takes the singular sentence.
  const QString second = texts.fill(*damagedFrames == 1 ? damagedOneFormat : damagedManyFormat, damaged);
  return texts.fill(bothLinesFormat, first, second);
}

FragmentCheck FragmentCatalog::validate(std::string_view expectedScanID, std::string_view expectedSourceIdentity) const {
  if (schemaVersion != fragment_limits::schemaVersion) return invalid();
  if (scanID != expectedScanID || sourceIdentity != expectedSourceIdentity) return invalid();
  // The record's own values equal the expected ones by now, so checking the form of the expected
  // ones covers both.
  if (!isUuidText(expectedScanID) || !isSha256Text(expectedSourceIdentity)) return invalid();
  // A catalog must hold at least one fragment, whereas `FrozenSelection::validate` accepts an
  // empty list.
  if (fragments.empty() || fragments.size() > maximumFragments) return invalid();
  if (!idsDistinct(fragments)) return invalid();
  for (const RecoveryFragment& f : fragments) TRY(f.validate());
  return {};
}

FragmentCheck FrozenSelection::validate(std::string_view expectedScanID, std::string_view expectedSourceIdentity) const {
  if (schemaVersion != fragment_limits::schemaVersion) return invalid();
  if (scanID != expectedScanID || sourceIdentity != expectedSourceIdentity) return invalid();
  if (fragments.size() > maximumFragments) return invalid();
  if (!idsDistinct(fragments)) return invalid();
  // The frozen copies are named by their digests.
  for (const RecoveryFragment& f : fragments) {
    // The length is the digest plus 4 for ".mp4", 68 for a full SHA-256 text. Together with the
    // prefix and the ending it leaves no room for anything in between.
    if (f.previewFile.size() != f.previewSHA256.size() + 4 || !f.previewFile.starts_with(f.previewSHA256) ||
        !f.previewFile.ends_with(".mp4"))
      return invalid();
    if (f.thumbnailFile.size() != f.thumbnailSHA256.size() + 4 || !f.thumbnailFile.starts_with(f.thumbnailSHA256) ||
        !f.thumbnailFile.ends_with(".jpg"))
      return invalid();
  }
  // This also confirms that the digests compared above really are 64 hexadecimal digits; the name
  // test alone does not.
  for (const RecoveryFragment& f : fragments) TRY(f.validate());
  return {};
}

bool FrozenSelection::contains(const RecoveryFragment& fragment) const {
  // The plan is compared along with the id, so the same fragment prepared under a new plan counts
  // as not chosen.
  return std::any_of(fragments.begin(), fragments.end(), [&](const RecoveryFragment& f) {
    return f.id == fragment.id && f.planSHA256 == fragment.planSHA256;
  });
}

void FrozenSelection::insert(RecoveryFragment fragment) {
  // Removing before adding keeps ids distinct, as `validate` demands.
  std::erase_if(fragments, [&](const RecoveryFragment& f) { return f.id == fragment.id; });
  fragments.push_back(std::move(fragment));
  // The whole list is sorted, not just the new entry placed, so a list that arrived unsorted is
  // put in order too; `validate` does not check the order.
  std::stable_sort(fragments.begin(), fragments.end(),
                   [](const RecoveryFragment& a, const RecoveryFragment& b) { return a.id < b.id; });
}

}  // namespace app
