// The start-up bench's reference: the least a Qt Widgets program does to put a window on the
// display, an empty window of the main window's first size. Prints the monotonic times of its
// main() and of its first paint as "main-ns=<n>" and "first-paint-ns=<n>", and the processor
// time its thread had used by that paint as "first-paint-cpu-us=<n>", and ends.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

class EmptyWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (painted_) return;
    painted_ = true;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    std::printf("first-paint-cpu-us=%lld\n", static_cast<long long>(used.tv_sec) * 1'000'000 + used.tv_nsec / 1'000);
    std::printf("first-paint-ns=%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::printf("main-ns=%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                          std::chrono::steady_clock::now().time_since_epoch())
                                                          .count()));
  QApplication application(argc, argv);
  EmptyWindow window;
  window.resize(1300, 860);
  window.show();
  return QApplication::exec();
}
