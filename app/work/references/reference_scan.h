// The search for intact recordings on healthy disks: BRAW clips to borrow a container from, and
// the movies and camera-raw files the restore of named and carved files compares against.
//
// Both walks are bounded: entries at most four levels below a root are examined, and folders at
// the fourth level are not entered; hidden names (a leading ".") are skipped with everything
// below them; links are neither followed nor taken; only regular files count (BRAW clips that
// are not empty, movies and camera-raw files over 1,000,000 bytes), and the walk stops at its
// cap. A BRAW clip is not judged by its size: a whole clip of a small picture, a few seconds
// long, holds a few hundred kilobytes, and whether a file is a whole recording is the engine's
// profile probe to say. A name that is not valid UTF-8 is passed over, since its
// path could not be handed back intact. Which files a capped walk keeps follows the order the
// file system lists folders in; the result is sorted by path bytes. Entries that cannot be
// examined and folders that cannot be opened are passed over without a word.
//
// The plain walks read the file system only and touch no shared state: any thread but the GUI
// thread. The task forms run them on a worker; cancelling the awaiting task does not stop them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/base/core/task.h"

namespace app {

// Movies and camera-raw files of exactly this size or smaller are not whole recordings.
inline constexpr int64_t simpleReferenceMinimumBytes = 1'000'000;
// Entries this many levels below a root (1: directly inside it) are examined but not entered.
inline constexpr int simpleReferenceDepth = 4;
inline constexpr size_t simpleHealthyCandidateLimit = 400;
inline constexpr size_t simpleReferenceFileLimit = 40;

// The non-empty ".braw" files (any case) under `roots`, roots in the given order, at most 400 over all of
// them together. Roots that overlap give a file once per root. A root that cannot be opened as a
// folder (a link to one is followed for the root itself) gives nothing.
std::vector<std::filesystem::path> simpleHealthyCandidates(const std::vector<std::filesystem::path>& roots);

// The movie and camera-raw files (the extensions the original-file export calls pictures and
// raw files) under `folder`, at most 40.
std::vector<std::filesystem::path> simpleReferenceFiles(const std::filesystem::path& folder);

// The same two walks on a worker.
Task<std::vector<std::filesystem::path>> simpleHealthyCandidatesOnWorker(std::vector<std::filesystem::path> roots);
Task<std::vector<std::filesystem::path>> simpleReferenceFilesOnWorker(std::filesystem::path folder);

}  // namespace app
