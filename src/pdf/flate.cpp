/*
 * Compresses and expands zlib streams held whole in memory. A Deflater keeps one zlib state over
 * many runs, and Deflate lends each calling thread its own, so such calls need no lock. Inflate
 * sets up a fresh state per call. Failures come back as an Error in the Result.
 */
#include "pdf/flate.h"

#include <zlib.h>

namespace pagrino::pdf {

struct Deflater::State {
  z_stream zs{};
  // Whether deflateInit succeeded; without that, run reports an error and the destructor has
  // nothing to end.
  bool ok = false;
  bool used = false;
};

Deflater::Deflater() : state_(std::make_unique<State>()) {
  state_->ok = deflateInit(&state_->zs, 6) == Z_OK;
}

Deflater::~Deflater() {
  if (state_->ok) {
    deflateEnd(&state_->zs);
  }
}

Result<std::string> Deflater::run(std::string_view data) {
  z_stream& zs = state_->zs;
  if (!state_->ok) {
    return Error::msg("pagrino: flate: cannot initialise zlib");
  }
  // deflateInit leaves the state ready for the first stream; later ones reset it.
  if (state_->used) {
    deflateReset(&zs);
  }
  // Set before compressing, so that a run that fails is also followed by a reset.
  state_->used = true;
  std::string out;
  // With room for the worst case, a single deflate call with Z_FINISH can complete the stream, and
  // anything but Z_STREAM_END is a failure.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) {
    return Error::msg("pagrino: flate: deflate failed");
  }
  out.resize(zs.total_out);
  // The bound is far above what small streams need, and thousands of them stay in memory.
  out.shrink_to_fit();
  return out;
}

Result<std::string> Deflate(std::string_view data) {
  thread_local Deflater deflater;
  return deflater.run(data);
}

Result<std::string> Inflate(std::string_view data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    return Error::msg("pagrino: flate: cannot initialise zlib");
  }
  std::string out;
  char buf[16384];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      return Error::msg("pagrino: flate: corrupt data");
    }
    out.append(buf, sizeof buf - zs.avail_out);
    // Input used up with room left in buf means the stream stops early. A full buf may only mean
    // more output is pending, so the loop goes round again.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      inflateEnd(&zs);
      return Error::msg("pagrino: flate: truncated data");
    }
  }
  inflateEnd(&zs);
  return out;
}

} // namespace pagrino::pdf
