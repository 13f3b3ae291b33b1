#pragma once

#include "base/error.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagrino::pdf {

class Deflater;

// Compresses texts, each into a zlib stream as Deflate makes it, on a second thread while the
// caller goes on with its work; the caller takes the streams back in any order. Each text is
// compressed by whichever thread claims it first, so the caller never waits long for one that
// the second thread has not reached: it compresses that one itself. The bytes are the same
// whichever thread made them. The content streams of the pages and the writer's object streams
// both go through one of these.
class DeflateWorker {
public:
  // For at most `capacity` texts. With `background` a second thread is started (where none can
  // be, the caller's thread compresses every text in take); it is woken after every `wakeEvery`
  // texts, not after each: waking it is a system call, dearer than a small text.
  DeflateWorker(size_t capacity, bool background, size_t wakeEvery = 1);
  ~DeflateWorker();
  DeflateWorker(const DeflateWorker&) = delete;
  DeflateWorker& operator=(const DeflateWorker&) = delete;

  // Hands over the next text; its ticket is the number of texts before it. False, and the text
  // left as it was, when the capacity is used up.
  bool add(std::string&& text);
  // How many texts have been handed over.
  [[nodiscard]] size_t count() const { return added_.load(std::memory_order_relaxed); }
  // The compressed form of text i, once it is handed over; each text is taken once.
  Result<std::string> take(size_t i);

private:
  // `own` is the second thread's Deflater; null on the caller's thread.
  bool compress(size_t i, Deflater* own);
  bool compressNext(Deflater* own);
  void work();
  void wake(std::condition_variable& cv);

  size_t capacity_;
  size_t wakeEvery_;
  std::vector<std::string> texts_;
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::vector<std::string> data_;
  std::vector<Error> errors_;
  std::atomic<size_t> added_{0}; // the texts handed over
  std::atomic<size_t> next_{0};  // the texts before it are claimed or were skipped
  // The threads sleep on condition variables, not on the atomics: waiting on an atomic misses
  // wake-ups on some platforms. For the same reason the second thread is stopped by a flag
  // under the mutex, not by a std::stop_token, whose callbacks wait on an atomic: with
  // MinGW's library under wine, a worker stopped that way now and then never ended.
  std::mutex m_;
  std::condition_variable textAdded_; // the second thread waits here for texts or the stop
  std::condition_variable textDone_;  // the caller's thread waits here for a text in work
  std::atomic<bool> stopping_{false}; // set under m_: the second thread is to end
  std::thread worker_;
};

} // namespace pagrino::pdf
