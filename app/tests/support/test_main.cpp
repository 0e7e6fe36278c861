// app_tests' main. Without arguments it runs every test but the OnDisplay* ones on Qt's
// offscreen platform, where no display is needed. With --on-display it runs only those, on the
// X display it was given (xvfb-run gives one); without a display it says so and ends with the
// skip status 77.
#include "tests/main/own_mount_namespace.h"
#include "tests/main/skip_status.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

// Qt Multimedia's FFmpeg backend (Qt 6.4) leaves the options it opens each decoder with
// undisposed: a few dozen bytes of an FFmpeg dictionary for every movie a player loads. FFmpeg is
// built without frame pointers, so the leak checker's record of such a block ends in FFmpeg's
// allocator and cannot be told apart by the backend's frames.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:av_malloc\nleak:av_strdup\nleak:av_dict_set\n";
}

// Libraries stay loaded until the program ends: the GL drivers and plugins Qt loads and unloads
// on a display would otherwise be gone by the leak check at exit, which would then take the blocks
// their globals still hold for leaks it cannot name.
extern "C" int dlclose(void*) { return 0; }

int main(int argc, char** argv) {
  dovrin::test::enterOwnMountNamespace();
  bool onDisplay = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--on-display") == 0) {
      onDisplay = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = ::testing::GTEST_FLAG(filter);
  if (onDisplay) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      std::fprintf(stderr, "skipped: the on-display tests need an X display; install xvfb (scripts/setup) "
                           "and run them under xvfb-run -a\n");
      return 77;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::testing::GTEST_FLAG(filter) = filter == "*" ? "OnDisplay*" : filter;
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The on-display tests are a test of their own (app_tests_on_display).
    ::testing::GTEST_FLAG(filter) = filter + (filter.find('-') == std::string::npos ? "-" : ":") + "OnDisplay*";
  }
  // As the application does: Qt Multimedia's FFmpeg backend.
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  QApplication application(argc, argv);
  return dovrin::test::runAllTests();
}
