/*
 * Turns the version text stored in an installed framework folder into a status, and that status
 * into the text a user reads. A folder passes through installedVersion, whose optional result
 * statusOf compares with supportedVersions; explanation then builds its message from the status,
 * supportedList and installPlace. The two fixed places are the one state kept between calls, so
 * the calls need no set order.
 */
#include "app/records/first_run/blackmagic_runtime.h"

#include <algorithm>

#include "app/base/core/localization.h"
#include "validator/runtime_version/runtime_version.h"
#include "validator/sdk/raw_sdk.h"

namespace app {

// Function-local statics: made once, and safe when several threads read them first together.
const std::filesystem::path& BlackmagicRuntime::framework() {
  static const std::filesystem::path folder =
      std::filesystem::path(raw_sdk::kDefaultLibraryFolder) / raw_sdk::kFrameworkFolderName;
  return folder;
}

const QUrl& BlackmagicRuntime::supportPage() {
  static const QUrl page(QStringLiteral("https://www.blackmagicdesign.com/support"));
  return page;
}

std::optional<std::string> BlackmagicRuntime::installedVersion(const std::filesystem::path& framework) {
  return sdk_runtime::stored_framework_version(framework.string());
}

BlackmagicRuntime::Status BlackmagicRuntime::statusOf(const std::optional<std::string>& installed) {
  if (!installed) return Status::missing();
  // The whole text must match, so "6.0 " with a trailing blank is another version. An empty
  // version text is still a value: it passed the check above and ends as otherVersion, not as
  // missing.
  const bool supported = std::any_of(supportedVersions.begin(), supportedVersions.end(),
                                     [&](const char* version) { return *installed == version; });
  if (supported) return Status::ready();
  return Status::otherVersion(*installed);
}

QString BlackmagicRuntime::supportedList() {
  QStringList leading;
  // Stops one short of the end because the last version follows the "of". With "5.1" and "6.0",
  // leading holds just "5.1" and the phrase is "5.1 of 6.0". The phrase needs at least two
  // versions to read well.
  for (size_t i = 0; i + 1 < supportedVersions.size(); ++i) leading << QString::fromUtf8(supportedVersions[i]);
  return localized("%@ of %@", leading.join(QStringLiteral(", ")), QString::fromUtf8(supportedVersions.back()));
}

QString BlackmagicRuntime::installPlace() {
  // The Dutch text is also the key its translations are found by, so a change here must be made
  // there too. parent_path drops the framework's own name, which leaves the folder it is placed
  // in.
  return localized("Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor "
                   "niemand anders te wijzigen.",
                   QString::fromStdString(framework().parent_path().string()));
}

std::optional<QString> BlackmagicRuntime::explanation(const Status& status) {
  // The vendor's page names what to download; where it goes on this system is said after it.
  switch (status.kind) {
    case Status::Kind::ready:
      return std::nullopt;
    case Status::Kind::missing:
      // The arguments fill the marks in order: first the newest version, "6.0", then the whole
      // list. The place is added outside the key, so that both messages share one translated
      // sentence.
      return localized(
          "Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis "
          "software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci "
          "Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna "
          "Controleer opnieuw. Alle andere bestanden werken zonder.",
          QString::fromUtf8(supportedVersions.back()), supportedList()) + QLatin1Char(' ') + installPlace();
    case Status::Kind::otherVersion:
      // The key keeps its original wording; every translation, Dutch too, says "op deze computer".
      return localized(
          "Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met "
          "versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie "
          "onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.",
          QString::fromStdString(status.version), supportedList()) + QLatin1Char(' ') + installPlace();
  }
  return std::nullopt;
}

}  // namespace app
