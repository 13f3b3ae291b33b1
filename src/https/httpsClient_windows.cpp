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
#include "https/sharedLibrary.h"
#include "https/url.h"

#include <algorithm>
#include <atomic>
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

// ---- The WinHTTP transport -----------------------------------------------------------------

// WinHTTP is loaded when the first request is made, from the system folder only: a run that
// looks nothing up does not pay for loading it, and a DLL of that name in the current folder
// (where the user asks for the PDF) is never loaded.
struct WinHttpApi {
  decltype(&::WinHttpCloseHandle) closeHandle = nullptr;
  decltype(&::WinHttpConnect) connect = nullptr;
  decltype(&::WinHttpCrackUrl) crackUrl = nullptr;
  decltype(&::WinHttpOpen) open = nullptr;
  decltype(&::WinHttpOpenRequest) openRequest = nullptr;
  decltype(&::WinHttpQueryDataAvailable) queryDataAvailable = nullptr;
  decltype(&::WinHttpQueryHeaders) queryHeaders = nullptr;
  decltype(&::WinHttpReadData) readData = nullptr;
  decltype(&::WinHttpReceiveResponse) receiveResponse = nullptr;
  decltype(&::WinHttpSendRequest) sendRequest = nullptr;
  decltype(&::WinHttpSetOption) setOption = nullptr;
  decltype(&::WinHttpSetStatusCallback) setStatusCallback = nullptr;
};

Result<WinHttpApi> loadWinHttp() {
  Result<SharedLibrary> library = SharedLibrary::open("winhttp.dll");
  if (!library.ok()) {
    return library.error();
  }
  WinHttpApi api;
  FunctionBinder binder(*library);
  binder.need("WinHttpCloseHandle", api.closeHandle);
  binder.need("WinHttpConnect", api.connect);
  binder.need("WinHttpCrackUrl", api.crackUrl);
  binder.need("WinHttpOpen", api.open);
  binder.need("WinHttpOpenRequest", api.openRequest);
  binder.need("WinHttpQueryDataAvailable", api.queryDataAvailable);
  binder.need("WinHttpQueryHeaders", api.queryHeaders);
  binder.need("WinHttpReadData", api.readData);
  binder.need("WinHttpReceiveResponse", api.receiveResponse);
  binder.need("WinHttpSendRequest", api.sendRequest);
  binder.need("WinHttpSetOption", api.setOption);
  binder.need("WinHttpSetStatusCallback", api.setStatusCallback);
  if (binder.missing() != nullptr) {
    return Error::format("winhttp.dll: function %s not found", binder.missing());
  }
  return api;
}

const Result<WinHttpApi>& loadedWinHttp() {
  static const Result<WinHttpApi> loaded = loadWinHttp();
  return loaded;
}

// Only called after WinHttpClient::get has found it loaded.
const WinHttpApi& api() { return loadedWinHttp().value(); }

//
// WinHTTP runs asynchronously here: each call starts an operation whose end the status
// callback signals, and the transport waits for that signal no longer than the time that is
// left. WinHTTP's own time-outs are per phase (and not kept by every WinHTTP), so the limits
// are these waits; an operation that overruns them is cancelled by closing its request.

// The state of one request, shared with the status callback. WinHTTP may call back after the
// transport has given up on an operation, so the state lives until the request handle's last
// callback (its closing), which deletes it; WinHTTP reads into its buffer for the same reason.
struct RequestState {
  RequestState() : done(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~RequestState() {
    if (done != nullptr) {
      CloseHandle(done);
    }
  }
  RequestState(const RequestState&) = delete;
  RequestState& operator=(const RequestState&) = delete;

  HANDLE done;     // set when an operation ends
  DWORD error = 0; // the ended operation's error; 0 for success
  DWORD bytes = 0; // what the ended read delivered, or how much is there to read
  // When the request had gone out (steady clock ticks; 0 until then): the header limit counts
  // from there. Some WinHTTPs end the send operation only when the answer is in.
  std::atomic<int64_t> sentAt{0};
  char buffer[16384];
};

void noteSent(RequestState& state) {
  int64_t none = 0;
  state.sentAt.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
}

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* state = reinterpret_cast<RequestState*>(context);
  if (state == nullptr) {
    return;
  }
  switch (status) {
  case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
    noteSent(*state);
    break;
  case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    noteSent(*state);
    state->error = 0;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    state->error = 0;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
    state->error = 0;
    state->bytes = *static_cast<const DWORD*>(info);
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
    state->error = 0;
    state->bytes = length;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
    state->error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
    delete state;
    break;
  default:
    break;
  }
}

// The head of an answer: what the rules need to decide what comes next.
struct AnswerHead {
  std::string statusLine; // code, blank and reason phrase
  int status = 0;
  std::optional<std::string> location;
  bool gzip = false;
};

// Milliseconds left until a moment, rounded up; 0 once it has passed.
DWORD millisecondsUntil(Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<int64_t>(left, 0, INT_MAX));
}

std::string cause(DWORD code) { return pagrino::platform::SystemErrorText(code); }

class WinHttpTransport {
public:
  WinHttpTransport() = default;
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;
  ~WinHttpTransport() {
    closeRequest();
    if (session_ != nullptr) {
      api().closeHandle(session_);
    }
  }

  // The session: no proxy, no automatic redirects, cookies or log-ons, TLS 1.2 or 1.3.
  Error open() {
    session_ = api().open(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (session_ == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    if (api().setStatusCallback(session_, onStatus,
                                WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                                    WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                                    WINHTTP_CALLBACK_FLAG_HANDLES,
                                0) == WINHTTP_INVALID_STATUS_CALLBACK) {
      return Error::msg(cause(GetLastError()));
    }
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!api().setOption(session_, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy)) {
      return Error::msg(cause(GetLastError()));
    }
    // Windows before 10 (2004) knows no TLS 1.3 flag; TLS 1.2 alone then.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!api().setOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
      if (!api().setOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                           sizeof protocols)) {
        return Error::msg(cause(GetLastError()));
      }
    }
    return {};
  }

  // Sends a GET for the address (no fragment) and waits for the answer's headers: the whole
  // within the deadline, the headers also within the header limit of the request's being
  // sent. The cause alone on failure.
  Error send(const std::string& address, const std::string& referer, Clock::time_point deadline,
             std::chrono::milliseconds headerLimit, AnswerHead& head) {
    closeRequest();
    if (Error bad = openRequest(address)) {
      return bad;
    }
    std::wstring headers = L"Accept-Encoding: gzip\r\n";
    if (!referer.empty()) {
      headers += L"Referer: " + pagrino::platform::ToWide(referer) + L"\r\n";
    }
    if (!api().sendRequest(request_, headers.c_str(), static_cast<DWORD>(headers.size()),
                           WINHTTP_NO_REQUEST_DATA, 0, 0, reinterpret_cast<DWORD_PTR>(state_))) {
      return Error::msg(cause(GetLastError()));
    }
    if (Error bad = awaitHead(deadline, headerLimit)) {
      return bad;
    }
    if (!api().receiveResponse(request_, nullptr)) {
      return Error::msg(cause(GetLastError()));
    }
    if (Error bad = awaitHead(deadline, headerLimit)) {
      return bad;
    }
    // The head ends with an empty line; without it the connection closed inside the head.
    const std::optional<std::string> raw = query(WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!raw || !raw->ends_with("\r\n\r\n")) {
      return Error::msg("connection closed before the end of the headers");
    }

    head = AnswerHead();
    head.statusLine = std::string(StatusText(raw->substr(0, raw->find("\r\n"))));
    head.status = StatusCode(head.statusLine);
    head.location = query(WINHTTP_QUERY_LOCATION);
    if (const auto encoding = query(WINHTTP_QUERY_CONTENT_ENCODING)) {
      head.gzip = EqualsFolded(*encoding, "gzip") || EqualsFolded(*encoding, "x-gzip");
    }
    return {};
  }

  // Reads the next part of the body into buf; 0 at its end.
  Result<size_t> read(char* buf, size_t n, Clock::time_point deadline) {
    if (request_ == nullptr) {
      return Error::msg(cause(ERROR_WINHTTP_OPERATION_CANCELLED));
    }
    // A body that keeps trickling in never makes a single read wait long.
    if (Clock::now() >= deadline) {
      closeRequest();
      return Error::msg(cause(ERROR_WINHTTP_TIMEOUT));
    }
    // What has arrived, then that much: a read of more may wait for all of it to come.
    if (!api().queryDataAvailable(request_, nullptr)) {
      return Error::msg(cause(GetLastError()));
    }
    if (Error bad = await(deadline, cause(ERROR_WINHTTP_TIMEOUT))) {
      return bad;
    }
    if (state_->bytes == 0) {
      return size_t{0};
    }
    const DWORD want =
        static_cast<DWORD>(std::min<size_t>({n, sizeof state_->buffer, state_->bytes}));
    if (!api().readData(request_, state_->buffer, want, nullptr)) {
      return Error::msg(cause(GetLastError()));
    }
    if (Error bad = await(deadline, cause(ERROR_WINHTTP_TIMEOUT))) {
      return bad;
    }
    std::copy_n(state_->buffer, state_->bytes, buf);
    return static_cast<size_t>(state_->bytes);
  }

  // The length the answer's body was announced with, if it was.
  std::optional<uint64_t> contentLength() const {
    const std::optional<std::string> text = query(WINHTTP_QUERY_CONTENT_LENGTH);
    if (!text || text->empty() || text->size() > 18 ||
        !std::all_of(text->begin(), text->end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
      return std::nullopt;
    }
    return std::stoull(*text);
  }

private:
  Error openRequest(const std::string& address) {
    const std::wstring wide = pagrino::platform::ToWide(address);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!api().crackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
      return Error::msg(cause(GetLastError()));
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.empty() || target.front() != L'/') {
      target.insert(0, L"/");
    }
    connection_ = api().connect(session_, host.c_str(), parts.nPort, 0);
    if (connection_ == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    // The target goes out as it stands: it is escaped where it has to be already.
    const DWORD flags = (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0) |
                        WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    request_ = api().openRequest(connection_, L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                 WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (request_ == nullptr) {
      return Error::msg(cause(GetLastError()));
    }
    auto* state = new RequestState();
    auto context = reinterpret_cast<DWORD_PTR>(state);
    if (state->done == nullptr ||
        !api().setOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
      const DWORD err = GetLastError();
      delete state;
      return Error::msg(cause(err));
    }
    state_ = state;
    DWORD features =
        WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
    if (!api().setOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
      return Error::msg(cause(GetLastError()));
    }
    return {};
  }

  // Waits for the operation just started. When `until` comes first the request is cancelled
  // and the failure is `late`; otherwise the operation's own failure, if any.
  Error await(Clock::time_point until, const std::string& late) {
    if (WaitForSingleObject(state_->done, millisecondsUntil(until)) != WAIT_OBJECT_0) {
      closeRequest();
      return Error::msg(late);
    }
    if (state_->error != 0) {
      return Error::msg(cause(state_->error));
    }
    return {};
  }

  // Waits for an operation on the way to the answer's head: until the deadline, and no longer
  // than the header limit after the request went out, which the callback tells.
  Error awaitHead(Clock::time_point deadline, std::chrono::milliseconds headerLimit) {
    for (;;) {
      Clock::time_point until = deadline;
      bool headerLimitFirst = false;
      if (const int64_t sent = state_->sentAt.load(); sent != 0) {
        const Clock::time_point by = Clock::time_point(Clock::duration(sent)) + headerLimit;
        headerLimitFirst = by < deadline;
        until = std::min(by, deadline);
      }
      // Short slices: the request may go out while this waits.
      const DWORD slice = std::min<DWORD>(millisecondsUntil(until), 50);
      if (WaitForSingleObject(state_->done, slice) == WAIT_OBJECT_0) {
        break;
      }
      if (Clock::now() >= until) {
        closeRequest();
        return Error::msg(headerLimitFirst ? "timeout awaiting response headers"
                                           : cause(ERROR_WINHTTP_TIMEOUT));
      }
    }
    if (state_->error != 0) {
      return Error::msg(cause(state_->error));
    }
    return {};
  }

  // Ends the current request; its state goes with its last callback.
  void closeRequest() {
    if (request_ != nullptr) {
      api().closeHandle(request_);
      request_ = nullptr;
      state_ = nullptr;
    }
    if (connection_ != nullptr) {
      api().closeHandle(connection_);
      connection_ = nullptr;
    }
  }

  // A header of the current answer (the first, when it is repeated), or nothing.
  std::optional<std::string> query(DWORD info) const {
    DWORD size = 0;
    (void)api().queryHeaders(request_, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                             &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
      return std::nullopt;
    }
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (!api().queryHeaders(request_, info, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                            WINHTTP_NO_HEADER_INDEX)) {
      return std::nullopt;
    }
    value.resize(size / sizeof(wchar_t));
    return pagrino::platform::FromWide(value);
  }

  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  RequestState* state_ = nullptr; // owned by the request's callbacks
};

// ---- The client: the rules over the transport ----------------------------------------------

class WinHttpClient final : public HttpsClient {
public:
  explicit WinHttpClient(const ClientSettings& settings) : settings_(settings) {}
  GetOutcome get(const std::string& address, const StatusHandler& onStatus,
                 std::string& body) override;

private:
  // Reads the final answer's body into `body`, inflated when it came gzipped.
  Error readBody(WinHttpTransport& transport, const AnswerHead& head, Clock::time_point deadline,
                 std::string& body);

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
    out.request = ParseFailure(address, bad.message());
    return out;
  }
  std::string current = EncodeAddress(address);
  const AddressParts first = split(current);
  if (first.scheme.empty() || !first.authority) {
    out.request = ParseFailure(address, cause(ERROR_WINHTTP_INVALID_URL));
    return out;
  }
  if (!isWebScheme(first.scheme)) {
    out.request = GetFailure(current, "unsupported protocol scheme \"" + first.scheme + "\"");
    return out;
  }

  if (const Result<WinHttpApi>& loaded = loadedWinHttp(); !loaded.ok()) {
    out.request = GetFailure(current, loaded.error().message());
    return out;
  }
  WinHttpTransport transport;
  if (Error bad = transport.open()) {
    out.request = GetFailure(current, bad.message());
    return out;
  }
  const Clock::time_point deadline = Clock::now() + settings_.overallLimit;
  std::string referer;
  for (int sent = 1;; ++sent) {
    if (Clock::now() >= deadline) {
      out.request = GetFailure(current, "time limit reached before the request was sent");
      return out;
    }
    AnswerHead head;
    if (Error bad = transport.send(std::string(WithoutFragment(current)), referer, deadline,
                                   settings_.headerLimit, head)) {
      out.request = GetFailure(current, bad.message());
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
      out.request = GetFailure(current, "failed to parse Location header \"" + location +
                                            "\": " + bad.message());
      return out;
    }
    std::string next = resolveReference(current, EncodeAddress(location));
    const AddressParts target = split(next);
    if (!isWebScheme(target.scheme)) {
      out.request = GetFailure(next, "unsupported protocol scheme \"" + target.scheme + "\"");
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
