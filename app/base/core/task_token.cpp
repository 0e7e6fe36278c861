#include "app/base/core/task_token.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace app {

namespace task_detail {

struct TokenState {
  std::atomic<bool> cancelled{false};
  std::mutex lock;
  std::optional<platform::Cancellation> event;  // made on the first descriptor() call
  std::vector<std::weak_ptr<TokenState>> children;
  size_t pruneAt = 16;  // children that ended are swept when the list reaches this size
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
  std::uint64_t nextId = 1;
};

}  // namespace task_detail

using task_detail::TokenState;

CancellationToken::CancellationToken() : state_(std::make_shared<TokenState>()) {}

CancellationToken CancellationToken::child() const {
  auto child = std::make_shared<TokenState>();
  std::lock_guard guard(state_->lock);
  if (state_->cancelled.load()) {
    child->cancelled.store(true);
  } else {
    // A long-lived parent (a polling loop's token) makes children for ever: sweep the ended
    // ones whenever the list has doubled, so the list stays as long as the living children.
    if (state_->children.size() >= state_->pruneAt) {
      std::erase_if(state_->children, [](const std::weak_ptr<TokenState>& c) { return c.expired(); });
      state_->pruneAt = std::max<size_t>(16, state_->children.size() * 2);
    }
    state_->children.push_back(child);
  }
  return CancellationToken(std::move(child));
}

void CancellationToken::cancel() const {
  // Breadth first over the children, each token's callbacks run outside its lock: a callback
  // may itself cancel or register.
  std::vector<std::shared_ptr<TokenState>> pending{state_};
  while (!pending.empty()) {
    auto state = std::move(pending.back());
    pending.pop_back();
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    {
      std::lock_guard guard(state->lock);
      if (state->cancelled.load()) continue;
      state->cancelled.store(true);
      if (state->event) state->event->cancel();
      callbacks.swap(state->callbacks);
      for (auto& weak : state->children)
        if (auto child = weak.lock()) pending.push_back(std::move(child));
      state->children.clear();
    }
    for (auto& [id, callback] : callbacks) callback();
  }
}

bool CancellationToken::cancelled() const { return state_->cancelled.load(); }

common::Result<int> CancellationToken::descriptor() const {
  std::lock_guard guard(state_->lock);
  if (!state_->event) {
    auto made = platform::Cancellation::make();
    if (!made.ok()) return std::move(made).error().context("making a task's cancellation descriptor");
    state_->event.emplace(std::move(made).value());
    if (state_->cancelled.load()) state_->event->cancel();
  }
  return state_->event->fd();
}

CancellationToken::Registration CancellationToken::onCancel(std::function<void()> callback) const {
  {
    std::lock_guard guard(state_->lock);
    if (!state_->cancelled.load()) {
      const auto id = state_->nextId++;
      state_->callbacks.emplace_back(id, std::move(callback));
      return Registration(state_, id);
    }
  }
  callback();
  return {};
}

CancellationToken::Registration::Registration(Registration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationToken::Registration& CancellationToken::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

CancellationToken::Registration::~Registration() { reset(); }

void CancellationToken::Registration::reset() {
  if (auto state = state_.lock()) {
    std::lock_guard guard(state->lock);
    std::erase_if(state->callbacks, [this](const auto& entry) { return entry.first == id_; });
  }
  state_.reset();
  id_ = 0;
}

}  // namespace app
