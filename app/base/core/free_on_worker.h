// Lets a large value (a list of a million entries, a set of half a million nodes) be freed on
// the shared pool instead of where it was let go: freeing such a list takes the GUI thread
// hundreds of milliseconds, as long as it took to build.
//
//   app::freeOnWorker(std::move(replaced));
//   app::replaceFreeingOld<AppModel::Property::simpleCatalogFiles>(model, std::move(files));
#pragma once

#include <QThreadPool>

#include <memory>
#include <utility>

namespace app {

// Frees `value` on a worker of the shared pool (nothing is posted for an empty one).
template <typename T>
void freeOnWorker(T value) {
  if constexpr (requires { value.empty(); }) {
    if (value.empty()) return;
  }
  // The pool's task is a std::function, which must be copyable: the value goes in behind a
  // shared pointer, moved in so that the task holds the only one (a copy kept here could be the
  // last one let go, freeing the value on this thread after all).
  auto held = std::make_shared<T>(std::move(value));
  QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

// Puts `value` into the model's row `Row` in place (announced as its writer announces it) and
// frees the row's old value on a worker.
template <auto Row, typename Model, typename Value>
void replaceFreeingOld(Model& model, Value value) {
  model.template edit<Row>([&](Value& held) { held.swap(value); });
  freeOnWorker(std::move(value));
}

}  // namespace app
