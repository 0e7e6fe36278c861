// The rule that every control a person can press has a name an assistive technology reads out,
// checked on widgets as the application made them. A screen reader, and a test driving the
// application through the desktop's accessibility bus, find a control by its role and that name;
// a button drawn as an icon alone, or a row painted by a delegate, is otherwise silent.
//
// Pressable are: every button (QAbstractButton and what derives from it: push, tool, check and
// radio buttons, a tool bar's buttons for its actions); a combo box; a widget whose accessible
// role is one of a button's, a link's, a menu item's, a page tab's or a list item's, or whose
// accessible actions press, toggle or open a menu; a widget whose class declares a `clicked`,
// `pressed`, `activated` or `triggered` signal; a widget of the application's own that handles a
// mouse press or release itself (a painted button or row); a widget that shows the pointing hand; every
// item of a menu owned by the walked widgets; every enabled cell of an item view (header views
// aside). The name is the one Qt's accessibility gives the bus: the accessible name, else the
// button's text, a cell's Qt::AccessibleTextRole, else its Qt::DisplayRole, a menu item's text.
//
// Only what `root` shows is walked (what it would show, when it is not shown itself): a control
// hidden until the model fills it is checked where a test brings it on screen. A menu's items
// are walked whether it is open or not.
// GUI thread only.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace app_test {

// One control under `root` (the widget itself and the descendants it shows, the windows and
// menus they own included) that has no name, each as its class, object name and the chain of its parents up to
// the window, e.g. `QToolButton "eject" in RecoveryToolbar "recoveryToolbar" < MainWindow ""`;
// a cell as its view's description followed by ` cell 3,0`.
std::vector<std::string> unnamedPressables(const QWidget& root);

// The same over every top-level widget of the application (windows, dialogs, open menus).
std::vector<std::string> unnamedPressablesInAllWindows();

}  // namespace app_test
