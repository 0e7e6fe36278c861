// Whether the disk chosen in the guided flow holds Blackmagic RAW recordings at all: recording
// groups of its scan, or a catalogued or carved file with the extension braw. On the GUI thread.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

#include "app/model/app_model.h"

namespace app {

// The kept answer: a catalog of millions of files is searched once after each replacement of
// its list (stopping at the first match), never at a read, so a view may read it at every redraw.
bool simpleDriveHasBlackmagicRAW(const AppModel& model);

// Calls `onChange` on `context`'s thread whenever a row the answer comes from changes; ends with
// `context`.
QMetaObject::Connection subscribeToSimpleDriveHasBlackmagicRAW(AppModel& model, QObject* context,
                                                               std::function<void()> onChange);

}  // namespace app
