// app-probe: the application's libraries driven from the command line, for tests and reviewers.
//   app-probe playback REBUILT EXPECTED [WHOLE...]
//       judges whether REBUILT plays and prints the verdict: "plays 100", "stops 56 240",
//       "unchecked 0 240".
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/media/playback_check.h"

namespace {

int usage() {
  std::fputs("usage: app-probe playback REBUILT EXPECTED [WHOLE...]\n", stderr);
  return 2;
}

int playback(int argc, char** argv) {
  if (argc < 4) return usage();
  int64_t expected = 0;
  const std::string_view text = argv[3];
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
  if (ec != std::errc() || end != text.data() + text.size()) return usage();
  std::vector<std::filesystem::path> whole;
  for (int i = 4; i < argc; ++i) whole.emplace_back(argv[i]);
  const auto check = app::PlaybackCheck::judge(argv[2], expected, whole, app::CancellationToken());
  if (!check) {
    std::fprintf(stderr, "app-probe: %s\n", check.error().text().c_str());
    return 1;
  }
  std::printf("%s\n", check->text().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (std::strcmp(argv[1], "playback") == 0) return playback(argc, argv);
  return usage();
}
