// The symbol table: every symbol gives an icon on this machine, an unknown name an empty one,
// and no source names a symbol the table lacks.
#include "app/base/design/symbols.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <memory>
#include <set>

#include "app/base/design/style.h"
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
    if (!known.contains(name)) unknown << name;
  }
  return unknown;
}

TEST(Symbols, EverySymbolOfTheTableHasAnIconAndAnUnknownNameNone) {
  std::set<QString> names;
  for (const app::SymbolRow& row : app::symbolTable()) {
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
  EXPECT_EQ(unknownSymbols(QStringLiteral("reelkeepSymbol(\"lock.shield\"); reelkeepSymbol(QStringLiteral(\"lock.bogus\")); "
                                          "setSymbolWhenShown(*icon, QStringLiteral(\"lock\"), 14); "
                                          "setSymbolWhenShown(label, \"lock.later\", 16)")),
            (QStringList{"lock.bogus", "lock.later"}));
  QStringList unknown;
  QDirIterator it(QString::fromUtf8(DOVRIN_APP_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("/tests/"))) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    for (const QString& name : unknownSymbols(QString::fromUtf8(file.readAll()))) unknown << path + ": " + name;
  }
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
}

// A line that starts hidden has no picture until it first shows, and then its symbol's.
TEST(Symbols, ALabelTakesItsSymbolWhenItFirstShows) {
  QWidget page;
  auto* line = new QWidget(&page);
  auto* row = new QVBoxLayout(line);
  auto* icon = new QLabel(line);
  row->addWidget(icon);
  app::setSymbolWhenShown(*icon, QStringLiteral("info.circle"), 14);
  line->setVisible(false);
  page.show();
  EXPECT_TRUE(icon->pixmap().isNull());
  line->setVisible(true);
  ASSERT_FALSE(icon->pixmap().isNull());
  EXPECT_EQ(icon->pixmap().toImage(), app::reelkeepSymbol(QStringLiteral("info.circle")).pixmap(14, 14).toImage());
  // Hidden and shown again, it keeps the same picture.
  line->setVisible(false);
  line->setVisible(true);
  EXPECT_EQ(icon->pixmap().toImage(), app::reelkeepSymbol(QStringLiteral("info.circle")).pixmap(14, 14).toImage());
}

// The menu bar's overflow icons, read when first drawn, are Qt's own, in both directions.
TEST(Symbols, TheStyleGivesTheOverflowIconsAsItsBaseStyleDoes) {
  app::ReelkeepStyle style;
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      QStyleOption option;
      option.direction = direction;
      const QIcon ours = style.standardIcon(which, &option, nullptr);
      const QIcon qts = fusion->standardIcon(which, &option, nullptr);
      EXPECT_FALSE(ours.isNull()) << which;
      EXPECT_EQ(ours.pixmap(16, 16).toImage(), qts.pixmap(16, 16).toImage()) << which << " " << direction;
      EXPECT_EQ(ours.availableSizes(), qts.availableSizes()) << which;
    }
  }
  // Without an option, as a menu bar asks.
  EXPECT_EQ(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, nullptr).pixmap(16, 16).toImage(),
            fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, nullptr).pixmap(16, 16).toImage());
}

}  // namespace symbols_cases
}  // namespace
}  // namespace app_test
