/*
 * Writes the stored title of a piece, and turns stored titles and scene labels into text for
 * display. The display functions match the stored text against an anchored pattern, take out its
 * numbers and fill them into a localized template. The stored title and its pattern must change
 * together, or new titles would be shown untranslated.
 */
#include "app/records/fragments/shown_names.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace app {

namespace {

// The whole numbers `form`'s groups capture in `text`, each fitting 64 bits; none when the text
// is of another form.
std::optional<std::vector<int64_t>> numbersOf(const QRegularExpression& form, const QString& text) {
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  std::vector<int64_t> numbers;
  // Group 0 is the whole match, so the captured numbers start at 1.
  for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
    bool ok = false;
    const qlonglong value = match.captured(group).toLongLong(&ok);
    // Nineteen digits can still be too large: 9999999999999999999 exceeds 9223372036854775807, the
    // conversion fails and the name is shown as stored.
    if (!ok || value < 0) return std::nullopt;
    numbers.push_back(static_cast<int64_t>(value));
  }
  return numbers;
}

}  // namespace

std::string storedFragmentTitle(int64_t groupID, int64_t number) {
  return "Opname " + std::to_string(groupID) + " · deel " + std::to_string(number);
}

QString shownFragmentTitle(const std::string& stored, const Localization& texts) {
  static const QRegularExpression form(QStringLiteral("^Opname ([0-9]{1,19}) · deel ([0-9]{1,19})$"));
  const QString text = QString::fromStdString(stored);
  const auto numbers = numbersOf(form, text);
  if (!numbers) return text;
  return texts.fill(DOVRIN_TEXT("Opname %@ · deel %@"), (*numbers)[0], (*numbers)[1]);
}

QString shownSceneLabel(const std::string& stored, const Localization& texts) {
  // The stored word has no accent while the text key below has one; giving the pattern the accent
  // would stop stored labels from matching.
  static const QRegularExpression form(QStringLiteral("^Scene ([0-9]{1,19})$"));
  const QString text = QString::fromStdString(stored);
  const auto numbers = numbersOf(form, text);
  if (!numbers) return text;
  return texts.fill(DOVRIN_TEXT("Scène %@"), (*numbers)[0]);
}

QString shownFragmentTitle(const std::string& stored) { return shownFragmentTitle(stored, Localization::shared()); }

QString shownSceneLabel(const std::string& stored) { return shownSceneLabel(stored, Localization::shared()); }

}  // namespace app
