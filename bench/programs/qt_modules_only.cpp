// The command-line modes bench's floor: a program that loads the Qt modules the application's
// window and player modules link (Multimedia Widgets, and through it Multimedia, Widgets, Gui, Network, DBus and Core), makes
// no Qt object and prints what the resource probe prints in size, "{}" and a line feed. Its
// time is what loading those libraries costs before DovrinApp's own code runs.
#include <QAudioDevice>
#include <QVideoWidget>
#include <QWidget>

#include <cstdio>

int main(int argc, char**) {
  // Never true: the calls only keep each module among the program's libraries.
  if (argc > 1000) {
    QVideoWidget video;
    QAudioDevice device;
    std::printf("%d\n", int(device.isNull()) + int(video.isVisible()));
  }
  std::fputs("{}\n", stdout);
  return 0;
}
