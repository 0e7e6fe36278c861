// The cancellation token of a task: a flag any thread may set, that every token derived from
// it (the task's children) sees too, and, for a blocking poll loop on a worker, an eventfd
// that becomes readable, for good, once the token is cancelled.
//
// Cancellation is a request, never a stop: the work that holds a token looks at it (or polls its
// descriptor beside its own) and ends early with a result that says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "common/result.h"

namespace app {

namespace task_detail {
struct TokenState;
}

class CancellationToken {
 public:
  // A fresh token, not cancelled, with no parent.
  CancellationToken();

  // A token that is cancelled when this one is (at once when this one already is); cancelling
  // the child leaves this one alone. The child does not keep this one alive.
  CancellationToken child() const;

  // From any thread, any number of times: marks this token and every child made from it
  // cancelled, makes their descriptors readable and runs their cancel callbacks.
  void cancel() const;
  // From any thread.
  bool cancelled() const;

  // The eventfd a poll loop waits on beside its own descriptors (POLLIN once cancelled; it is
  // never read here, so every poller sees it). Made on first use and kept for the token's life,
  // so a token that nobody polls costs no descriptor. Fails only when no eventfd can be made.
  common::Result<int> descriptor() const;

  // A callback run once when the token is cancelled: on the cancelling thread, outside the
  // token's lock (or at once, on this thread, when the token is cancelled already). Destroying
  // the registration removes the callback; it does not wait for a run under way on another
  // thread, so the callback must own what it touches.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

   private:
    friend class CancellationToken;
    Registration(std::weak_ptr<task_detail::TokenState> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    void reset();
    std::weak_ptr<task_detail::TokenState> state_;
    std::uint64_t id_ = 0;
  };
  [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

  // Two copies of one token are the same token.
  bool operator==(const CancellationToken& other) const { return state_ == other.state_; }

 private:
  explicit CancellationToken(std::shared_ptr<task_detail::TokenState> state) : state_(std::move(state)) {}
  std::shared_ptr<task_detail::TokenState> state_;
};

}  // namespace app
