// Lists of records too long to format on one thread (the candidates of a card of a million
// frames, several kilobytes of text each): the elements are formatted a batch at a time on
// worker threads, each batch into a text of its own that continues the document where the list
// stands, and the texts go into the document in order as they are ready. The document is the
// same, byte for byte, as the list written element by element; it still streams, and only a
// few batches' text is held at a time.
//
// As a form of a record's member:
//   json::required("candidates", &R::candidates, json::in_batches)
// The stream writers then use it; the tree writer and both readers take the list as its
// elements' own form does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/json_record.h"

namespace json {

// A candidate of a card's report formats to about four kilobytes, so sixty-four a batch keep
// each thread's turn long enough to pay for its hand-over (two wake-ups a batch, which on a busy
// virtual machine took a third of the writing's time at sixteen a batch), while the text held
// (two batches a thread, each string's room rounded up as it grew) stays under a megabyte a
// thread.
struct BatchPlan {
  uint64_t batch = 64;  // elements per batch
  size_t threads = 4;   // worker threads at most; the caller's thread only splices
};

// Writes elements [0, count) into the array open in `out`: `format(writer, from, to)` writes
// elements [from, to) into `writer`, a writer of out's open array (elements_writer), and is
// called on several threads at once for distinct ranges. A list of a single batch, a plan of
// fewer than two threads, or a machine that gives no thread is formatted on the caller's
// thread into `out` directly. At most two batches per thread are held at a time.
void write_elements_in_batches(DocumentWriter& out, uint64_t count, const BatchPlan& plan,
                               const std::function<void(DocumentWriter&, uint64_t, uint64_t)>& format);

namespace detail {
template <typename M>
struct is_vector_of_records : std::false_type {};
template <typename E>
struct is_vector_of_records<std::vector<E>> : std::bool_constant<!std::is_same_v<E, bool>> {};
}  // namespace detail

// The form: a std::vector whose elements take their own form, written in batches. Writing an
// element must not fail (no streamed lists inside), which the compiler checks.
struct InBatches {
  BatchPlan plan;

  template <typename M>
    requires detail::is_vector_of_records<M>::value
  Value to_value(const M& list) const {
    return detail::to_value(list, Auto{});
  }
  template <typename M>
    requires detail::is_vector_of_records<M>::value
  Status from_value(const Value& v, M& out) const {
    return detail::read_value(v, out, Auto{});
  }
  template <typename M>
    requires detail::is_vector_of_records<M>::value
  Status read(StreamReader& in, M& out) const {
    return detail::read_value(in, out, Auto{});
  }
  template <typename M>
    requires detail::is_vector_of_records<M>::value
  void write(DocumentWriter& w, const M& list) const {
    using E = typename M::value_type;
    static_assert(!detail::write_may_fail<E, Auto>(), "an element written in a batch cannot fail");
    w.begin_array();
    write_elements_in_batches(w, list.size(), plan, [&list](DocumentWriter& to, uint64_t from, uint64_t end) {
      for (uint64_t i = from; i < end; ++i) (void)detail::write_value(to, list[i], Auto{});
    });
    w.end_array();
  }
};

inline constexpr InBatches in_batches{};

}  // namespace json
