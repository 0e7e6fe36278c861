/*
 * Picks the interface language from the preferred ones and the language folders present, loads its
 * compiled table and looks texts up by their Dutch wording. The choice is made once, in the
 * constructor; after that only the cache changes, under a shared mutex, so lookups can come from
 * several threads. One process-wide object serves the free functions, and whichever call comes
 * first fixes the settings it is built from.
 */
#include "app/base/core/localization.h"

#include <QTranslator>
#include <mutex>
#include <system_error>

#include "app/base/core/main_bundle.h"
#include "app/base/core/resources.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/start_localization.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The one context of the compiled tables (app/translations/one_context.cmake): a key is
// looked up by its Dutch text alone, wherever it was written.
constexpr const char* translationContext = "app";
// Once the cache is full, further texts are still translated, but on each call anew; this bounds
// the memory.
constexpr size_t maximumCachedTexts = 1 << 16;

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

std::map<QString, fs::path> findLanguageBundles(const fs::path& bundle) {
  std::map<QString, fs::path> found;
  for (const InterfaceLanguage& language : interfaceLanguages) {
    const QString code = QString::fromLatin1(language.code);
    // The folder may be spelled as the code or in lower case; either way it is stored under the
    // code's own spelling, which the language choice compares with.
    for (const QString& name : {code, code.toLower()}) {
      auto folder = AppResources::resourceIn(bundle, name.toStdString(), "lproj");
      if (folder && isFolder(*folder)) {
        found.emplace(code, *folder);
        break;
      }
    }
  }
  return found;
}

// Each candidate is tried from exact to general before the next one gets a turn, so an earlier
// preference wins even over a closer match later on. "zh-TW" tries "zh-TW", then "zh-Hant", then
// "zh".
QString chooseLanguage(const QStringList& preferred, const std::map<QString, fs::path>& languageBundles) {
  for (const QString& candidate : preferred) {
    if (languageBundles.count(candidate)) return candidate;
    const QLocale locale(candidate);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) continue;
    const QString language = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript) {
      const QString withScript = language + u'-' + QLocale::scriptToCode(locale.script());
      if (languageBundles.count(withScript)) return withScript;
    }
    if (languageBundles.count(language)) return language;
  }
  // Given even when no English folder was found; the constructor then loads no table and texts
  // stay in Dutch.
  return QStringLiteral("en");
}

QStringList preferredLanguages(const SettingsStore& settings) {
  // A list in the settings replaces the system's languages entirely; the two are not merged.
  if (auto own = settings.texts(QString::fromLatin1(preferredLanguagesKey))) return *own;
  return QLocale::system().uiLanguages();
}

Localization::Localization(const std::optional<fs::path>& bundle, const QStringList& preferred) {
  if (bundle) languageBundles_ = findLanguageBundles(*bundle);
  language_ = chooseLanguage(preferred, languageBundles_);
  locale_ = QLocale(language_);
  auto folder = languageBundles_.find(language_);
  if (folder != languageBundles_.end()) {
    auto translator = std::make_unique<QTranslator>();
    // A missing, foreign or damaged table leaves the texts in Dutch.
    const fs::path file = folder->second / std::string(translationFileName);
    if (translator->load(QString::fromStdString(file.string()))) translator_ = std::move(translator);
  }
}

Localization::~Localization() = default;

QString Localization::text(const char* dutchUtf8) const {
  if (dutchUtf8 == nullptr) return QString();
  const std::string_view key(dutchUtf8);
  {
    std::shared_lock lock(mutex_);
    auto cached = cache_.find(key);
    if (cached != cache_.end()) return cached->second;
  }
  std::unique_lock lock(mutex_);
  // Looked up again because another thread may have added the text between the release of the
  // shared lock and this one.
  auto cached = cache_.find(key);
  if (cached != cache_.end()) return cached->second;
  QString translated;
  if (translator_) translated = translator_->translate(translationContext, dutchUtf8);
  if (translated.isEmpty()) translated = QString::fromUtf8(key.data(), qsizetype(key.size()));
  // The key is copied, since the view only borrows the caller's characters.
  if (cache_.size() < maximumCachedTexts) cache_.emplace(std::string(key), translated);
  return translated;
}

// The format is translated before it is filled, so a translation can reorder arguments through
// positions.
QString Localization::format(const char* dutchFormatUtf8, std::span<const FormatArgument> arguments) const {
  return fillFormat(text(dutchFormatUtf8), arguments, locale_);
}

std::optional<fs::path> localizationBundle() {
  if (const auto& resources = AppResources::bundle()) return resources;
  const MainBundle& main = MainBundle::current();
  if (main.resources) return main.resources;
  return main.installed ? main.folder / "Contents" / "Resources" : main.folder;
}

namespace {

// The process's texts, made by the first call from `settings`, or from the settings file where
// it gives none.
const Localization& processLocalization(const SettingsStore* settings) {
  // Never destroyed: lookups may come from threads still running while the process ends.
  static const Localization* const process = [settings] {
    if (settings) return new Localization(localizationBundle(), preferredLanguages(*settings));
    const IniSettingsStore file(IniSettingsStore::standardPath());
    return new Localization(localizationBundle(), preferredLanguages(file));
  }();
  return *process;
}

}  // namespace

const Localization& Localization::shared() { return processLocalization(nullptr); }

// The settings count only if this runs before any other use of the shared texts; later calls
// return the existing object and ignore them.
const Localization& sharedLocalizationFrom(const SettingsStore& settings) { return processLocalization(&settings); }

QString systemLanguage() { return Localization::shared().language(); }

// Works once per settings store: the flag is set even when nothing is removed, so English chosen
// afterwards is kept. Only a list of exactly "en" is dropped; "en" followed by another language
// stays.
void forgetForcedEnglish(SettingsStore& settings) {
  const QString follows = QString::fromLatin1(languageFollowsSystemKey);
  if (settings.boolean(follows).value_or(false)) return;
  const QString preferred = QString::fromLatin1(preferredLanguagesKey);
  if (auto list = settings.texts(preferred); list && *list == QStringList{QStringLiteral("en")}) settings.remove(preferred);
  settings.setBoolean(follows, true);
}

QString localized(const char* dutchUtf8) { return Localization::shared().text(dutchUtf8); }

QString withoutClosingStop(const QString& sentence) {
  QString out = sentence.trimmed();
  // An ellipsis is no full stop: "…" and "..." stay.
  if (out.endsWith(QStringLiteral("..."))) return out;
  // Besides the ASCII stop this takes the ideographic and the Arabic full stop. One character goes
  // at most: "a.." becomes "a.".
  if (out.endsWith(u'.') || out.endsWith(u'\u3002') || out.endsWith(u'\u06D4')) out.chop(1);
  return out;
}

}  // namespace app
