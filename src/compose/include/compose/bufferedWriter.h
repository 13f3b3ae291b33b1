#pragma once

#include "base/error.h"
#include "base/file.h"

#include <array>
#include <cstddef>

namespace pagrino {

// Collects short writes into one buffer of kSize bytes and passes them on in large pieces.
// After the first failure of the writer below, every call returns that failure.
class BufferedWriter final : public platform::Writer {
public:
  static constexpr size_t kSize = 4096;

  explicit BufferedWriter(platform::Writer& out) : out_(out) {}

  Error write(const char* data, size_t n) override;
  // Passes on what the buffer holds.
  Error flush();

private:
  platform::Writer& out_;
  std::array<char, kSize> buf_{};
  size_t used_ = 0;
  Error err_;
};

} // namespace pagrino
