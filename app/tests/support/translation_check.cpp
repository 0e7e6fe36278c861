#include "support/translation_check.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <utility>

#include "app/base/core/format_filler.h"
#include "app/base/core/localization.h"
#include "build_paths.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app_test {

namespace fs = std::filesystem;

namespace {

// A key's or a translation's placeholders as (argument, form), in argument order, so that a
// translation may reorder them by position.
std::vector<std::pair<int, QString>> placeholderSet(const QString& text) {
  std::vector<std::pair<int, QString>> out;
  for (const auto& p : app::placeholders(text)) out.emplace_back(p.argument, p.conversion);
  std::sort(out.begin(), out.end());
  return out;
}

// Whether a text holds a word, placeholders aside: one that does not ("%@; %@") may stand
// untranslated in every language.
bool hasWords(const QString& text) {
  QString rest = text;
  const auto found = app::placeholders(text);
  for (auto p = found.rbegin(); p != found.rend(); ++p) rest.remove(p->begin, p->length);
  return std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); });
}

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

QStringList splitOptions(const char* options) { return QString::fromUtf8(options).split(u' ', Qt::SkipEmptyParts); }

}  // namespace

TranslationFile readTranslationFile(const fs::path& file) {
  TranslationFile out;
  QFile input(QString::fromStdString(file.string()));
  if (!input.open(QIODevice::ReadOnly)) {
    out.error = QStringLiteral("cannot be read");
    return out;
  }
  QXmlStreamReader xml(&input);
  QString context;
  TranslationMessage message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      if (name == u"TS") {
        out.language = xml.attributes().value(QLatin1String("language")).toString();
      } else if (name == u"name") {
        context = xml.readElementText();
      } else if (name == u"message") {
        message = TranslationMessage{context, {}, {}, false, false, xml.attributes().value(QLatin1String("numerus")) == u"yes"};
      } else if (name == u"source") {
        message.key = xml.readElementText();
      } else if (name == u"translation") {
        const auto type = xml.attributes().value(QLatin1String("type"));
        message.unfinished = type == u"unfinished";
        message.vanished = type == u"vanished" || type == u"obsolete";
        message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      }
    } else if (xml.isEndElement() && xml.name() == u"message") {
      out.messages.push_back(message);
    }
  }
  if (xml.hasError()) out.error = xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
  return out;
}

std::vector<TranslationMessage> extractedKeys() {
  test_support::ScratchDir scratch;
  const std::string ts = scratch.file("keys.ts");
  std::vector<std::string> args;
  for (const QString& option : splitOptions(DOVRIN_APP_LUPDATE_OPTIONS)) args.push_back(option.toStdString());
  args.push_back(std::string("@") + DOVRIN_APP_TRANSLATED_SOURCES);
  args.push_back("-ts");
  args.push_back(ts);
  const auto run = test_support::run_program(DOVRIN_LUPDATE, args);
  EXPECT_EQ(run.status, 0) << run.err;
  // A text looked up outside any namespace or class is left out of the extraction, and so
  // would be missed by every check.
  EXPECT_EQ(run.err.find("without context"), std::string::npos) << run.err;
  TranslationFile file = readTranslationFile(ts);
  EXPECT_TRUE(file.error.isEmpty()) << file.error.toStdString();
  return file.messages;
}

const std::set<QString>& listedNames() {
  // "min" is the minute's unit in English, French, Spanish and Portuguese too; "Help" is the
  // Help menu's title in English as in Dutch. A digest's name and the frame rate's unit "fps"
  // are written the same in most languages.
  static const std::set<QString> names = {QStringLiteral("Reelkeep"), QStringLiteral("%@ min"), QStringLiteral("Help"),
                                          QStringLiteral("SHA-256: %@"), QStringLiteral("%@ · %@ fps · %@ × %@")};
  return names;
}

QStringList translationProblems(const fs::path& folder, const std::vector<TranslationMessage>& used) {
  QStringList problems;
  std::map<std::pair<QString, QString>, const TranslationMessage*> wanted;
  for (const auto& key : used) wanted.emplace(std::make_pair(key.context, key.key), &key);
  for (const auto& language : app::interfaceLanguages) {
    const QString code = QString::fromLatin1(language.code);
    const QString name = QStringLiteral("dovrin_%1.ts").arg(code);
    const TranslationFile file = readTranslationFile(folder / name.toStdString());
    if (!file.error.isEmpty()) {
      problems << name + QStringLiteral(": ") + file.error;
      continue;
    }
    std::set<std::pair<QString, QString>> present;
    // The compiled table holds one translation of a key written in several places.
    std::map<QString, QString> translations;
    for (const auto& message : file.messages) {
      const auto id = std::make_pair(message.context, message.key);
      present.insert(id);
      const QString where = name + QStringLiteral(": ") + quoted(message.key);
      if (message.vanished || !wanted.count(id)) {
        problems << where + QStringLiteral(": key no source uses (run the update_translations target)");
        continue;
      }
      if (message.plural) {
        problems << where + QStringLiteral(": plural forms are not used; give the count as an argument");
        continue;
      }
      if (message.unfinished) problems << where + QStringLiteral(": translation unfinished");
      if (message.translation.trimmed().isEmpty()) {
        problems << where + QStringLiteral(": translation empty");
        continue;
      }
      if (auto [first, added] = translations.emplace(message.key, message.translation);
          !added && first->second != message.translation)
        problems << where + QStringLiteral(": translated differently where it is written again");
      if (placeholderSet(message.translation) != placeholderSet(message.key))
        problems << where + QStringLiteral(": placeholders differ from the key's in ") + quoted(message.translation);
      // The application runs on Linux: a key's word for the other system is translated, in Dutch
      // too, as the system in general.
      if (message.translation.contains(QStringLiteral("macOS")))
        problems << where + QStringLiteral(": translation names macOS");
      if (code != u"nl" && message.translation == message.key && !listedNames().count(message.key) &&
          hasWords(message.key))
        problems << where + QStringLiteral(": translation equal to the Dutch key");
    }
    for (const auto& [id, key] : wanted) {
      if (!present.count(id)) problems << name + QStringLiteral(": ") + quoted(id.second) + QStringLiteral(": key missing");
    }
  }
  return problems;
}

}  // namespace app_test
