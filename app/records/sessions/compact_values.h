// Small building blocks of the records of large documents: a value held behind one pointer
// (absent costs a pointer, present its own size), a text shared by many records (the folder of
// every file of one folder), and a text that the rules compare with a few known values (held
// as its number, and as text only when it is none of them, since the rules give "any other
// value" a meaning of its own).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace app {

// An optional value in a box: copies deeply, compares by content.
template <typename T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}
  Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  T& operator*() { return *value_; }
  T* operator->() { return value_.get(); }
  void reset() { value_.reset(); }

  friend bool operator==(const Boxed& a, const Boxed& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.value_ == *b.value_;
  }

 private:
  std::unique_ptr<T> value_;
};

// A text held once for every record that names it.
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
  explicit SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }

 private:
  std::shared_ptr<const std::string> text_;
};

// A text with `N` known values, listed in `Names` (an std::array<std::string_view, N>).
template <const auto& Names>
class CodedText {
 public:
  static constexpr uint8_t kOther = 0xFF;
  static_assert(Names.size() < kOther);

  CodedText() = default;
  explicit CodedText(std::string_view text) {
    for (size_t k = 0; k < Names.size(); ++k)
      if (Names[k] == text) {
        code_ = static_cast<uint8_t>(k);
        return;
      }
    code_ = kOther;
    other_ = std::string(text);
  }
  // The index of the known value, or kOther.
  uint8_t code() const { return code_; }
  std::string_view text() const { return code_ == kOther ? std::string_view(*other_) : Names[code_]; }
  bool is(uint8_t code) const { return code_ == code; }

  friend bool operator==(const CodedText& a, const CodedText& b) { return a.text() == b.text(); }

 private:
  uint8_t code_ = 0;
  Boxed<std::string> other_;
};

}  // namespace app
