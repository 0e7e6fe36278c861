// What the model keeps of the sample frames of found files and carved recordings: the key of
// one finding and the state of its pictures. The model's table maps the one to the other; only
// the frame-sample flow (frame_sample_flow.h) writes it.
#pragma once

#include <QImage>
#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app::FrameSamples {

// One finding: a file of the helper's file catalog (the catalog's id and the file's id) or an
// item of its carve pass (the carve's id and the item's id). A file key never equals a carve
// key, whatever their texts and numbers.
struct Key {
  enum class Kind { file, carve };
  Kind kind = Kind::file;
  std::string job;  // the catalog's or the carve's identifier
  int64_t id = 0;

  static Key file(std::string catalog, int64_t id) { return {Kind::file, std::move(catalog), id}; }
  static Key carve(std::string job, int64_t id) { return {Kind::carve, std::move(job), id}; }

  friend bool operator==(const Key&, const Key&) = default;
  friend std::strong_ordering operator<=>(const Key&, const Key&) = default;
};

// A key's pictures: shown (1 to 9, in the movie's order), failed (a finished Dutch message,
// shown unchanged) or loading. A key without a state was never asked for. No equality: the
// model announces every write.
struct State {
  enum class Phase { shown, failed, loading };
  Phase phase = Phase::loading;
  std::vector<QImage> pictures;  // shown only
  QString message;               // failed only

  static State shown(std::vector<QImage> pictures) { return {Phase::shown, std::move(pictures), {}}; }
  static State failed(QString message) { return {Phase::failed, {}, std::move(message)}; }
  static State loading() { return {}; }
};

using States = std::map<Key, State>;

}  // namespace app::FrameSamples

template <>
struct std::hash<app::FrameSamples::Key> {
  size_t operator()(const app::FrameSamples::Key& key) const noexcept {
    const size_t text = std::hash<std::string>()(key.job);
    const size_t number = std::hash<int64_t>()(key.id);
    return (text * 31 + number) * 2 + (key.kind == app::FrameSamples::Key::Kind::carve ? 1 : 0);
  }
};
