#pragma once

#include "base/error.h"

#include <memory>
#include <string>
#include <string_view>

namespace pagrino::pdf {

// Makes zlib streams (RFC 1950) at level 6, no preset dictionary, one after another with one
// deflate state (deflateReset): setting up a fresh one costs far more than a small page.
class Deflater {
public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  Result<std::string> run(std::string_view data);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// The same with the calling thread's own Deflater. A thread that the program starts keeps a
// Deflater of its own instead: under MinGW a thread's thread_local objects are destroyed after
// the thread's storage is freed, which corrupts the heap.
Result<std::string> Deflate(std::string_view data);
// The inverse, for tests and checks.
Result<std::string> Inflate(std::string_view data);

} // namespace pagrino::pdf
