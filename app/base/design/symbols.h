// The symbols the views name ("lock.shield", "exclamationmark.triangle", "1.circle", ...) as
// icons: the freedesktop icon theme's icon of that meaning, else the same icon from the resource
// bundle ("<theme name>.svg", copied from Debian's Adwaita theme by the build); numbered circles
// are drawn. A name the table lacks gives an empty icon (a test refuses such a name in the
// sources). GUI thread only.
#pragma once

#include <QIcon>
#include <QString>
#include <filesystem>
#include <span>

class QLabel;

namespace app {

struct SymbolRow {
  const char* name;       // the name the views use
  const char* themeName;  // the freedesktop icon; nullptr for a drawn symbol
};

std::span<const SymbolRow> symbolTable();

// The icon of `name`: empty for a name the table lacks.
QIcon reelkeepSymbol(const QString& name);
// The same without the icon theme: the icon from `bundle` (drawn ones drawn).
QIcon bundledSymbol(const QString& name, const std::filesystem::path& bundle);

// The application's own icon (the drawing "AppIcon.svg" of the resource bundle, the one the
// icon theme's com.dovrin.Reelkeep is drawn from): the windows' icon and the about window's.
// Empty without a resource bundle.
QIcon applicationIcon();

// Gives `label` the picture of the symbol `name`, `side` points square, when the label first
// shows rather than at once: for the symbols of lines and cards that start hidden, which would
// otherwise be looked up in the icon theme and drawn before the window's first paint.
void setSymbolWhenShown(QLabel& label, const QString& name, int side);

}  // namespace app
