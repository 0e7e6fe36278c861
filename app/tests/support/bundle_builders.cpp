/*
 * Builds on disk the settings files, translation bundles and program trees that tests point the
 * application at. Translations go from a list of texts through a temporary XML source and lrelease
 * to a compiled table. Engine bundles start from an installed tree, receive copies of the
 * programs, and get their checksum listing last, since it is computed from the files in place.
 * Failures of the outside tools are reported through GoogleTest, so these helpers belong inside a
 * running test.
 */
#include "support/bundle_builders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <fstream>

#include "app/base/core/localization.h"
#include "build_paths.h"
#include "support/program_process.h"

namespace app_test {

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

// Lines are copied as they stand, so a value that needs INI escaping must arrive already escaped.
fs::path writeSettingsFile(const fs::path& file, const std::vector<std::string>& lines) {
  std::string text = "[General]\n";
  for (const std::string& line : lines) text += line + "\n";
  writeFile(file, text);
  return file;
}

// The stream writer escapes markup characters, so keys and translations may hold "<" or "&".
QString translationSource(const QString& language, const Texts& texts) {
  QString out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
  xml.writeStartElement(QStringLiteral("TS"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
  xml.writeAttribute(QStringLiteral("language"), language);
  xml.writeStartElement(QStringLiteral("context"));
  xml.writeTextElement(QStringLiteral("name"), QStringLiteral("app"));
  for (const auto& [key, translation] : texts) {
    xml.writeStartElement(QStringLiteral("message"));
    xml.writeTextElement(QStringLiteral("source"), key);
    xml.writeStartElement(QStringLiteral("translation"));
    // Together with lrelease's -nounfinished this keeps the message out of the compiled table, so
    // a lookup finds no translation rather than an empty one. The attribute must come before the
    // text, while the start tag is still open.
    if (translation.isEmpty()) xml.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
    xml.writeCharacters(translation);
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

// ASSERT_EQ needs a function returning void and leaves only this one: after a failure the test is
// marked failed, but the caller carries on.
void compileTranslations(const fs::path& ts, const fs::path& qm) {
  fs::create_directories(qm.parent_path());
  const auto run = test_support::run_program(DOVRIN_LRELEASE, {"-nounfinished", "-silent", ts.string(), "-qm", qm.string()});
  ASSERT_EQ(run.status, 0) << run.err;
}

ResourceBundleBuilder::ResourceBundleBuilder(const fs::path& parent)
    : folder_(parent / "DovrinApp_DovrinApp.bundle") {
  fs::create_directories(folder_);
}

ResourceBundleBuilder& ResourceBundleBuilder::language(const QString& folderName, const Texts& texts) {
  const fs::path lproj = folder_ / (folderName.toStdString() + ".lproj");
  fs::create_directories(lproj);
  const fs::path ts = lproj / "source.ts";
  writeFile(ts, translationSource(folderName, texts).toStdString());
  compileTranslations(ts, lproj / "dovrin.qm");
  // Only the compiled table stays in the bundle; the source was just lrelease's input.
  fs::remove(ts);
  return *this;
}

ResourceBundleBuilder& ResourceBundleBuilder::rawTable(const QString& folderName, const std::string& bytes) {
  writeFile(folder_ / (folderName.toStdString() + ".lproj") / "dovrin.qm", bytes);
  return *this;
}

// The code in front shows which table answered: for a code "de", the key "Open" becomes "de:
// Open".
ResourceBundleBuilder& ResourceBundleBuilder::everyLanguage(const QString& key) {
  for (const auto& language : app::interfaceLanguages) {
    const QString code = QString::fromLatin1(language.code);
    // The loop variable hides the method of the same name, hence `this->`.
    this->language(code, {{key, code + QStringLiteral(": ") + key}});
  }
  return *this;
}

// The executable is an empty file without execute permission: it serves as a path to start from,
// not as a program to run.
BundleTree installedTree(const fs::path& root, const std::string& information) {
  const fs::path contents = root / "Reelkeep.app" / "Contents";
  writeFile(contents / "MacOS" / "DovrinApp", "");
  fs::create_directories(contents / "Resources");
  writeFile(contents / "Info.json", information);
  return {contents / "MacOS" / "DovrinApp", contents};
}

// `contents` stays an empty path, which tells this tree from an installed one.
BundleTree plainTree(const fs::path& root) {
  writeFile(root / "build" / "bin" / "DovrinApp", "");
  return {root / "build" / "bin" / "DovrinApp", {}};
}

fs::path engineStandin() { return DOVRIN_ENGINE_STANDIN; }
fs::path sdkHelperDouble() { return DOVRIN_SDK_HELPER_DOUBLE; }
fs::path realEngine() { return DOVRIN_ENGINE_BINARY; }

// Replaces any earlier scenario, as the file is truncated first.
void EngineBundle::scenario(const std::string& lines) const { writeFile(programs / "dovrin-scenario", lines); }

std::string sha256sums(const fs::path& folder, const std::vector<std::string>& names) {
  // OpenSSL's tool, not coreutils' sha256sum: the checking build's engine is over 200 MB, and
  // sha256sum (without the processor's SHA instructions) took over a second for each bundle.
  std::vector<std::string> arguments{"dgst", "-sha256", "-r"};
  for (const auto& name : names) arguments.push_back((folder / name).string());
  const test_support::ProgramRun run = test_support::run_program("/usr/bin/openssl", arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  // Its lines read "<digest> *<path>"; the listing is sha256sum's, "<digest>  <name>".
  std::string listing;
  // The digests come back in the order of the arguments, so line and name are matched by position
  // and then checked by path.
  size_t at = 0;
  for (const auto& name : names) {
    const size_t end = run.out.find('\n', at);
    const std::string line = run.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string expected = " *" + (folder / name).string();
    // For the path "/t/dovrin" (9 characters) the line must be 64 + 2 + 9 = 75 characters long.
    EXPECT_TRUE(line.size() == 64 + expected.size() && line.ends_with(expected)) << "openssl dgst said: " << line;
    listing += line.substr(0, 64) + "  " + name + "\n";
    // Without this stop, npos + 1 would wrap to 0 and the next name would be read from the first
    // line again.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return listing;
}

EngineBundle engineBundle(const fs::path& root, const std::string& folder, const fs::path& engine) {
  EngineBundle bundle{installedTree(root), {}};
  bundle.programs = bundle.tree.contents / folder;
  fs::create_directories(bundle.programs);
  const auto place = [&](const fs::path& from, const fs::path& to) {
    // Overwriting lets a bundle be built again in the same root. The mode is set explicitly
    // because the copy takes over that of its source.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms(0755));
  };
  place(engine, bundle.engine());
  place(sdkHelperDouble(), bundle.validator("5.1"));
  place(sdkHelperDouble(), bundle.validator("6.0"));
  // The names are listed without a folder, relative to the place of the listing itself.
  writeFile(bundle.manifest(),
            sha256sums(bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}));
  return bundle;
}

EngineBundle paddedEngineBundle(const fs::path& root, uint64_t padding) {
  EngineBundle bundle = engineBundle(root);
  {
    // The inner scope closes the file before it is hashed; bytes still in the buffer would
    // otherwise be missing from the digest.
    std::ofstream out(bundle.engine(), std::ios::binary | std::ios::app);
    std::string block(size_t(1) << 20, '\0');
    // Each 4096-byte page starts one value higher than the one before (byte 0 is 0, byte 4096 is
    // 1), so the 256 pages of a block all differ.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    for (uint64_t left = padding; left > 0 && out;) {
      const uint64_t now = std::min<uint64_t>(left, block.size());
      out.write(block.data(), static_cast<std::streamsize>(now));
      left -= now;
    }
    EXPECT_TRUE(out.good()) << "cannot pad " << bundle.engine();
  }
  // The listing engineBundle wrote holds the digest of the unpadded engine, so it is made anew.
  writeFile(bundle.manifest(),
            sha256sums(bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}));
  return bundle;
}

}  // namespace app_test
