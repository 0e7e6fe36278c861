#include <cstdlib>

#include "app/shell/application.h"

int main(int argc, char** argv) {
  // Qt Multimedia's FFmpeg backend, chosen before the application object exists: the default
  // GStreamer one fails without plugins Debian does not install.
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  return app::runApplication(argc, argv);
}
