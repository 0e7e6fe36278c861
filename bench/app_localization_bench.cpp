// The interface's text lookups against the plain tools they are built on, all in one run:
//   1. 1,000,000 lookups over 1,000 keys cost at most 3 times the same lookups in a
//      std::unordered_map of the translations;
//   2. 1,000,000 fillings of a format with two arguments (a text and a number) cost at most 3
//      times QString::arg on the same texts;
//   3. first use loads the chosen language's table only (of eleven), and the GUI thread's
//      longest stall while it does is printed against the 50 ms goal.
// Each line prints the measured ratio or count and its limit; the program exits with status 1
// when any limit is missed.
//
//   app_localization_bench
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/base/core/localization.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kKeys = 1000;
constexpr int kLookups = 1'000'000;
constexpr double kLimit = 3.0;

using bench_support::seconds_since;

using bench_support::best_seconds;

bool report(const char* what, double ratio, double limit) {
  const bool met = ratio <= limit;
  std::printf("%-58s %6.2f x (limit %.1f x) %s\n", what, ratio, limit, met ? "met" : "MISSED");
  return met;
}

// The translation tables mapped into this process, by the folder that holds them.
std::vector<std::string> mappedTables() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const auto at = line.find("/dovrin.qm");
    if (at == std::string::npos) continue;
    const auto slash = line.rfind('/', at - 1);
    const std::string folder = line.substr(slash + 1, at - slash - 1);
    if (std::find(found.begin(), found.end(), folder) == found.end()) found.push_back(folder);
  }
  return found;
}

// Bytes this process has read through read() and its kin.
long long bytesRead() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);)
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  test_support::ScratchDir scratch;

  std::vector<std::string> keys;
  app_test::Texts texts;
  for (int k = 0; k < kKeys; ++k) {
    keys.push_back("Sleutel " + std::to_string(k) + ": %@ van %d bestanden op de kaart gevonden");
    texts.emplace_back(QString::fromStdString(keys.back()),
                       QStringLiteral("Key %1: %@ of %d files found on the card").arg(k));
  }
  app_test::ResourceBundleBuilder bundle(scratch.path());
  for (const auto& language : app::interfaceLanguages) bundle.language(QString::fromLatin1(language.code), texts);
  for (const auto& language : app::interfaceLanguages) {
    if (!QFile::exists(QString::fromStdString(
            (bundle.folder() / (std::string(language.code) + ".lproj") / "dovrin.qm").string()))) {
      std::fprintf(stderr, "error: lrelease made no table for %s\n", language.code);
      return 2;
    }
  }

  // 3. First use, on the GUI thread while its event loop runs.
  std::unique_ptr<app::Localization> localization;
  app_test::StallProbe probe;
  long long readBytes = 0;
  double loadSeconds = 0;
  QTimer::singleShot(20, [&] {
    const long long before = bytesRead();
    const auto start = BenchClock::now();
    localization = std::make_unique<app::Localization>(bundle.folder(), QStringList{"de-DE"});
    loadSeconds = seconds_since(start);
    readBytes = bytesRead() - before;
  });
  QTimer::singleShot(120, &application, &QCoreApplication::quit);
  QCoreApplication::exec();
  const auto tables = mappedTables();
  const auto qmBytes = std::filesystem::file_size(bundle.folder() / "de.lproj" / "dovrin.qm");
  bool met = true;
  // A table is either mapped or read: one mapped, or no more read than one table's bytes
  // (plus the folder listings).
  const bool oneTable = (tables.size() == 1 && tables[0] == "de.lproj") ||
                        (tables.empty() && readBytes >= 0 && uint64_t(readBytes) < 2 * qmBytes);
  std::printf("%-58s %zu mapped, %lld bytes read (one table: %ju bytes) %s\n", "first use loads only the chosen language:",
              tables.size(), readBytes, uintmax_t(qmBytes), oneTable ? "met" : "MISSED");
  met = met && oneTable;
  std::printf("%-58s %.1f ms; longest GUI stall %lld ms (goal %lld ms) %s\n", "first use (1,000 keys, eleven languages):",
              loadSeconds * 1000, (long long)probe.longestWallGap().count(), (long long)app_test::benchStallGoal.count(),
              probe.longestWallGap() <= app_test::benchStallGoal ? "met" : "missed");

  // 1. Lookups.
  std::unordered_map<std::string_view, QString> table;
  for (int k = 0; k < kKeys; ++k) table.emplace(keys[k], texts[k].second);
  std::vector<const char*> order;
  uint64_t mix = 88172645463325252ull;
  for (int i = 0; i < kLookups; ++i) {
    mix ^= mix << 13, mix ^= mix >> 7, mix ^= mix << 17;
    order.push_back(keys[mix % kKeys].c_str());
  }
  qsizetype sink = 0;
  const double mapSeconds = best_seconds(3, [&] {
    for (const char* key : order) sink += table.find(std::string_view(key))->second.size();
  });
  const double lookupSeconds = best_seconds(3, [&] {
    for (const char* key : order) sink += localization->text(key).size();
  });
  met = report("1,000,000 lookups over 1,000 keys vs std::unordered_map:", lookupSeconds / mapSeconds, kLimit) && met;

  // 2. Fillings with a text and a number.
  const QString name = QStringLiteral("A001C003_250101_R1AB.braw");
  std::vector<QString> argFormats;
  for (int k = 0; k < kKeys; ++k) argFormats.push_back(QStringLiteral("Key %1: %2 of %3 files found on the card").arg(k));
  const double argSeconds = best_seconds(3, [&] {
    for (int i = 0; i < kLookups; ++i) {
      const QString& format = table.find(std::string_view(order[i]))->second;
      (void)format;
      sink += argFormats[i % kKeys].arg(name).arg(i).size();
    }
  });
  const double fillSeconds = best_seconds(3, [&] {
    for (int i = 0; i < kLookups; ++i) sink += localization->fill(order[i], name, i).size();
  });
  met = report("1,000,000 two-argument fillings vs QString::arg:", fillSeconds / argSeconds, kLimit) && met;
  std::printf("(lookups %.0f ns, map %.0f ns, filling %.0f ns, arg %.0f ns each; %lld)\n", lookupSeconds * 1e9 / kLookups,
              mapSeconds * 1e9 / kLookups, fillSeconds * 1e9 / kLookups, argSeconds * 1e9 / kLookups,
              (long long)(sink & 1));
  return met ? 0 : 1;
}
