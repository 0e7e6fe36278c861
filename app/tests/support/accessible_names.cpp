#include "support/accessible_names.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>
#include <QWidgetAction>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace app_test {
namespace {

// A view far longer than this is the same rows again; the walk stops there.
constexpr int cellLimit = 20'000;

std::string className(const QObject& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

std::string named(const QWidget& widget) {
  return className(widget) + " \"" + widget.objectName().toStdString() + "\"";
}

std::string described(const QWidget& widget) {
  std::string text = named(widget);
  const char* joint = " in ";
  for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
    text += joint + named(*up);
    joint = " < ";
  }
  return text;
}

// Qt's own stripping of a mnemonic's ampersands, as the accessible names of buttons and menu
// items get it.
QString withoutMnemonic(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text.trimmed();
}

bool isPressableRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
      return true;
    default:
      return false;
  }
}

bool pressesByAction(QAccessibleInterface& accessible) {
  QAccessibleActionInterface* actions = accessible.actionInterface();
  if (!actions) return false;
  const QStringList names = actions->actionNames();
  return names.contains(QAccessibleActionInterface::pressAction()) ||
         names.contains(QAccessibleActionInterface::toggleAction()) ||
         names.contains(QAccessibleActionInterface::showMenuAction());
}

// A widget class of the application's own that says it is pressed (Qt's classes are judged by
// their accessible role instead: a group box, a view or a menu declares such signals too).
bool declaresPressSignal(const QWidget& widget) {
  const QMetaObject* meta = widget.metaObject();
  if (QByteArray(meta->className()).startsWith('Q')) return false;
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.methodType() != QMetaMethod::Signal) continue;
    const QByteArray name = method.name();
    if (name == "clicked" || name == "pressed" || name == "activated" || name == "triggered") return true;
  }
  return false;
}

// Whether the widget's class handles `handler` (a mouse press or release) in the application's
// own code rather than in Qt's: a widget that paints its own buttons or rows and reacts to a
// press. Read from the widget's virtual table; in the Itanium C++ ABI (clang and GCC on Linux),
// a pointer to a virtual member function holds one more than the function's offset in it.
class MouseHandlers : public QWidget {
 public:
  static bool ownHandler(const QWidget& widget, bool press) {
    using Handler = void (QWidget::*)(QMouseEvent*);
    const Handler handler = press ? &MouseHandlers::mousePressEvent : &MouseHandlers::mouseReleaseEvent;
    struct Raw {
      std::uintptr_t pointer;
      std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof raw == sizeof handler);
    std::memcpy(&raw, &handler, sizeof raw);
    if (!(raw.pointer & 1)) return false;
    void* const* table = *reinterpret_cast<void* const* const*>(&widget);
    Dl_info where{};
    if (!dladdr(table[(raw.pointer - 1) / sizeof(void*)], &where) || !where.dli_fname) return false;
    return !std::strstr(where.dli_fname, "libQt6");
  }
};

bool isPressable(const QWidget& widget, QAccessibleInterface* accessible) {
  // Lists, menus and group boxes are containers; their cells, items and check are judged apart.
  if (qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QMenu*>(&widget) ||
      qobject_cast<const QMenuBar*>(&widget))
    return false;
  if (auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->isCheckable();
  if (qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget)) return true;
  if (widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor) return true;
  if (declaresPressSignal(widget)) return true;
  if (MouseHandlers::ownHandler(widget, true) || MouseHandlers::ownHandler(widget, false)) return true;
  return accessible && (isPressableRole(accessible->role()) || pressesByAction(*accessible));
}

// Qt's implementation details that its accessibility leaves out of the tree.
bool leftOutByQt(const QWidget& widget) {
  const QString name = widget.objectName();
  return name == QLatin1String("qt_rubberband") || name == QLatin1String("qt_qmainwindow_extended_splitter") ||
         name == QLatin1String("qt_spinbox_lineedit");
}

void walkMenu(const QWidget& owner, const QList<QAction*>& actions, std::vector<std::string>& found) {
  for (const QAction* action : actions) {
    if (action->isSeparator() || qobject_cast<const QWidgetAction*>(action)) continue;
    if (!withoutMnemonic(action->text()).isEmpty()) continue;
    found.push_back("QAction \"" + action->objectName().toStdString() + "\" of " + described(owner));
  }
}

QString cellName(const QModelIndex& index) {
  QString name = index.data(Qt::AccessibleTextRole).toString();
  if (name.trimmed().isEmpty()) name = index.data(Qt::DisplayRole).toString();
  return name.trimmed();
}

void walkCells(const QAbstractItemView& view, const QModelIndex& parent, int& visited, std::vector<std::string>& found) {
  const QAbstractItemModel* model = view.model();
  const auto* list = qobject_cast<const QListView*>(&view);
  const auto* table = qobject_cast<const QTableView*>(&view);
  const auto* tree = qobject_cast<const QTreeView*>(&view);
  const int rows = model->rowCount(parent);
  const int columns = model->columnCount(parent);
  for (int row = 0; row < rows && visited < cellLimit; ++row) {
    if (list && list->isRowHidden(row)) continue;
    if (table && table->isRowHidden(row)) continue;
    if (tree && tree->isRowHidden(row, parent)) continue;
    for (int column = 0; column < columns && visited < cellLimit; ++column) {
      if (list && column != list->modelColumn()) continue;
      if (table && table->isColumnHidden(column)) continue;
      if (tree && tree->isColumnHidden(column)) continue;
      const QModelIndex index = model->index(row, column, parent);
      ++visited;
      if (!(model->flags(index) & Qt::ItemIsEnabled)) continue;
      if (cellName(index).isEmpty()) {
        found.push_back(described(view) + " cell " + std::to_string(row) + "," + std::to_string(column));
      }
    }
    if (tree) {
      const QModelIndex first = model->index(row, 0, parent);
      if (tree->isExpanded(first)) walkCells(view, first, visited, found);
    }
  }
}

void walkWidget(const QWidget& root, const QWidget& widget, std::vector<std::string>& found) {
  if (leftOutByQt(widget)) return;
  // A menu is a window of its own, shown only while open: its items are read as it would show them.
  if (auto* menu = qobject_cast<const QMenu*>(&widget)) walkMenu(widget, menu->actions(), found);
  if (&widget != &root && !widget.isVisibleTo(&root)) return;
  if (auto* bar = qobject_cast<const QMenuBar*>(&widget)) walkMenu(widget, bar->actions(), found);
  if (auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
    if (view->model() && !qobject_cast<const QHeaderView*>(view)) {
      int visited = 0;
      walkCells(*view, view->rootIndex(), visited, found);
    }
  }
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&widget));
  if (!isPressable(widget, accessible)) return;
  const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : widget.accessibleName().trimmed();
  if (name.isEmpty()) found.push_back(described(widget));
}

}  // namespace

std::vector<std::string> unnamedPressables(const QWidget& root) {
  std::vector<std::string> found;
  walkWidget(root, root, found);
  for (const QWidget* widget : root.findChildren<QWidget*>()) walkWidget(root, *widget, found);
  return found;
}

std::vector<std::string> unnamedPressablesInAllWindows() {
  std::vector<std::string> found;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    // A window owned by another (a menu, a dialog) is walked with its owner.
    if (window->parentWidget()) continue;
    std::vector<std::string> more = unnamedPressables(*window);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

}  // namespace app_test
