#include "https/answer.h"

#include "https/escape.h"
#include "https/url.h"

#include <vector>

namespace wendmark::http {
namespace {

using pagrino::Error;

// A redirect's own body is read and dropped up to this size so that the connection can be
// used again; a longer one ends that exchange instead.
constexpr size_t kRedirectBodyAllowance = 2048;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view withoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/<version> <three digits>", then a blank and the reason phrase or nothing: the code.
int parseStatusLine(std::string_view line) {
  if (!line.starts_with("HTTP/")) {
    return 0;
  }
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    return 0;
  }
  std::string_view rest = line.substr(blank);
  while (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  }
  if (rest.size() < 3 || !isDigit(rest[0]) || !isDigit(rest[1]) || !isDigit(rest[2]) ||
      (rest.size() > 3 && rest[3] != ' ')) {
    return 0;
  }
  return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

std::string sizeText(size_t n) {
  if (n > 0 && n % (size_t{1} << 20) == 0) {
    return std::to_string(n >> 20) + " MiB";
  }
  if (n > 0 && n % 1024 == 0) {
    return std::to_string(n >> 10) + " KiB";
  }
  return std::to_string(n) + " bytes";
}

// A length as it compares with another: decimal digits without their leading zeros, anything
// else as written.
std::string_view comparableLength(std::string_view value) {
  if (!value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos) {
    const size_t digit = value.find_first_not_of('0');
    return digit == std::string_view::npos ? value.substr(value.size() - 1) : value.substr(digit);
  }
  return value;
}

} // namespace

std::string ConflictingLengthsCause(std::string_view first, std::string_view second) {
  return "the answer gives two different lengths: Content-Length " + std::string(first) + " and " +
         std::string(second);
}

std::string BodyLimitCause(size_t limit) {
  return "the answer's body exceeds the limit of " + sizeText(limit);
}

std::string HeadLimitCause(size_t limit) {
  return "the answer's headers exceed the limit of " + sizeText(limit);
}

std::string TimeLimitCause(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  const std::string text =
      ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  return "timed out: the exchange took longer than " + text;
}

Answer::Answer(const Setup& setup) : setup_(setup) {}

bool Answer::stop(std::string cause) {
  stopped_ = true;
  if (failure_.empty()) {
    failure_ = std::move(cause);
  }
  return false;
}

bool Answer::headerLine(std::string_view raw) {
  if (stopped_) {
    return false;
  }
  headBytes_ += raw.size();
  if (headBytes_ > setup_.settings->maxHeaderBytes) {
    return stop(HeadLimitCause(setup_.settings->maxHeaderBytes));
  }
  if (kind_ != Kind::Incomplete) {
    return true; // trailers after a chunked body
  }
  const std::string_view line = withoutLineEnd(raw);
  if (!inHead_) {
    if (line.empty()) {
      return true; // a stray line end before the status line
    }
    const int code = parseStatusLine(line);
    if (code == 0) {
      return stop("malformed HTTP status line \"" + std::string(line) + "\"");
    }
    status_ = code;
    statusText_ = std::string(StatusText(line));
    inHead_ = true;
    sawLocation_ = false;
    location_.clear();
    contentEncoding_.clear();
    contentLength_.reset();
    chunked_ = false;
    return true;
  }
  if (line.empty()) {
    inHead_ = false;
    if (status_ >= 100 && status_ < 200 && status_ != 101) {
      return true; // an interim answer; the real one follows
    }
    return headComplete();
  }
  if (line.front() == ' ' || line.front() == '\t') {
    return true; // a folded continuation line: nothing of ours continues
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return true;
  }
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = trimmed(line.substr(colon + 1));
  if (EqualsFolded(name, "location") && !sawLocation_) {
    sawLocation_ = true;
    location_ = std::string(value);
  } else if (EqualsFolded(name, "content-length")) {
    // Two lengths give two readings of where the body ends, and a transport takes either one:
    // such an answer cannot be trusted. The same length again is no conflict.
    std::string_view rest = value;
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string_view one = trimmed(rest.substr(0, comma));
      if (one.empty()) {
        // an empty element of a list counts for nothing
      } else if (!contentLength_) {
        contentLength_ = std::string(one);
      } else if (comparableLength(one) != comparableLength(*contentLength_)) {
        return stop(ConflictingLengthsCause(*contentLength_, one));
      }
      if (comma == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(comma + 1);
    }
  } else if (EqualsFolded(name, "transfer-encoding")) {
    // Chunks are the last transfer coding when there are any.
    const size_t comma = value.rfind(',');
    chunked_ = EqualsFolded(
        trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1)), "chunked");
  } else if (EqualsFolded(name, "content-encoding")) {
    if (!contentEncoding_.empty()) {
      contentEncoding_ += ", ";
    }
    contentEncoding_ += value;
  }
  return true;
}

bool Answer::headerBlock(std::string_view lines) {
  while (!lines.empty()) {
    const size_t lf = lines.find('\n');
    const size_t n = lf == std::string_view::npos ? lines.size() : lf + 1;
    if (!headerLine(lines.substr(0, n))) {
      return false;
    }
    lines.remove_prefix(n);
  }
  return true;
}

bool Answer::headComplete() {
  if (IsRedirectStatus(status_) && !location_.empty()) {
    kind_ = Kind::Redirect;
    if (setup_.lastRequest) {
      limitReached_ = true;
      stopped_ = true;
      return false; // nothing more of this answer is wanted
    }
    return true;
  }
  kind_ = Kind::Final;
  (*setup_.onStatus)(EscapeControls(statusText_));

  // The request asks for gzip alone; "identity" is no coding at all.
  std::vector<std::string_view> codings;
  std::string_view rest = contentEncoding_;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view coding = trimmed(rest.substr(0, comma));
    if (!coding.empty() && !EqualsFolded(coding, "identity")) {
      codings.push_back(coding);
    }
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  }
  if (codings.empty()) {
    return true;
  }
  if (codings.size() == 1 &&
      (EqualsFolded(codings[0], "gzip") || EqualsFolded(codings[0], "x-gzip"))) {
    gzip_.emplace();
    return true;
  }
  return stop("unsupported content encoding \"" + contentEncoding_ + "\"");
}

Error Answer::append(std::string_view bytes) {
  const size_t limit = setup_.settings->maxBodyBytes;
  const size_t room = limit - bodyBytes_;
  if (bytes.size() > room) {
    setup_.body->append(bytes.substr(0, room));
    bodyBytes_ = limit;
    return Error::msg(BodyLimitCause(limit));
  }
  setup_.body->append(bytes);
  bodyBytes_ += bytes.size();
  return {};
}

bool Answer::bodyBytes(std::string_view bytes) {
  if (stopped_) {
    return false;
  }
  if (!checkTime(Clock::now())) {
    return false;
  }
  rawBodyBytes_ += bytes.size();
  switch (kind_) {
  case Kind::Incomplete:
    return true; // no body before a head
  case Kind::Redirect:
    if (rawBodyBytes_ > kRedirectBodyAllowance) {
      stopped_ = true;
      return false;
    }
    return true;
  case Kind::Final:
    break;
  }
  if (!gzip_) {
    if (Error e = append(bytes)) {
      return stop(e.message());
    }
    return true;
  }
  // Compressed bytes count against the limit too: a body that inflates to nothing is no
  // reason to read without end.
  if (rawBodyBytes_ > setup_.settings->maxBodyBytes) {
    return stop(BodyLimitCause(setup_.settings->maxBodyBytes));
  }
  if (Error e = gzip_->feed(bytes, [this](std::string_view out) { return append(out); })) {
    return stop(e.message());
  }
  return true;
}

void Answer::requestSent(Clock::time_point at) {
  if (!sentAt_) {
    sentAt_ = at;
  }
}

bool Answer::checkTime(Clock::time_point now) {
  if (stopped_) {
    return false;
  }
  if (now >= setup_.deadline) {
    return stop(TimeLimitCause(setup_.settings->overallLimit));
  }
  if (kind_ == Kind::Incomplete && sentAt_ && now - *sentAt_ > setup_.settings->headerLimit) {
    return stop(std::string(HeaderTimeoutCause));
  }
  return true;
}

bool Answer::endsWithConnection() const {
  const bool bodiless = status_ == 204 || status_ == 304 || (status_ >= 100 && status_ < 200);
  return kind_ == Kind::Final && !bodiless && !chunked_ && !contentLength_;
}

Error Answer::finish() {
  if (!failure_.empty()) {
    return Error::msg(failure_);
  }
  if (gzip_) {
    return gzip_->finish();
  }
  return {};
}

} // namespace wendmark::http
