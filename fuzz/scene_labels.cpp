// The scene labels' document (scenes.json) read from any text: what loads is written again in
// the application's form and reads back equal, and labelling with each loaded print under its own
// settings either fails (a print that cannot be compared) or gives a label already held.
#include <algorithm>
#include <string>

#include "app/records/scene/scene_labels.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const auto loaded = app::SceneLabels::fromText(fuzz::text_of(data, size));
  if (!loaded) return 0;
  if (loaded->labels.size() != loaded->settings.size() || loaded->labels.size() != loaded->features.size())
    fuzz::fail("lists of different lengths");
  const std::string written = loaded->documentText();
  const auto again = app::SceneLabels::fromText(written);
  if (!again || !(*again == *loaded)) fuzz::fail("written labels do not read back equal");
  if (again->documentText() != written) fuzz::fail("labels read back are written otherwise");

  app::SceneLabels labels = *loaded;
  for (size_t i = 0; i < loaded->features.size() && i < 16; ++i) {
    const auto label = labels.label(loaded->features[i], loaded->settings[i]);
    if (!label.ok()) continue;
    if (std::find(labels.labels.begin(), labels.labels.end(), label.value()) == labels.labels.end())
      fuzz::fail("a label that is not held");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  app::FeaturePrint flat;
  flat.values.assign(app::FeaturePrint::kValues, 0);
  app::FeaturePrint ramp = flat;
  for (size_t i = 0; i < ramp.values.size(); ++i) ramp.values[i] = static_cast<int8_t>(i % 200 - 100);
  app::SceneLabels labels;
  labels.add(flat, "3840x2160:4x2", "Scene 1");
  labels.add(ramp, "3840x2160:4x2", "Scene 9223372036854775807");
  labels.add(flat, "1920x1080:2x2", "Scene 1");
  seeds.add("scenes.json", labels.documentText());
  app::FeaturePrint shorter;
  shorter.values.assign(3, 5);
  app::SceneLabels odd;
  odd.add(shorter, "A", "Beach");
  seeds.add("short-print.json", odd.documentText());
}
