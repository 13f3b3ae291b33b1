// The HTTPS client on WinHTTP. WinHTTP is part of Windows: nothing is shipped or loaded from
// the program's folder, and the Windows certificate store (with the roots an organisation
// pushes to it) decides which servers are trusted. It only carries bytes here: redirects, the
// overall time limit, gzip and the failure texts are done by this file, as the client on the
// other platforms does them, so the two behave alike.
//
// The file has two halves: the rules of a GET (addresses, redirects, limits, gzip), which know
// nothing of WinHTTP, and the WinHTTP transport, which sends one request and hands back its
// answer's head and body.
#include "base/systemError.h"
#include "base/wideText.h"
#include "https/httpsClient.h"
#include "https/url.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <optional>
#include <string_view>

#include <zlib.h>

#include <windows.h>
// After windows.h:
#include <winhttp.h>

namespace wendmark::http {
namespace {

using Clock = std::chrono::steady_clock;
using pagrino::Error;
using pagrino::Result;

// A redirect's own body is read and dropped up to this size so that the connection can be
// used again; a longer one ends that exchange instead.
constexpr size_t kRedirectBodyAllowance = 2048;

// WinHTTP has no product token of its own; this client's stands in the User-Agent header.
constexpr const wchar_t* kUserAgent = L"Wendmark-WinHTTP/1.01";

// ---- The rules of a GET --------------------------------------------------------------------

// An address split into the parts of RFC 3986 (section 3).
struct AddressParts {
  std::string scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

AddressParts split(std::string_view u) {
  AddressParts p;
  size_t i = 0;
  if (!u.empty() && std::isalpha(static_cast<unsigned char>(u[0]))) {
    size_t j = 1;
    while (j < u.size() && (std::isalnum(static_cast<unsigned char>(u[j])) || u[j] == '+' ||
                            u[j] == '-' || u[j] == '.')) {
      ++j;
    }
    if (j < u.size() && u[j] == ':') {
      p.scheme = std::string(u.substr(0, j));
      i = j + 1;
    }
  }
  if (u.substr(i, 2) == "//") {
    const size_t end = std::min(u.find_first_of("/?#", i + 2), u.size());
    p.authority = std::string(u.substr(i + 2, end - i - 2));
    i = end;
  }
  size_t end = std::min(u.find_first_of("?#", i), u.size());
  p.path = std::string(u.substr(i, end - i));
  i = end;
  if (i < u.size() && u[i] == '?') {
    end = std::min(u.find('#', i), u.size());
    p.query = std::string(u.substr(i + 1, end - i - 1));
    i = end;
  }
  if (i < u.size() && u[i] == '#') {
    p.fragment = std::string(u.substr(i + 1));
  }
  return p;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      const size_t last = out.rfind('/');
      out.erase(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const size_t next = in.find('/', 1);
      const size_t n = next == std::string_view::npos ? in.size() : next;
      out.append(in.substr(0, n));
      in.remove_prefix(n);
    }
  }
  return out;
}

std::string compose(const AddressParts& p) {
  std::string out = p.scheme + ":";
  if (p.authority) {
    out += "//" + *p.authority;
  }
  out += p.path;
  if (p.query) {
    out += "?" + *p.query;
  }
  if (p.fragment) {
    out += "#" + *p.fragment;
  }
  return out;
}

// The address that a reference names relative to a base address (RFC 3986 section 5.2.2).
std::string resolveReference(const std::string& baseAddress, const std::string& reference) {
  const AddressParts base = split(baseAddress);
  const AddressParts ref = split(reference);
  AddressParts t;
  if (!ref.scheme.empty()) {
    t = ref;
    t.path = removeDotSegments(ref.path);
  } else {
    t.scheme = base.scheme;
    if (ref.authority) {
      t.authority = ref.authority;
      t.path = removeDotSegments(ref.path);
      t.query = ref.query;
    } else {
      t.authority = base.authority;
      if (ref.path.empty()) {
        t.path = base.path;
        t.query = ref.query ? ref.query : base.query;
      } else {
        if (ref.path.front() == '/') {
          t.path = removeDotSegments(ref.path);
        } else if (base.authority && base.path.empty()) {
          t.path = removeDotSegments("/" + ref.path);
        } else {
          const size_t slash = base.path.rfind('/');
          const std::string merged =
              (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) +
              ref.path;
          t.path = removeDotSegments(merged);
        }
        t.query = ref.query;
      }
    }
    t.fragment = ref.fragment;
  }
  return compose(t);
}

bool isWebScheme(std::string_view scheme) {
  return EqualsFolded(scheme, "http") || EqualsFolded(scheme, "https");
}

int statusCode(std::string_view text) {
  if (text.size() < 3) {
    return 0;
  }
  int code = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      return 0;
    }
    code = code * 10 + (text[i] - '0');
  }
  return code;
}

// Inflates a gzip body as it arrives.
class GzipBody {
public:
  GzipBody() {
    // 16 added to the window bits: a gzip wrapper, not zlib's.
    ready_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipBody() {
    if (ready_) {
      inflateEnd(&z_);
    }
  }
  GzipBody(const GzipBody&) = delete;
  GzipBody& operator=(const GzipBody&) = delete;

  Error add(const char* data, size_t n, std::string& out) {
    if (!ready_) {
      return Error::msg("gzip: cannot start the decoder");
    }
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = static_cast<uInt>(n);
    // Bytes after the end of the compressed data are ignored.
    while (z_.avail_in > 0 && !ended_) {
      unsigned char chunk[16384];
      z_.next_out = chunk;
      z_.avail_out = sizeof chunk;
      const int rc = inflate(&z_, Z_NO_FLUSH);
      out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z_.avail_out);
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return Error::msg(std::string("gzip: ") + (z_.msg != nullptr ? z_.msg : "damaged data"));
      }
    }
    return {};
  }

  // After the last byte of the body.
  Error finish() const {
    if (!ended_) {
      return Error::msg("gzip: the compressed data ends early");
    }
    return {};
  }

private:
  z_stream z_{};
  bool ready_ = false;
  bool ended_ = false;
};

Error getFailure(const std::string& address, const std::string& cause) {
  return Error::msg("Get \"" + address + "\": " + cause);
}

// ---- The WinHTTP transport -----------------------------------------------------------------

class Handle {
public:
  Handle() = default;
  explicit Handle(HINTERNET h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    reset();
    h_ = other.h_;
    other.h_ = nullptr;
    return *this;
  }
  ~Handle() { reset(); }
  void reset() {
    if (h_ != nullptr) {
      WinHttpCloseHandle(h_);
      h_ = nullptr;
    }
  }
  HINTERNET get() const { return h_; }

private:
  HINTERNET h_ = nullptr;
};

// The head of an answer: what the rules need to decide what comes next.
struct AnswerHead {
  std::string statusLine; // code, blank and reason phrase
  int status = 0;
  std::optional<std::string> location;
  bool gzip = false;
};

// Milliseconds left until the deadline, for WinHTTP's own per-call time-outs; at least 1,
// since 0 would mean no limit.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 1, INT_MAX));
}

std::string cause(DWORD code) { return pagrino::platform::SystemErrorText(code); }

class WinHttpTransport {
public:
  // The session: no proxy, no automatic redirects, cookies or log-ons, TLS 1.2 or 1.3.
  Error open() {
    session_ = Handle(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
    if (session_.get() == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy,
                          sizeof policy)) {
      return Error::msg(cause(GetLastError()));
    }
    // Windows before 10 (2004) knows no TLS 1.3 flag; TLS 1.2 alone then.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                          sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
      if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                            sizeof protocols)) {
        return Error::msg(cause(GetLastError()));
      }
    }
    return {};
  }

  // Sends a GET for the address (no fragment) and waits for the answer's headers. The cause
  // alone on failure.
  Error send(const std::string& address, const std::string& referer, Clock::time_point deadline,
             std::chrono::milliseconds headerLimit, AnswerHead& head) {
    request_.reset();
    connection_.reset();
    const std::wstring wide = pagrino::platform::ToWide(address);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
      return Error::msg(cause(GetLastError()));
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.empty() || target.front() != L'/') {
      target.insert(0, L"/");
    }
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    connection_ = Handle(WinHttpConnect(session_.get(), host.c_str(), parts.nPort, 0));
    if (connection_.get() == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    // The target goes out as it stands: it is already escaped where it has to be.
    const DWORD flags = (secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE |
                        WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    request_ = Handle(WinHttpOpenRequest(connection_.get(), L"GET", target.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (request_.get() == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS |
                     WINHTTP_DISABLE_AUTHENTICATION;
    if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features,
                          sizeof features)) {
      return Error::msg(cause(GetLastError()));
    }

    std::wstring headers = L"Accept-Encoding: gzip\r\n";
    if (!referer.empty()) {
      headers += L"Referer: " + pagrino::platform::ToWide(referer) + L"\r\n";
    }
    // Resolving, connecting, the handshake and sending: each bounded by what is left.
    const int left = millisecondsLeft(deadline);
    if (!WinHttpSetTimeouts(request_.get(), left, left, left, left) ||
        !WinHttpSendRequest(request_.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
      return Error::msg(cause(GetLastError()));
    }

    // The headers: within the header limit of the request's being sent, and within what is left.
    const auto sent = Clock::now();
    const bool headerLimitFirst = sent + headerLimit < deadline;
    const int wait = headerLimitFirst ? static_cast<int>(std::clamp<int64_t>(
                                            headerLimit.count(), 1, INT_MAX))
                                      : millisecondsLeft(deadline);
    DWORD waitOption = static_cast<DWORD>(wait);
    (void)WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &waitOption,
                           sizeof waitOption);
    (void)WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &waitOption,
                           sizeof waitOption);
    if (!WinHttpReceiveResponse(request_.get(), nullptr)) {
      const DWORD err = GetLastError();
      if (err == ERROR_WINHTTP_TIMEOUT && headerLimitFirst) {
        return Error::msg("timeout awaiting response headers");
      }
      return Error::msg(cause(err));
    }

    head = AnswerHead();
    const std::optional<std::string> raw = query(WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (raw) {
      head.statusLine = std::string(StatusText(raw->substr(0, raw->find("\r\n"))));
    }
    head.status = statusCode(head.statusLine);
    head.location = query(WINHTTP_QUERY_LOCATION);
    if (const auto encoding = query(WINHTTP_QUERY_CONTENT_ENCODING)) {
      head.gzip = EqualsFolded(*encoding, "gzip") || EqualsFolded(*encoding, "x-gzip");
    }
    return {};
  }

  // Reads the next part of the body; 0 at its end.
  Result<size_t> read(char* buf, size_t n, Clock::time_point deadline) {
    if (Clock::now() >= deadline) {
      return Error::msg(cause(ERROR_WINHTTP_TIMEOUT));
    }
    DWORD wait = static_cast<DWORD>(millisecondsLeft(deadline));
    (void)WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof wait);
    DWORD got = 0;
    if (!WinHttpReadData(request_.get(), buf, static_cast<DWORD>(std::min<size_t>(n, INT_MAX)),
                         &got)) {
      return Error::msg(cause(GetLastError()));
    }
    return static_cast<size_t>(got);
  }

  // The answer's body was announced with this length, if it was.
  std::optional<uint64_t> contentLength() const {
    const std::optional<std::string> text = query(WINHTTP_QUERY_CONTENT_LENGTH);
    if (!text || text->empty() ||
        !std::all_of(text->begin(), text->end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
      return std::nullopt;
    }
    return std::stoull(*text);
  }

private:
  // A header of the current answer (the first, when it is repeated), or nothing.
  std::optional<std::string> query(DWORD info) const {
    DWORD size = 0;
    (void)WinHttpQueryHeaders(request_.get(), info, WINHTTP_HEADER_NAME_BY_INDEX,
                              WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
      return std::nullopt;
    }
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (!WinHttpQueryHeaders(request_.get(), info, WINHTTP_HEADER_NAME_BY_INDEX, value.data(),
                             &size, WINHTTP_NO_HEADER_INDEX)) {
      return std::nullopt;
    }
    value.resize(size / sizeof(wchar_t));
    return pagrino::platform::FromWide(value);
  }

  Handle session_;
  Handle connection_;
  Handle request_;
};

// ---- The client: the rules over the transport ----------------------------------------------

class WinHttpClient final : public HttpsClient {
public:
  explicit WinHttpClient(const ClientSettings& settings) : settings_(settings) {}
  GetOutcome get(const std::string& address, const StatusHandler& onStatus,
                 std::string& body) override;

private:
  // Reads the final answer's body into `body`, inflated when it came gzipped.
  Error readBody(WinHttpTransport& transport, const AnswerHead& head,
                 Clock::time_point deadline, std::string& body);

  ClientSettings settings_;
};

Error WinHttpClient::readBody(WinHttpTransport& transport, const AnswerHead& head,
                              Clock::time_point deadline, std::string& body) {
  GzipBody gzip;
  const std::optional<uint64_t> announced = transport.contentLength();
  uint64_t received = 0;
  char buf[16384];
  for (;;) {
    Result<size_t> n = transport.read(buf, sizeof buf, deadline);
    if (!n.ok()) {
      return n.error();
    }
    if (*n == 0) {
      break;
    }
    received += *n;
    if (!head.gzip) {
      body.append(buf, *n);
    } else if (Error bad = gzip.add(buf, *n, body)) {
      return bad;
    }
  }
  // A connection that closes early can look like the end of the body.
  if (announced && received < *announced) {
    return Error::msg("unexpected EOF");
  }
  return head.gzip ? gzip.finish() : Error();
}

GetOutcome WinHttpClient::get(const std::string& address, const StatusHandler& onStatus,
                              std::string& body) {
  GetOutcome out;
  if (Error bad = CheckEscapes(address)) {
    out.request = Error::msg("parse \"" + address + "\": " + bad.message());
    return out;
  }
  std::string current = EncodeAddress(address);
  const AddressParts first = split(current);
  if (first.scheme.empty() || !first.authority) {
    out.request =
        Error::msg("parse \"" + address + "\": " + cause(ERROR_WINHTTP_INVALID_URL));
    return out;
  }
  if (!isWebScheme(first.scheme)) {
    out.request = getFailure(current, "unsupported protocol scheme \"" + first.scheme + "\"");
    return out;
  }

  WinHttpTransport transport;
  if (Error bad = transport.open()) {
    out.request = getFailure(current, bad.message());
    return out;
  }
  const Clock::time_point deadline = Clock::now() + settings_.overallLimit;
  std::string referer;
  for (int sent = 1;; ++sent) {
    if (Clock::now() >= deadline) {
      out.request = getFailure(current, "time limit reached before the request was sent");
      return out;
    }
    AnswerHead head;
    if (Error bad = transport.send(std::string(WithoutFragment(current)), referer, deadline,
                                   settings_.headerLimit, head)) {
      out.request = getFailure(current, bad.message());
      return out;
    }

    if (!IsRedirectStatus(head.status) || !head.location || head.location->empty()) {
      onStatus(head.statusLine);
      if (Error bad = readBody(transport, head, deadline, body)) {
        out.read = bad;
      }
      return out;
    }

    const std::string location = *head.location;
    if (sent >= settings_.maxRequests) {
      out.request = Error::msg("Get \"" + location + "\": stopped after " +
                               std::to_string(settings_.maxRequests) + " redirects");
      return out;
    }
    // A short redirect body is read so that the connection can serve the next request;
    // whatever happens to it, the redirect is followed.
    char drop[kRedirectBodyAllowance + 1];
    for (size_t dropped = 0; dropped <= kRedirectBodyAllowance;) {
      Result<size_t> n = transport.read(drop, sizeof drop, deadline);
      if (!n.ok() || *n == 0) {
        break;
      }
      dropped += *n;
    }

    if (Error bad = CheckEscapes(location)) {
      out.request = getFailure(current, "failed to parse Location header \"" + location +
                                            "\": " + bad.message());
      return out;
    }
    std::string next = resolveReference(current, EncodeAddress(location));
    const AddressParts target = split(next);
    if (!isWebScheme(target.scheme)) {
      out.request = getFailure(next, "unsupported protocol scheme \"" + target.scheme + "\"");
      return out;
    }
    referer = RefererFor(current, next);
    current = std::move(next);
  }
}

} // namespace

std::unique_ptr<HttpsClient> MakeHttpsClient(const ClientSettings& settings) {
  return std::make_unique<WinHttpClient>(settings);
}

} // namespace wendmark::http
