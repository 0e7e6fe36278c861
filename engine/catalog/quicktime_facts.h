// What the QuickTime-family container check uses of a file's atoms and sample tables, and a
// reader that gathers it without building the parsers' reports.
//
// The atom parser and the sample-table parser build a tree of heap nodes and a vector per
// table, which costs more than the index's own I/O when a pass checks thousands of recordings.
// `FlatIndex` walks the same atoms into one flat list and reads the tables for sums and bounds
// only, keeping its buffers from one file to the next. It covers the sound case: wherever the
// parsers would record an issue, fail, or search the file's end for a moov, it gives up and the
// check runs the parsers, so the two ways can never disagree on a damaged file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/read_at.h"

namespace file_catalog::quicktime_facts {

// One top-level atom as the structure verdict sees it.
struct TopAtom {
  uint64_t offset = 0;
  uint64_t observed_size = 0;
  uint8_t header_size = 8;
  container::AtomStatus status = container::AtomStatus::complete;
  container::FourCC type{};
  bool holds_fragments = false;  // the atom or one below it is an mvex or a moof
};

// One track's share of the verdict.
struct TrackFacts {
  bool video = false;  // handler "vide"
  bool main = false;   // handler "vide" or "soun"
  bool braw = false;
  std::optional<uint64_t> declared_samples;
  std::optional<double> duration_seconds;
  uint64_t outside_file = 0;   // samples past the file's end, and chunks of unknown size at or past it
  uint64_t outside_media = 0;  // samples outside every mdat payload
  std::optional<uint64_t> indexed_end;      // the furthest end of a chunk of known size
  std::optional<uint32_t> smallest_sample;  // the smallest non-zero BRAW sample size
};

struct TableFacts {
  bool issues = false;
  std::vector<TrackFacts> tracks;
};

// The atom parser and the table readers ask for a few bytes at a time (every header, each
// table); one read of a block near them serves the next ones, so a check costs a few reads of
// the file rather than one per atom. A read costs mostly its system call, so the blocks are
// shaped for the usual layouts: the tail of a file (where cameras write the index) is read to
// its end in one piece; elsewhere a block starts small, since the first headers of a recording
// are followed by megabytes of media, and doubles while the parser keeps reading on from it
// (an index written first). Larger reads, and any read the block cannot serve whole, go to the
// view as asked, so a failing stretch fails exactly the reads that touch it.
class BlockReads final : public source::ReadAt {
 public:
  static constexpr uint64_t kFirstBlockBytes = 512;
  static constexpr uint64_t kBlockBytes = 65'536;

  // `block` is storage the caller keeps from one file to the next; its bytes are this
  // reader's while it lives. `view` must outlive the reader.
  BlockReads(const source::ReadAt& view, std::unique_ptr<uint8_t[]>& block)
      : view_(view), block_(block), length_(view.len()) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override;
  uint64_t len() const override { return length_; }
  // The `n` bytes at `offset` when the block already holds them, however many; nothing is
  // read. Valid until the next read.
  const uint8_t* holding(uint64_t offset, uint64_t n) const {
    if (held_ > 0 && offset >= start_ && n <= held_ && offset - start_ <= held_ - n)
      return block_.get() + (offset - start_);
    return nullptr;
  }
  // The `n` bytes at `offset` in the block, read into it first when needed, exactly as
  // `read_exact_at` would serve them; nullptr when the block does not serve such a read.
  // Valid until the next read.
  const uint8_t* held(uint64_t offset, uint64_t n) const {
    // Bytes the block already holds: asked of nearly every atom header, so kept inline.
    if (n != 0 && n <= kBlockBytes / 8 && held_ > 0 && offset >= start_ && n <= held_ && offset - start_ <= held_ - n)
      return block_.get() + (offset - start_);
    return load(offset, n);
  }

 private:
  const uint8_t* load(uint64_t offset, uint64_t n) const;

  const source::ReadAt& view_;
  // The block is this reader's own bookkeeping; a check runs on one thread.
  std::unique_ptr<uint8_t[]>& block_;
  uint64_t length_ = 0;
  mutable uint64_t start_ = 0;
  mutable uint64_t held_ = 0;
  mutable uint64_t next_ = kFirstBlockBytes;
};

// The parsers' reports reduced to the same facts.
void top_atoms_of(const container::AtomReport& report, std::vector<TopAtom>& atoms,
                  std::vector<uint64_t>& issue_offsets);
void table_facts_of(const sample_table::SampleTableReport& report, uint64_t file_length, TableFacts& facts);

// The lean reader. One instance serves one file at a time, on one thread; its buffers grow to
// the largest tables met and are released when they pass a few MiB, so a pass holds at most
// one file's tables.
class FlatIndex {
 public:
  // Walks the atoms of `view` with the parser's bounds. False when the walk met a read
  // failure, a header the parser would report as an issue, the atom limit, or no top-level
  // moov (the parser then searches the end of the file): the caller parses instead.
  bool walk(const BlockReads& view, uint64_t max_depth, uint64_t max_atoms);
  void top_atoms(std::vector<TopAtom>& atoms) const;
  // The facts of the tables of every trak in the first `taken` top-level atoms, as the
  // sample-table parser would give them with `max_samples`. False when a track would not be
  // read cleanly (an issue, a refused table, a count above the limit, a read failure).
  bool tables(const BlockReads& view, size_t taken, uint64_t max_samples, TableFacts& facts);
  // The first `taken` top-level atoms as the parser's tree, for the parser of the tables.
  std::vector<container::Atom> tree(size_t taken) const;
  // Lets go of buffers grown past a few MiB by a large file.
  void trim();

 private:
  struct Flat {
    uint64_t offset = 0;
    uint64_t declared_size = 0;
    uint64_t observed_size = 0;
    uint32_t end = 0;  // the index after this atom's subtree
    uint8_t header_size = 8;
    uint8_t depth = 0;
    container::AtomStatus status = container::AtomStatus::complete;
    container::FourCC type{};
    bool holds_fragments = false;  // top level only: the atom or one below it is an mvex or a moof
  };
  struct TrackBytes;

  bool region(const BlockReads& view, uint64_t start, uint64_t end, uint8_t depth);
  bool track(const TrackBytes& bytes, size_t trak, uint64_t max_samples, TrackFacts& facts);
  const uint8_t* table(const TrackBytes& bytes, size_t atom, size_t width, size_t skip, uint64_t max_samples,
                       std::vector<uint8_t>& into, uint64_t& count);
  void append_tree(size_t index, std::vector<container::Atom>& out) const;
  bool in_media(uint64_t begin, uint64_t end) const;

  std::vector<Flat> atoms_;
  std::vector<uint32_t> mdats_, traks_;  // the walk's mdat and trak atoms, in its order
  size_t top_ = 0;                       // the top-level atom the walk is in
  uint64_t max_depth_ = 0;
  uint64_t max_atoms_ = 0;
  std::vector<uint8_t> stsc_, offsets_, sizes_;
  std::vector<uint64_t> media_starts_, media_ends_;  // mdat payloads by start, ends as a running maximum
  std::vector<std::pair<uint64_t, uint64_t>> media_;
};

}  // namespace file_catalog::quicktime_facts
