// Catalogued and carved files as the findings lists read them, built in memory: one record with
// the fields a case names, and large sets made the way a big card's catalog looks (folders of
// 1,000 clips, a mix of categories, deleted and present files, some recordings to rebuild).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app_test {

// A present file offered for restore: extractable, content matching, its recording checked and
// found with an index that is not whole (a present file is offered only then).
inline app::CatalogFileEntry offeredFile(int64_t id, std::string name, std::string category = "video",
                                         uint64_t bytes = 1000) {
  app::CatalogFileEntry file;
  file.fileId = id;
  file.fileName = std::move(name);
  const auto dot = file.fileName.rfind('.');
  file.fileExtension = dot == std::string::npos ? std::string() : file.fileName.substr(dot + 1);
  file.category = app::CatalogCategoryText(category);
  file.entryState = app::EntryStateText("active");
  file.signatureStatus = app::SignatureStatusText("matches");
  file.extractable = true;
  file.directoryPath = app::SharedText(std::string("DCIM/100CANON"));
  file.validDataLengthBytes = bytes;
  app::RecordingCheck check;
  check.state = app::RecordingCheckStateText("index_partial");
  file.recordingCheck = check;
  return file;
}

// A deleted file without a recording check (offered as it is).
inline app::CatalogFileEntry deletedFile(int64_t id, std::string name, std::string category = "video",
                                         uint64_t bytes = 1000) {
  app::CatalogFileEntry file = offeredFile(id, std::move(name), std::move(category), bytes);
  file.entryState = app::EntryStateText("deleted_candidate");
  file.recordingCheck.reset();
  return file;
}

inline app::RecordingCheck rebuildCheck(std::optional<uint64_t> frames, std::optional<int64_t> durationMs,
                                        std::string state = "damaged") {
  app::RecordingCheck check;
  check.state = app::RecordingCheckStateText(state);
  check.rebuildableFrames = frames;
  check.rebuildableDurationMs = durationMs;
  return check;
}

inline app::CarvedFileEntry carvedFile(int64_t id, std::string category = "image", std::string extension = "jpg",
                                       uint64_t bytes = 1000, bool complete = true) {
  app::CarvedFileEntry carve;
  carve.carveId = id;
  carve.category = app::CatalogCategoryText(category);
  carve.suggestedExtension = std::move(extension);
  carve.lengthBytes = bytes;
  carve.complete = complete;
  carve.extractable = true;
  return carve;
}

// `count` files: folders of 1,000 clips named "C<folder>_<clip>.MOV" listed out of name order,
// every tenth deleted, every fifth a photo, every 50th a damaged recording to rebuild.
inline std::vector<app::CatalogFileEntry> manyCatalogFiles(size_t count) {
  std::vector<app::CatalogFileEntry> files;
  files.reserve(count);
  std::vector<app::SharedText> folders;
  for (size_t i = 0; i < count; ++i) {
    const size_t folder = i / 1000;
    if (folders.size() <= folder) folders.push_back(app::SharedText(std::string("DCIM/").append(std::to_string(100 + folder)).append("CANON")));
    // Clips in a scrambled order inside their folder, so that the sort has work to do.
    const size_t clip = (i % 1000) * 7919 % 1000;
    const bool photo = i % 5 == 4;
    std::string name("C");
    name.append(std::to_string(folder)).append("_").append(std::to_string(clip)).append(photo ? ".JPG" : ".MOV");
    app::CatalogFileEntry file = i % 10 == 9 ? deletedFile(static_cast<int64_t>(i + 1), std::move(name))
                                             : offeredFile(static_cast<int64_t>(i + 1), std::move(name));
    if (photo) file.category = app::CatalogCategoryText("image");
    file.directoryPath = folders[folder];
    file.validDataLengthBytes = 50'000'000 + i;
    if (i % 50 == 0) file.recordingCheck = rebuildCheck(240, 10'000);
    files.push_back(std::move(file));
  }
  return files;
}

// `count` carved files of every category, every tenth an incomplete movie to rebuild.
inline std::vector<app::CarvedFileEntry> manyCarvedFiles(size_t count) {
  static const char* categories[] = {"video", "image", "audio", "document", "other"};
  std::vector<app::CarvedFileEntry> carves;
  carves.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    app::CarvedFileEntry carve = carvedFile(static_cast<int64_t>(count - i), categories[i % 5], "bin", 4096 + i);
    if (i % 10 == 0) {
      carve.category = app::CatalogCategoryText("video");
      carve.complete = false;
      carve.rebuildableFrames = 100;
    }
    carves.push_back(std::move(carve));
  }
  return carves;
}

}  // namespace app_test
