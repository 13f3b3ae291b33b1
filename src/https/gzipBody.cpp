#include "https/gzipBody.h"

#include <zlib.h>

#include <array>

namespace wendmark::http {

using pagrino::Error;

struct GzipBody::State {
  z_stream zs{};
  bool ready = false;       // inflateInit2 succeeded
  bool started = false;     // some of the body has arrived
  bool memberEnded = false; // the last member ended and nothing has followed yet
  std::array<unsigned char, 16384> out{};
};

GzipBody::GzipBody() : state_(std::make_unique<State>()) {
  // 16 + the largest window: a gzip header and trailer, nothing else.
  state_->ready = inflateInit2(&state_->zs, 16 + MAX_WBITS) == Z_OK;
}

GzipBody::~GzipBody() {
  if (state_->ready) {
    inflateEnd(&state_->zs);
  }
}

Error GzipBody::feed(std::string_view compressed, const Sink& sink) {
  State& s = *state_;
  if (!s.ready) {
    return Error::msg("gzip: cannot start the decompressor");
  }
  if (compressed.empty()) {
    return {};
  }
  s.started = true;
  z_stream& zs = s.zs;
  // zlib takes a non-const pointer but does not write through next_in.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  for (;;) {
    if (s.memberEnded) {
      if (zs.avail_in == 0) {
        return {};
      }
      // More after a member's trailer: the next member begins here, or the body is damaged.
      inflateReset(&zs);
      s.memberEnded = false;
    }
    zs.next_out = s.out.data();
    zs.avail_out = static_cast<uInt>(s.out.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = s.out.size() - zs.avail_out;
    if (produced > 0) {
      if (Error e = sink(std::string_view(reinterpret_cast<const char*>(s.out.data()), produced))) {
        return e;
      }
    }
    switch (rc) {
    case Z_STREAM_END:
      s.memberEnded = true;
      continue;
    case Z_OK:
      if (zs.avail_in == 0 && zs.avail_out != 0) {
        return {};
      }
      continue;
    case Z_BUF_ERROR:
      // No progress was possible: everything given has been taken in.
      return {};
    case Z_MEM_ERROR:
      return Error::msg("gzip: out of memory");
    default:
      return Error::msg(std::string("gzip: damaged body: ") +
                        (zs.msg != nullptr ? zs.msg : "invalid data"));
    }
  }
}

Error GzipBody::finish() const {
  if (!state_->started || state_->memberEnded) {
    return {};
  }
  return Error::msg("gzip: damaged body: it ends before the end of the compressed data");
}

} // namespace wendmark::http
