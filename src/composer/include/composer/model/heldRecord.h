#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace pagrino {

// An optional record of a description as read, kept on the heap: every text box, image and
// level of every page has room for a margin, a border, a padding and a font, and most leave
// them out, so a record that is not given costs a null pointer rather than its whole size.
// Reads and writes as std::optional does.
template <class T> class HeldRecord {
public:
  using value_type = T;

  HeldRecord() = default;
  HeldRecord(std::nullopt_t) {} // NOLINT(google-explicit-constructor): as std::optional
  HeldRecord(T v) : p_(std::make_unique<T>(std::move(v))) {} // NOLINT: as std::optional
  HeldRecord(const HeldRecord& o) : p_(o ? std::make_unique<T>(*o) : nullptr) {}
  HeldRecord(HeldRecord&&) noexcept = default;
  HeldRecord& operator=(const HeldRecord& o) {
    if (this != &o) {
      p_ = o ? std::make_unique<T>(*o) : nullptr;
    }
    return *this;
  }
  HeldRecord& operator=(HeldRecord&&) noexcept = default;
  HeldRecord& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  ~HeldRecord() = default;

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *p_; }
  T& operator*() { return *p_; }
  const T* operator->() const { return p_.get(); }
  T* operator->() { return p_.get(); }
  template <class... A> T& emplace(A&&... a) {
    p_ = std::make_unique<T>(std::forward<A>(a)...);
    return *p_;
  }
  void reset() { p_.reset(); }
  // The record, or null when it is not given.
  const T* get() const { return p_.get(); }
  // The record as a std::optional, for code that takes one.
  std::optional<T> copy() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }

private:
  std::unique_ptr<T> p_;
};

} // namespace pagrino
