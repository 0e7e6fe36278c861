// Command layer of "catalog-files": opens an image or an unmounted device read-only, reads a
// sample of a device twice when asked (and publishes that read check first), builds the file
// catalog of every volume on it, publishes the catalog create-new and prints the text summary
// or the catalog itself.
//
// Both output paths are checked before anything is read, so an occupied or unwritable path
// fails before hours of reading; they are checked again when published, where the exclusive
// rename decides. Standard output is written as it goes: the JSON form is the catalog
// serialised once more, the same bytes as the file.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/catalog/records.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"

namespace cli {

inline constexpr std::string_view kFileCatalogLabel = "file catalog";
inline constexpr std::string_view kReadCheckLabel = "read check";

// The text block: counts from the summary, one "Limit:" line per limit reached, the final
// catalog path.
std::string catalog_files_text(const file_catalog::FileCatalogReport& report, const std::string& catalog_path);

common::Status run_catalog_files(const CatalogFilesArgs& args, const Printer& print);

// The dispatch arm.
common::Status catalog_files_arm(const Command& command, const Printer& print);

}  // namespace cli
