#include "app/views/lists/assistive_rows.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace app {

void pressRowsOnAssistiveToggle(QAbstractItemView& view, std::function<void(const QModelIndex&)> press) {
  // Selecting must be possible for the toggle to reach the view at all.
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  QItemSelectionModel* selection = view.selectionModel();
  if (selection == nullptr) return;
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, &view,
                   [view = QPointer<QAbstractItemView>(&view), press](const QItemSelection& selected) {
                     const QModelIndexList indexes = selected.indexes();
                     if (indexes.isEmpty()) return;
                     const QPersistentModelIndex index(indexes.first());
                     // The view's own click or key makes the row current with its selection; by
                     // the time the queued check runs, only the toggle's row is not current.
                     QTimer::singleShot(0, view, [view, index, press] {
                       if (!view || view->selectionModel() == nullptr) return;
                       const bool assistive = index.isValid() && view->currentIndex() != QModelIndex(index);
                       view->selectionModel()->clearSelection();
                       if (assistive) press(index);
                     });
                   });
}

}  // namespace app
