// The transport on WinHTTP. WinHTTP is part of Windows: nothing is shipped, it is loaded from
// the system folder only (never a DLL of that name in the current folder), and the Windows
// certificate store, with the roots an organisation pushes to it, decides which servers are
// trusted. It only moves bytes: it neither follows redirects nor decompresses, so that both are
// done by the shared code, as on every other platform.
//
// WinHTTP runs asynchronously here: each call starts an operation whose end the status callback
// signals, and the transport waits for that signal in short slices, asking the answer at each
// whether the time is up. WinHTTP's own time-outs are per phase, so the shared time limits are
// kept by these waits; an operation that overruns them is cancelled by closing its request.
#include "base/sharedLibrary.h"
#include "base/systemError.h"
#include "base/wideText.h"
#include "https/transport.h"
#include "https/url.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <windows.h>
// After windows.h:
#include <winhttp.h>

namespace wendmark::http {
namespace {

using pagrino::Error;
using pagrino::Result;
using pagrino::platform::FromWide;
using pagrino::platform::SharedLibrary;
using pagrino::platform::ToWide;

// WinHTTP has no product token of its own; this client's stands in the User-Agent header.
constexpr const wchar_t* kUserAgent = L"Wendmark-WinHTTP/1.1";

// How long one wait lasts at most before the answer is asked about the time.
constexpr DWORD kWaitSliceMs = 100;

// The functions of WinHTTP that the transport calls, looked up once per process.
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
  const char* file = "winhttp.dll";
  Result<SharedLibrary> lib = SharedLibrary::open(file);
  if (!lib.ok()) {
    return lib.error();
  }
  WinHttpApi api;
  const char* missing = nullptr;
  auto need = [&](const char* name, auto& fn) {
    if (!lib->bind(name, fn) && missing == nullptr) {
      missing = name;
    }
  };
  need("WinHttpCloseHandle", api.closeHandle);
  need("WinHttpConnect", api.connect);
  need("WinHttpCrackUrl", api.crackUrl);
  need("WinHttpOpen", api.open);
  need("WinHttpOpenRequest", api.openRequest);
  need("WinHttpQueryDataAvailable", api.queryDataAvailable);
  need("WinHttpQueryHeaders", api.queryHeaders);
  need("WinHttpReadData", api.readData);
  need("WinHttpReceiveResponse", api.receiveResponse);
  need("WinHttpSendRequest", api.sendRequest);
  need("WinHttpSetOption", api.setOption);
  need("WinHttpSetStatusCallback", api.setStatusCallback);
  if (missing != nullptr) {
    return Error::format("%s: function %s not found", file, missing);
  }
  return api;
}

const Result<WinHttpApi>& winHttpApi() {
  static const Result<WinHttpApi> api = loadWinHttp();
  return api;
}

Error cause(DWORD code) { return Error::msg(pagrino::platform::SystemErrorText(code)); }

Error lastCause() { return cause(GetLastError()); }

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
  // When the request had gone out (steady clock ticks; 0 until then). Some WinHTTPs end the
  // send operation only when the answer is in, so the callback notes it as it happens.
  std::atomic<Clock::rep> sentAt{0};
  char buffer[16384];
};

void noteSent(RequestState& state) {
  Clock::rep none = 0;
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
    state->bytes = info != nullptr ? *static_cast<const DWORD*>(info) : 0;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
    state->error = 0;
    state->bytes = length;
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
    // Wine has been seen to report an error without its result (a read at address 8, the
    // result's dwError, on a worker thread): the operation failed all the same.
    state->error = info != nullptr ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError
                                   : static_cast<DWORD>(ERROR_WINHTTP_INTERNAL_ERROR);
    SetEvent(state->done);
    break;
  case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
    delete state;
    break;
  default:
    break;
  }
}

// A decimal Content-Length, if the answer has one that can be read.
std::optional<uint64_t> decimal(const std::string& text) {
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoull(text);
}

// Owns the WinHTTP session for the requests of one client, so that a redirect to the same host
// can use the connection again.
class WinHttpTransport final : public Transport {
public:
  WinHttpTransport() = default;
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;
  ~WinHttpTransport() override {
    closeRequest();
    if (session_ != nullptr) {
      api_->closeHandle(session_);
    }
  }

  Error exchange(const Request& request, Answer& answer) override;

private:
  Error start();
  Error openRequest(const std::string& address);
  // Waits for the operation just started, asking the answer about the time at every slice and
  // noting when the request went out. A false from the answer cancels the request; the
  // failure then is the answer's, and this one's text is only a stand-in.
  Error await(Answer& answer);
  Error readBody(Answer& answer, bool secure);
  void closeRequest();
  // A header of the current answer (the first, when it is repeated), or nothing.
  std::optional<std::string> query(DWORD info) const;

  const WinHttpApi* api_ = nullptr;
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  RequestState* state_ = nullptr; // owned by the request's callbacks
};

// The session: no proxy, no automatic redirects, cookies, log-ons or decompression, TLS 1.2 or
// later.
Error WinHttpTransport::start() {
  const Result<WinHttpApi>& loaded = winHttpApi();
  if (!loaded.ok()) {
    return loaded.error();
  }
  api_ = &loaded.value();
  session_ = api_->open(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                        WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (session_ == nullptr) {
    return lastCause();
  }
  if (api_->setStatusCallback(session_, onStatus,
                              WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                                  WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                                  WINHTTP_CALLBACK_FLAG_HANDLES,
                              0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    return lastCause();
  }
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  if (!api_->setOption(session_, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy)) {
    return lastCause();
  }
  // Windows before 10 (2004) knows no TLS 1.3 flag; TLS 1.2 alone then.
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!api_->setOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
    protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    if (!api_->setOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
      return lastCause();
    }
  }
  return {};
}

Error WinHttpTransport::openRequest(const std::string& address) {
  const std::wstring wide = ToWide(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api_->crackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
    return lastCause();
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty() || target.front() != L'/') {
    target.insert(0, L"/");
  }
  connection_ = api_->connect(session_, host.c_str(), parts.nPort, 0);
  if (connection_ == nullptr) {
    return lastCause();
  }
  // The target goes out as it stands: the shared code has escaped it where it has to be.
  const DWORD flags = (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0) |
                      WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  request_ = api_->openRequest(connection_, L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                               WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
  if (request_ == nullptr) {
    return lastCause();
  }
  auto* state = new RequestState();
  auto context = reinterpret_cast<DWORD_PTR>(state);
  if (state->done == nullptr ||
      !api_->setOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    const DWORD err = GetLastError();
    delete state;
    return cause(err);
  }
  state_ = state;
  DWORD features =
      WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
  if (!api_->setOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
    return lastCause();
  }
  return {};
}

Error WinHttpTransport::await(Answer& answer) {
  for (;;) {
    const DWORD waited = WaitForSingleObject(state_->done, kWaitSliceMs);
    if (const Clock::rep sent = state_->sentAt.load(); sent != 0) {
      answer.requestSent(Clock::time_point(Clock::duration(sent)));
    }
    if (waited == WAIT_OBJECT_0) {
      break;
    }
    if (!answer.checkTime(Clock::now())) {
      closeRequest();
      return cause(ERROR_WINHTTP_OPERATION_CANCELLED);
    }
  }
  if (state_->error != 0) {
    return cause(state_->error);
  }
  return {};
}

Error WinHttpTransport::readBody(Answer& answer, bool secure) {
  const std::optional<std::string> length = query(WINHTTP_QUERY_CONTENT_LENGTH);
  const std::optional<uint64_t> announced = length ? decimal(*length) : std::nullopt;
  uint64_t received = 0;
  for (;;) {
    // What has arrived, then that much: a read of more may wait for all of it to come.
    if (!api_->queryDataAvailable(request_, nullptr)) {
      return lastCause();
    }
    if (Error failed = await(answer)) {
      return failed;
    }
    if (state_->bytes == 0) {
      break;
    }
    const DWORD want = std::min<DWORD>(sizeof state_->buffer, state_->bytes);
    if (!api_->readData(request_, state_->buffer, want, nullptr)) {
      return lastCause();
    }
    if (Error failed = await(answer)) {
      return failed;
    }
    if (state_->bytes == 0) {
      break;
    }
    received += state_->bytes;
    if (!answer.bodyBytes(std::string_view(state_->buffer, state_->bytes))) {
      closeRequest();
      return {};
    }
  }
  // A connection that closes early can look like the end of the body.
  if (announced && received < *announced) {
    return Error::msg("unexpected EOF: " + std::to_string(*announced - received) +
                      " bytes of the body missing");
  }
  // WinHTTP ends such a body alike whether the server closed TLS or the connection just
  // dropped, so its end is never confirmed: the body may be cut anywhere.
  if (secure && answer.endsWithConnection()) {
    return Error::msg(std::string(UnconfirmedEndCause));
  }
  return {};
}

Error WinHttpTransport::exchange(const Request& request, Answer& answer) {
  if (session_ == nullptr) {
    if (Error bad = start()) {
      return bad;
    }
  }
  closeRequest();
  if (Error bad = openRequest(request.address)) {
    return bad;
  }
  std::wstring headers = ToWide(AcceptEncodingHeader) + L"\r\n";
  if (!request.referer.empty()) {
    headers += L"Referer: " + ToWide(request.referer) + L"\r\n";
  }
  if (!api_->sendRequest(request_, headers.c_str(), static_cast<DWORD>(headers.size()),
                         WINHTTP_NO_REQUEST_DATA, 0, 0, reinterpret_cast<DWORD_PTR>(state_))) {
    return lastCause();
  }
  if (Error failed = await(answer)) {
    return failed;
  }
  if (!api_->receiveResponse(request_, nullptr)) {
    return lastCause();
  }
  if (Error failed = await(answer)) {
    return failed;
  }
  // The head as it came, status line first; it ends with an empty line when it came whole.
  const std::optional<std::string> head = query(WINHTTP_QUERY_RAW_HEADERS_CRLF);
  if (!head || !answer.headerBlock(*head) || answer.kind() == Answer::Kind::Incomplete) {
    closeRequest();
    return {};
  }
  return readBody(answer, EqualsFolded(SchemeOf(request.address), "https"));
}

void WinHttpTransport::closeRequest() {
  if (request_ != nullptr) {
    api_->closeHandle(request_);
    request_ = nullptr;
    state_ = nullptr;
  }
  if (connection_ != nullptr) {
    api_->closeHandle(connection_);
    connection_ = nullptr;
  }
}

std::optional<std::string> WinHttpTransport::query(DWORD info) const {
  DWORD size = 0;
  (void)api_->queryHeaders(request_, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                           &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
    return std::nullopt;
  }
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (!api_->queryHeaders(request_, info, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                          WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  return FromWide(value);
}

} // namespace

std::unique_ptr<Transport> MakeTransport(const ClientSettings&) {
  return std::make_unique<WinHttpTransport>();
}

} // namespace wendmark::http
