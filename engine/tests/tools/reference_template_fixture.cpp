// reference-template-fixture FOLDER: writes the reference templates that
// engine/tests/data/synthesis holds (template_in24.mov, template_pcm16.mov) into FOLDER, made
// with FFmpeg as support/reference_template.h describes. make_fixtures.sh there runs it.
#include <cstdio>
#include <fstream>
#include <string>

#include "support/reference_template.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reference-template-fixture FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (auto sound : {reference_template::Sound::pcm24_48k, reference_template::Sound::pcm16_44k}) {
    auto bytes = reference_template::make(sound, folder);
    if (!bytes.ok()) {
      std::fprintf(stderr, "%s\n", bytes.error().text().c_str());
      return 1;
    }
    std::string name = reference_template::fixture_path(sound);
    name = name.substr(name.find('/') + 1);
    name = folder + "/" + name.substr(0, name.size() - 3);  // without ".gz"
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
