// The check of the interface's translations: every key the sources use has a finished,
// non-empty translation in all eleven languages with the same placeholders, no file holds a
// key the sources no longer use, and no language but Dutch leaves a text as its key unless the
// key is a name or holds no word (placeholders and punctuation alone, such as "%@; %@").
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <set>
#include <vector>

namespace app_test {

struct TranslationMessage {
  QString context;
  QString key;
  QString translation;
  bool unfinished = false;
  bool vanished = false;  // "vanished" or "obsolete": lupdate found no source any more
  bool plural = false;
};

struct TranslationFile {
  QString language;
  std::vector<TranslationMessage> messages;
  QString error;  // why the file could not be read, else empty
};

TranslationFile readTranslationFile(const std::filesystem::path& file);

// The keys the application's sources use, extracted by the build's lupdate with the build's
// options into a scratch file. Fails the calling test when lupdate fails.
std::vector<TranslationMessage> extractedKeys();

// Names written the same in every language (product names, units).
const std::set<QString>& listedNames();

// The problems of the files dovrin_<code>.ts in `folder` against the keys `used`, one line
// each, naming the file and the key; empty when there are none.
QStringList translationProblems(const std::filesystem::path& folder, const std::vector<TranslationMessage>& used);

}  // namespace app_test
