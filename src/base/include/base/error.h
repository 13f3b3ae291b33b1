#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pagrino {

// A failure carries one message and nothing else; the default value means success.
// Functions that can fail return an Error (or a Result) and callers pass it up unchanged.
// An Error is asked in one way, as a condition that holds for a failure:
// `if (Error e = step()) return e;`.
class [[nodiscard]] Error {
public:
  Error() = default;

  static Error msg(std::string text) {
    Error e;
    e.failed_ = true;
    e.text_ = std::move(text);
    return e;
  }
  // printf-style; the composer's own messages are built with this.
  static Error format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

  explicit operator bool() const { return failed_; }
  const std::string& message() const { return text_; }

private:
  bool failed_ = false;
  std::string text_;
};

// A value or the Error that prevented it, asked with ok().
template <class T> class [[nodiscard]] Result {
public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  const Error& error() const { return std::get<1>(v_); }

private:
  std::variant<T, Error> v_;
};

} // namespace pagrino
