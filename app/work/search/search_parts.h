// What the disk search calls of the subsystems it cannot link: scene preparation of a finished
// scan, stopping the wizard's previews and saving the disk's recovery session. Each rides on the
// model until its owner fills it; an empty one is passed over (the search goes on without it).
#pragma once

#include <QString>
#include <functional>

#include "app/base/core/task.h"

namespace app {

class AppModel;

struct SimpleSearchParts {
  // Prepares the found recordings of the given completed scan for viewing.
  std::function<Task<void>(AppModel&, QString)> prepareSceneFragments;
  // Stops the wizard's previews; the search start awaits their tasks afterwards.
  std::function<Task<void>(AppModel&)> cancelPreview;
  // Writes the chosen disk's recovery session.
  std::function<Task<void>(AppModel&)> saveSession;
};

// Gives the model its parts (replacing earlier ones); they live as long as the model.
void installSimpleSearchParts(AppModel& model, SimpleSearchParts parts);
// The parts installed on the model; all empty when none were.
const SimpleSearchParts& simpleSearchParts(AppModel& model);

}  // namespace app
