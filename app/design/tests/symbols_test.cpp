// The symbol table: every symbol gives an icon on this machine, an unknown name an empty one,
// and no source names a symbol the table lacks.
#include "app/design/symbols.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <set>

#include "build_paths.h"

namespace app_test {
namespace {
namespace symbols_cases {

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// The symbol names `source` asks for that the table lacks.
QStringList unknownSymbols(const QString& source) {
  std::set<QString> known;
  for (const app::SymbolRow& row : app::symbolTable()) known.insert(QString::fromLatin1(row.name));
  // reelkeepSymbol("name"), or setSymbolWhenShown(label, "name", side).
  static const QRegularExpression used(QStringLiteral(
      "(?:reelkeepSymbol\\(|setSymbolWhenShown\\([^,()]*,)\\s*(?:QStringLiteral\\()?\"([^\"]*)\""));
  QStringList unknown;
  for (auto it = used.globalMatch(source); it.hasNext();) {
    const QString name = it.next().captured(1);
    // A name used several times is listed as often, in the order of the source.
    if (!known.contains(name)) unknown << name;
  }
  return unknown;
}

TEST(Symbols, EverySymbolOfTheTableHasAnIconAndAnUnknownNameNone) {
  std::set<QString> names;
  for (const app::SymbolRow& row : app::symbolTable()) {
    // insert() reports false in `second` when the name is already there, which exposes a duplicate
    // row.
    EXPECT_TRUE(names.insert(QString::fromLatin1(row.name)).second) << row.name << " twice";
    const QString name = QString::fromLatin1(row.name);
    EXPECT_FALSE(app::reelkeepSymbol(name).pixmap(32, 32).isNull()) << row.name;
    EXPECT_FALSE(app::bundledSymbol(name, kResourceBundle).pixmap(32, 32).isNull()) << row.name;
  }
  EXPECT_TRUE(app::reelkeepSymbol(QStringLiteral("no.such.symbol")).isNull());
  EXPECT_TRUE(app::reelkeepSymbol(QString()).isNull());
  // Without a bundle only the drawn symbols remain.
  EXPECT_TRUE(app::bundledSymbol(QStringLiteral("lock.shield"), "/nonexistent").isNull());
  EXPECT_FALSE(app::bundledSymbol(QStringLiteral("2.circle"), "/nonexistent").isNull());
}

TEST(Symbols, NoSourceNamesASymbolTheTableLacks) {
  // Tries the scan on a known text first, with and without QStringLiteral and through both
  // functions. The table has "lock.shield" and "lock", so just the other two names come back; a
  // pattern that matched nothing would fail here instead of passing the real sources.
  EXPECT_EQ(unknownSymbols(QStringLiteral("reelkeepSymbol(\"lock.shield\"); reelkeepSymbol(QStringLiteral(\"lock.bogus\")); "
                                          "setSymbolWhenShown(*icon, QStringLiteral(\"lock\"), 14); "
                                          "setSymbolWhenShown(label, \"lock.later\", 16)")),
            (QStringList{"lock.bogus", "lock.later"}));
  QStringList unknown;
  QDirIterator it(QString::fromUtf8(DOVRIN_APP_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Tests may ask for missing symbols on purpose, as the one above does with "no.such.symbol".
    if (path.contains(QLatin1String("/tests/"))) continue;
    QFile file(path);
    // A file that cannot be opened ends the test as a failure; skipping it would hide its names.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // The path is put before each name, and misses are gathered across files so that one run
    // reports them together.
    for (const QString& name : unknownSymbols(QString::fromUtf8(file.readAll()))) unknown << path + ": " + name;
  }
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
}

}  // namespace symbols_cases
}  // namespace
}  // namespace app_test
