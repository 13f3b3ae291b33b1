#include "https/transport.h"
#include "https/url.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

// The transport on libcurl, linked into the program (HTTP and HTTPS only). The library only
// moves bytes: it neither follows redirects nor decompresses, so that both are done by the
// shared code, as on every other platform.
namespace wendmark::http {
namespace {

using pagrino::Error;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::strchr(" \t\r\n", s.front()) != nullptr) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::strchr(" \t\r\n", s.back()) != nullptr) {
    s.remove_suffix(1);
  }
  return s;
}

// What the library's callbacks of one exchange need.
struct Exchange {
  CURL* easy = nullptr;
  Answer* answer = nullptr;
  Clock::time_point start;
  // The server ended TLS with its close_notify alert.
  bool tlsClosed = false;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  const size_t n = size * count;
  return ex.answer->headerLine(std::string_view(data, n)) ? n : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  const size_t n = size * count;
  return ex.answer->bodyBytes(std::string_view(data, n)) ? n : 0;
}

// Called by the library at least once a second while it waits, and after each read.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& ex = *static_cast<Exchange*>(user);
  // Microseconds from the start of the exchange until the request was sent; 0 until then.
  curl_off_t sentAfter = 0;
  if (curl_easy_getinfo(ex.easy, CURLINFO_PRETRANSFER_TIME_T, &sentAfter) == CURLE_OK &&
      sentAfter > 0) {
    ex.answer->requestSent(ex.start + std::chrono::microseconds(sentAfter));
  }
  return ex.answer->checkTime(Clock::now()) ? 0 : 1;
}

// Notes the server's close_notify alert, the one sign that a body without a length ended
// where the server meant it to: the library takes a connection that just drops for the end
// as well, and a cut answer for a whole one.
void onTlsMessage(int written, int, int contentType, const void* data, size_t length, SSL*,
                  void* user) {
  if (!written && contentType == SSL3_RT_ALERT && length == 2 &&
      static_cast<const unsigned char*>(data)[1] == SSL3_AD_CLOSE_NOTIFY) {
    static_cast<Exchange*>(user)->tlsClosed = true;
  }
}

CURLcode onTlsContext(CURL*, void* context, void* user) {
  SSL_CTX_set_msg_callback(static_cast<SSL_CTX*>(context), &onTlsMessage);
  SSL_CTX_set_msg_callback_arg(static_cast<SSL_CTX*>(context), user);
  return CURLE_OK;
}

// Owns the library's handle for the requests of one client, so that a redirect to the same
// host can use the connection again.
class CurlTransport final : public Transport {
public:
  explicit CurlTransport(const ClientSettings& settings) : settings_(settings) {}
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;
  ~CurlTransport() override {
    if (easy_ != nullptr) {
      curl_easy_cleanup(easy_);
    }
    if (headers_ != nullptr) {
      curl_slist_free_all(headers_);
    }
  }

  Error exchange(const Request& request, Answer& answer) override;

private:
  Error start();
  void trustFolderOnly();
  template <class V> void set(CURLoption option, V value) {
    CURLcode rc = curl_easy_setopt(easy_, option, value);
    if (rc != CURLE_OK && !failure_) {
      failure_ = Error::msg(curl_easy_strerror(rc));
    }
  }
  // The library's words for a failure: its detailed message, else its text for the code.
  std::string cause(CURLcode rc) const {
    std::string_view detail = trimmed(errorBuffer_);
    if (!detail.empty()) {
      return std::string(detail);
    }
    return curl_easy_strerror(rc);
  }

  ClientSettings settings_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  Exchange ex_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  Error failure_;
};

// Sets what every request of the client shares; the first option that the library refuses
// fails.
Error CurlTransport::start() {
  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    return Error::msg("cannot start an HTTP session");
  }
  // An empty Accept entry removes the library's default Accept header.
  headers_ = curl_slist_append(nullptr, "Accept:");
  if (headers_ != nullptr) {
    curl_slist* more = curl_slist_append(headers_, std::string(AcceptEncodingHeader).c_str());
    if (more == nullptr) {
      curl_slist_free_all(headers_);
    }
    headers_ = more;
  }
  if (headers_ == nullptr) {
    return Error::msg("out of memory");
  }
  const long idleSeconds = static_cast<long>((settings_.idleLimit.count() + 999) / 1000);

  // CURLOPT_NOSIGNAL stays off: with it the library would no longer shield the process
  // from SIGPIPE when the server closes the connection while a request is written.
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // A direct connection: proxy settings in the environment are not consulted.
  set(CURLOPT_PROXY, "");
  set(CURLOPT_NOPROXY, "*");
  // The body comes as the server sent it; the shared code inflates gzip itself.
  set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  set(CURLOPT_USERAGENT, "curl/" LIBCURL_VERSION);
  set(CURLOPT_HTTPHEADER, headers_);
  set(CURLOPT_MAXAGE_CONN, idleSeconds);
  set(CURLOPT_HEADERFUNCTION, &onHeader);
  set(CURLOPT_HEADERDATA, &ex_);
  set(CURLOPT_WRITEFUNCTION, &onBody);
  set(CURLOPT_WRITEDATA, &ex_);
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &onProgress);
  set(CURLOPT_XFERINFODATA, &ex_);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SSL_CTX_FUNCTION, &onTlsContext);
  set(CURLOPT_SSL_CTX_DATA, &ex_);
  trustFolderOnly();
  return failure_;
}

// Where the library was built with a folder of trusted roots named by their subject hashes
// (Debian's /etc/ssl/certs, kept by the system's certificate tools beside the bundle made of the
// same roots), the server's chain is checked against that folder alone: the one root the chain
// needs is read when it is needed. The bundle file would be parsed whole, every root of it, at
// each run: about 25 ms of a look-up with the 140-odd roots that a system trusts. Without such a
// folder the library's bundle stays as it is.
void CurlTransport::trustFolderOnly() {
  char* folder = nullptr;
  if (curl_easy_getinfo(easy_, CURLINFO_CAPATH, &folder) == CURLE_OK && folder != nullptr &&
      *folder != '\0') {
    set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  }
}

Error CurlTransport::exchange(const Request& request, Answer& answer) {
  if (easy_ == nullptr) {
    if (Error bad = start()) {
      return bad;
    }
  }
  const auto remaining =
      std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
  failure_ = Error();
  set(CURLOPT_URL, request.address.c_str());
  set(CURLOPT_REFERER, request.referer.empty() ? nullptr : request.referer.c_str());
  // The library's own limit backs up the answer's checks; 0 would mean none at all.
  set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(remaining.count())));
  if (failure_) {
    return failure_;
  }
  ex_ = Exchange{easy_, &answer, Clock::now()};
  errorBuffer_[0] = '\0';
  const CURLcode rc = curl_easy_perform(easy_);
  ex_.answer = nullptr;
  if (rc == CURLE_OPERATION_TIMEDOUT) {
    // The library's timer may run out a little before ours, for the same deadline.
    (void)answer.checkTime(request.deadline);
  }
  if (rc != CURLE_OK) {
    return Error::msg(cause(rc));
  }
  // Plain http has no such sign; only a first address that the caller gave can be http.
  if (answer.endsWithConnection() && !ex_.tlsClosed &&
      EqualsFolded(SchemeOf(request.address), "https")) {
    return Error::msg(std::string(UnconfirmedEndCause));
  }
  return {};
}

} // namespace

std::unique_ptr<Transport> MakeTransport(const ClientSettings& settings) {
  return std::make_unique<CurlTransport>(settings);
}

} // namespace wendmark::http
