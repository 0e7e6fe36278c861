// The validation checks of one frame or picture candidate, held packed.
//
// A card holds millions of candidates and each carries up to 21 checks, so a check is not kept
// as two strings: it is one byte naming its rule and wording (with whether it passed) and the
// numbers its wording quotes, each as a variable-length integer. The name and the detail text
// are made from those only when a check is looked at or written. A check read from a document
// has no rule of its own and keeps its texts as read, in the same packed bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace braw {

struct ValidationCheck {
  std::string name;  // fixed snake_case name
  bool passed = false;
  std::string detail;  // fixed wording with the values read

  friend bool operator==(const ValidationCheck&, const ValidationCheck&) = default;
};

// A check as the scan report gives it.
template <int N = 0>
constexpr auto json_record(json::tag<ValidationCheck>) {
  using R = json::declared<ValidationCheck, N>;
  return json::record<R>("ValidationCheck", json::required("name", &R::name),
                         json::required("passed", &R::passed), json::required("detail", &R::detail));
}
// A check as the validation-check lines give it: their members stand in name order.
inline constexpr auto kCheckLineOrder =
    json::record<ValidationCheck>("ValidationCheck", json::required("detail", &ValidationCheck::detail),
                                  json::required("name", &ValidationCheck::name),
                                  json::required("passed", &ValidationCheck::passed));

// Every rule with one of its wordings; the numbers after each are the values its detail quotes.
enum class Check : uint8_t {
  bmdf_marker_in_source,                 // -
  bmdf_signature_matches,                // -
  bmdf_size_prefix_missing,              // - (bmdf_size_prefix_present, failed)
  bmdf_size_prefix_present,              // sample offset
  metadata_header_size_plausible,        // header size
  metadata_header_in_source,             // header end
  metadata_atoms_consume_header,         // atom count     (metadata_atoms_well_formed)
  metadata_atoms_trailing_bytes,         // bytes left     (metadata_atoms_well_formed)
  metadata_atom_invalid_size,            // offset, size   (metadata_atoms_well_formed)
  metadata_atom_non_printable_type,      // offset         (metadata_atoms_well_formed)
  metadata_atom_end_overflows,           // -              (metadata_atoms_well_formed)
  metadata_atom_beyond_header,           // offset         (metadata_atoms_well_formed)
  picture_prefix_in_source,              // prefix end
  braw_magic_at_candidate_offset,        // the four bytes read, big-endian
  picture_size_contains_fixed_prefix,    // picture size
  picture_region_in_source,              // picture end
  picture_region_end_overflows,          // -              (picture_region_in_source)
  nonzero_dimensions,                    // width, height
  nonzero_slice_raster,                  // columns, rows, slice height
  slice_rows_cover_picture_height,       // height, slice height, rows needed, rows
  slice_width_table_before_offset_table, // table end (picture-relative)
  slice_width_table_in_source,           // table end (source)
  slice_widths_sum_to_picture_width,     // width sum, width
  slice_offset_table_in_picture,         // entries, table start, table end
  slice_offset_table_in_source,          // table end (source)
  slice_offsets_strictly_increasing,     // adjacent pairs
  slice_data_starts_after_offset_table,  // first offset, table end
  slice_offsets_within_picture,          // last offset, picture size
};
inline constexpr size_t kCheckRules = static_cast<size_t>(Check::slice_offsets_within_picture) + 1;

// One check as it is looked at or written: views into the list or into `Rendering`'s buffer,
// valid until the next check is rendered through the same buffer.
struct CheckView {
  std::string_view name;
  bool passed = false;
  std::string_view detail;
  bool plain = false;  // name and detail need no escaping in JSON
};

class CheckList {
 public:
  CheckList() = default;
  CheckList(std::initializer_list<ValidationCheck> checks);
  explicit CheckList(const std::vector<ValidationCheck>& checks);
  CheckList(const CheckList& other);
  CheckList(CheckList&& other) noexcept;
  CheckList& operator=(const CheckList& other);
  CheckList& operator=(CheckList&& other) noexcept;
  ~CheckList();

  // Appends one check and returns `passed`. `values` are the numbers the rule's wording quotes.
  bool add(Check rule, bool passed, std::initializer_list<uint64_t> values = {});
  // A check with texts of its own (read from a document).
  void add_text(std::string_view name, bool passed, std::string_view detail);
  void append(const CheckList& other);
  // Gives back the spare room once a candidate's validation has ended.
  void shrink();

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool all_passed() const;
  // How many checks failed, and whether `rule` is among them.
  size_t failed_count() const;
  bool failed(Check rule) const;

  // Calls f(const CheckView&) for each check in order, the detail rendered through one buffer.
  template <typename F>
  void for_each(F&& f) const {
    char buffer[kDetailBytes];
    for (size_t at = 0; at < size_;) f(view(at, buffer));
  }

  // The most numbers a rule's wording quotes.
  static constexpr size_t kMostValues = 4;
  // One check as it is held, nothing rendered: a rule's, with the numbers its wording quotes,
  // or one with texts of its own (views into the list).
  struct Held {
    bool has_rule = false;
    Check rule{};
    bool passed = false;
    uint64_t values[kMostValues] = {};
    std::string_view name;
    std::string_view detail;
  };
  // Calls f(const Held&) for each check in order: for a writer that renders a rule's texts
  // itself.
  template <typename F>
  void for_each_held(F&& f) const {
    for (size_t at = 0; at < size_;) f(held(at));
  }

  // The checks as plain records (for tests and small documents).
  std::vector<ValidationCheck> to_vector() const;
  ValidationCheck operator[](size_t index) const;
  ValidationCheck back() const { return (*this)[count_ - 1]; }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ValidationCheck;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ValidationCheck;
    iterator(const CheckList* list, size_t at) : list_(list), at_(at) {}
    ValidationCheck operator*() const;
    iterator& operator++();
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const CheckList* list_;
    size_t at_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size_); }

  // Equal when every check has the same name, outcome and detail, however each is held.
  friend bool operator==(const CheckList& a, const CheckList& b);

 private:
  // The longest detail a rule words, with room to spare.
  static constexpr size_t kDetailBytes = 192;
  // The check starting at byte `at`; moves `at` behind it.
  Held held(size_t& at) const;
  CheckView view(size_t& at, char* buffer) const;
  // Moves `at` behind the check starting there, without rendering it; returns `passed`.
  bool step_over(size_t& at) const;
  // Appends `n` bytes, growing the allocation by doubling while a list is being made.
  void put(const uint8_t* bytes, size_t n);
  void put_number(uint64_t n);

  // The packed checks in one allocation of their own (malloc'd, so that it can grow in place),
  // with the two counts beside it: a list lives beside every candidate of a card, where a
  // vector's three words would cost more than many a list's checks.
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
  uint32_t count_ = 0;
};

// The checks in the report's order of members, or in the validation-check lines' order.
struct CheckListForm {
  bool line_order = false;
  json::Value to_value(const CheckList& checks) const;
  common::Status from_value(const json::Value& value, CheckList& out) const;
  void write(json::DocumentWriter& out, const CheckList& checks) const;
};
inline constexpr CheckListForm kCheckListForm{};
inline constexpr CheckListForm kCheckListLineForm{true};
constexpr auto json_form(json::tag<CheckList>) { return kCheckListForm; }

// The validated frame candidates whose picture lies at one picture candidate. Nearly always
// one, which is held in place; more are held in an allocation of their own. Sixteen bytes
// beside every picture candidate of a card, where a vector took 24 and an allocation of 32.
class FrameIndices {
 public:
  FrameIndices() = default;
  FrameIndices(std::initializer_list<uint64_t> indices);
  explicit FrameIndices(const std::vector<uint64_t>& indices);
  FrameIndices(const FrameIndices& other);
  FrameIndices(FrameIndices&& other) noexcept;
  FrameIndices& operator=(const FrameIndices& other);
  FrameIndices& operator=(FrameIndices&& other) noexcept;
  ~FrameIndices();

  void push_back(uint64_t index);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint64_t* begin() const { return size_ <= 1 ? &one_ : many_; }
  const uint64_t* end() const { return begin() + size_; }
  uint64_t operator[](size_t k) const { return begin()[k]; }
  std::vector<uint64_t> to_vector() const { return {begin(), end()}; }

  friend bool operator==(const FrameIndices& a, const FrameIndices& b);
  friend bool operator==(const FrameIndices& a, const std::vector<uint64_t>& b) { return a == FrameIndices(b); }

 private:
  union {
    uint64_t one_ = 0;  // while there is at most one
    uint64_t* many_;    // malloc'd, exactly `size_` long, once there are more
  };
  uint64_t size_ = 0;
};

// Written and read as a plain list of numbers.
struct FrameIndicesForm {
  json::Value to_value(const FrameIndices& indices) const;
  common::Status from_value(const json::Value& value, FrameIndices& out) const;
  void write(json::DocumentWriter& out, const FrameIndices& indices) const;
};
constexpr auto json_form(json::tag<FrameIndices>) { return FrameIndicesForm{}; }

}  // namespace braw

template <>
common::Status json::detail::read_value<braw::FrameIndices, braw::FrameIndicesForm>(
    json::StreamReader& in, braw::FrameIndices& out, const braw::FrameIndicesForm& form);

// The stream reader hands a form's from_value only the shell of a list, so the checks are read
// from the stream here, as a list of plain checks with the messages that list gives.
template <>
common::Status json::detail::read_value<braw::CheckList, braw::CheckListForm>(json::StreamReader& in,
                                                                              braw::CheckList& out,
                                                                              const braw::CheckListForm& form);
