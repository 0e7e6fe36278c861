// The interface's texts. Every text is written in the program in Dutch, and that Dutch text is
// the key of its translations, one compiled table per language in the resource bundle's
// "<code>.lproj/dovrin.qm". The interface language is chosen once per process from the user's
// preferred languages; a text without a translation in it is shown in Dutch.
//
//   app::localized("Kies een schijf om te beginnen.")
//   app::localized("%@ van %@ bestanden gekopieerd", copied, total)
//
// The extraction of keys (lupdate) sees both calls, and DOVRIN_TEXT("…") marks a key written
// in a table and looked up later. The extraction needs a namespace or a class around a call
// (code outside any is refused by the translation check), and takes a second string literal for
// a comment, so a text argument is given as a QString, never as a bare literal. Lookups are
// safe from any thread and never fail.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/base/core/format_filler.h"

class QTranslator;

// Marks a key where it is written, for a lookup elsewhere; the text itself.
#define DOVRIN_TEXT(dutch) dutch

namespace app {

class SettingsStore;

struct InterfaceLanguage {
  const char* code;  // also the name of its translation folder, "<code>.lproj"
  const char* name;
};

// In the order the languages are offered.
inline constexpr std::array<InterfaceLanguage, 11> interfaceLanguages = {{
    {"nl", "Nederlands"},
    {"en", "English"},
    {"zh-Hans", "简体中文"},
    {"es", "Español"},
    {"ar", "العربية"},
    {"pt", "Português"},
    {"id", "Bahasa Indonesia"},
    {"fr", "Français"},
    {"ja", "日本語"},
    {"ru", "Русский"},
    {"de", "Deutsch"},
}};

// The file of compiled translations inside each language's folder.
inline constexpr std::string_view translationFileName = "dovrin.qm";
// The setting that holds the application's own list of preferred languages.
inline constexpr const char* preferredLanguagesKey = "AppleLanguages";
// Set once the correction below has run.
inline constexpr const char* languageFollowsSystemKey = "languageFollowsMac";

// The translation folder of each language of the table found in `bundle`: "<code>.lproj",
// else "<code in lower case>.lproj", entered under the code as the table writes it.
std::map<QString, std::filesystem::path> findLanguageBundles(const std::filesystem::path& bundle);

// The interface language for the preferred languages, first first: the first of them that has
// a folder exactly, else by its language and script ("zh-Hans" for "zh-Hans-CN"), else by its
// language alone ("pt" for "pt-BR"); "en" when none has.
QString chooseLanguage(const QStringList& preferred, const std::map<QString, std::filesystem::path>& languageBundles);

// The user's preferred languages: the settings' "AppleLanguages" when it holds a list, else
// the system's.
QStringList preferredLanguages(const SettingsStore& settings);

// One interface language's texts.
class Localization {
 public:
  // `bundle`: the folder holding the translation folders (none: every text stays Dutch).
  // Loads the chosen language's table only.
  Localization(const std::optional<std::filesystem::path>& bundle, const QStringList& preferred);
  ~Localization();
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  const std::map<QString, std::filesystem::path>& languageBundles() const { return languageBundles_; }
  const QString& language() const { return language_; }
  // The locale numbers are written under: the interface language's.
  const QLocale& locale() const { return locale_; }
  Qt::LayoutDirection direction() const { return locale_.textDirection(); }

  QString text(const char* dutchUtf8) const;
  QString format(const char* dutchFormatUtf8, std::span<const FormatArgument> arguments) const;
  template <typename... Arguments>
  QString fill(const char* dutchFormatUtf8, const Arguments&... arguments) const {
    const FormatArgument filled[] = {FormatArgument(arguments)...};
    return format(dutchFormatUtf8, filled);
  }

  // The process's texts: the resource bundle's (else the main bundle's resources), in the
  // language the settings file or the system prefers. Made on first use, safe when first uses
  // race, kept until the process ends.
  static const Localization& shared();

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };

  std::map<QString, std::filesystem::path> languageBundles_;
  QString language_;
  QLocale locale_;
  std::unique_ptr<QTranslator> translator_;
  // Texts looked up before, so that a repeated lookup costs one hash. Bounded: keys are the
  // program's own literals, and anything beyond the bound is looked up each time.
  mutable std::shared_mutex mutex_;
  mutable std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> cache_;
};

// The folder the process's translation folders are sought in: the resource bundle, else the
// main bundle's resources folder.
std::optional<std::filesystem::path> localizationBundle();

// The process's interface language code.
QString systemLanguage();

// Removes a preferred-languages list that is exactly ["en"] (left by older versions that
// forced English) once, and records that it ran, so that the interface follows the system's
// language. Run before any window exists.
void forgetForcedEnglish(SettingsStore& settings);

QString localized(const char* dutchUtf8);

// A whole sentence filled in where a format closes it ("… mislukt: %@. Wat klaar was …"): its
// own closing full stop (".", "。", "۔") dropped, so that the reader sees one, not two.
QString withoutClosingStop(const QString& sentence);

template <typename... Arguments>
  requires(sizeof...(Arguments) > 0)
QString localized(const char* dutchFormatUtf8, const Arguments&... arguments) {
  const FormatArgument filled[] = {FormatArgument(arguments)...};
  return Localization::shared().format(dutchFormatUtf8, filled);
}

}  // namespace app
