#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pagrino {

// Bytes that are only read, shared without a copy: a buffer of their own, or a view of memory
// that a holder keeps valid for as long as any copy lives (a file mapped into memory, say).
class SharedBytes {
public:
  SharedBytes() = default;
  // Takes the buffer over.
  explicit SharedBytes(std::string owned);
  SharedBytes(std::string_view view, std::shared_ptr<const void> holder)
      : view_(view), holder_(std::move(holder)) {}

  std::string_view view() const { return view_; }
  const char* data() const { return view_.data(); }
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  // The bytes from pos to the end, kept valid by the same holder.
  SharedBytes from(size_t pos) const { return SharedBytes(view_.substr(pos), holder_); }

private:
  std::string_view view_;
  std::shared_ptr<const void> holder_;
};

inline SharedBytes::SharedBytes(std::string owned) {
  auto buffer = std::make_shared<const std::string>(std::move(owned));
  view_ = *buffer;
  holder_ = std::move(buffer);
}

} // namespace pagrino
