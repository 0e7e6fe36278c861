// A screen reader's press of a row of the findings lists. Qt's interface of an item view's cell
// offers one action, the toggle, and it only selects the cell, which these lists (whose rows show
// their own ticks) never did: a person with a screen reader could neither choose a file nor open
// a recording's gallery. Here the toggle does what a press of the row does.
#pragma once

#include <QAbstractItemView>
#include <QModelIndex>

#include <functional>

namespace app {

// Call after the view has its model. The view's selection is never kept: a selection made from
// outside the view's own mouse and keyboard handling (the assistive toggle, which selects a cell
// without making it current) calls `press` with its row once the events queued so far are
// handled; any selection is cleared then.
void pressRowsOnAssistiveToggle(QAbstractItemView& view, std::function<void(const QModelIndex&)> press);

}  // namespace app
