#include "https/httpsClient.h"
#include "https/sharedLibrary.h"
#include "https/url.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <string_view>

// The HTTPS client on libcurl, loaded at run time. Redirects are followed here rather than by
// the library so that the texts of failures and the headers of each request are our own.
namespace wendmark::http {
namespace {

using Clock = std::chrono::steady_clock;
using pagrino::Error;
using pagrino::Result;

// The functions of libcurl that the client calls, looked up once per process.
struct CurlApi {
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
  CURLU* (*url)() = nullptr;
  void (*urlCleanup)(CURLU*) = nullptr;
  CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  CURLUcode (*urlGet)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
  void (*free)(void*) = nullptr;
  curl_version_info_data* (*versionInfo)(CURLversion) = nullptr;
  // Only in newer libraries; without it a parse failure is reported by its number.
  const char* (*urlStrerror)(CURLUcode) = nullptr;
};

Result<CurlApi> loadCurlApi() {
  const char* file = CurlLibraryName();
  Result<SharedLibrary> lib = SharedLibrary::open(file);
  if (!lib.ok()) {
    return lib.error();
  }
  CurlApi api;
  FunctionBinder binder(*lib);
  auto need = [&](const char* name, auto& fn) { binder.need(name, fn); };
  need("curl_easy_init", api.easyInit);
  need("curl_easy_setopt", api.easySetopt);
  need("curl_easy_perform", api.easyPerform);
  need("curl_easy_getinfo", api.easyGetinfo);
  need("curl_easy_cleanup", api.easyCleanup);
  need("curl_easy_strerror", api.easyStrerror);
  need("curl_slist_append", api.slistAppend);
  need("curl_slist_free_all", api.slistFreeAll);
  need("curl_url", api.url);
  need("curl_url_cleanup", api.urlCleanup);
  need("curl_url_set", api.urlSet);
  need("curl_url_get", api.urlGet);
  need("curl_free", api.free);
  need("curl_version_info", api.versionInfo);
  if (binder.missing() != nullptr) {
    return Error::format("%s: function %s not found", file, binder.missing());
  }
  binder.want("curl_url_strerror", api.urlStrerror);
  return api;
}

const Result<CurlApi>& curlApi() {
  static const Result<CurlApi> api = loadCurlApi();
  return api;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::strchr(" \t\r\n", s.front()) != nullptr) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::strchr(" \t\r\n", s.back()) != nullptr) {
    s.remove_suffix(1);
  }
  return s;
}

std::string urlFailure(const CurlApi& api, CURLUcode rc) {
  if (api.urlStrerror != nullptr) {
    return api.urlStrerror(rc);
  }
  return "bad address (error " + std::to_string(static_cast<int>(rc)) + ")";
}

// A parsed address; checks what the library will accept and resolves references against it.
class Address {
public:
  explicit Address(const CurlApi& api) : api_(api), u_(api.url()) {}
  Address(const Address&) = delete;
  Address& operator=(const Address&) = delete;
  ~Address() {
    if (u_ != nullptr) {
      api_.urlCleanup(u_);
    }
  }

  // An absolute address, or one relative to the address set before.
  Error set(const std::string& text) {
    if (u_ == nullptr) {
      return Error::msg("out of memory");
    }
    CURLUcode rc = api_.urlSet(u_, CURLUPART_URL, text.c_str(), 0);
    return rc == CURLUE_OK ? Error() : Error::msg(urlFailure(api_, rc));
  }

  std::string get(CURLUPart part) const {
    char* text = nullptr;
    if (api_.urlGet(u_, part, &text, 0) != CURLUE_OK || text == nullptr) {
      return {};
    }
    std::string out(text);
    api_.free(text);
    return out;
  }

private:
  const CurlApi& api_;
  CURLU* u_;
};

// The state of one request and its answer, shared with the library's callbacks.
struct Exchange {
  const CurlApi* api = nullptr;
  CURL* easy = nullptr;
  const HttpsClient::StatusHandler* onStatus = nullptr;
  std::string* body = nullptr;
  bool lastRequest = false;
  Clock::time_point start;
  std::chrono::milliseconds headerLimit{0};

  std::string statusLine;
  int status = 0;
  bool sawLocation = false;
  std::string location;
  bool headersDone = false;
  bool final = false;
  bool redirect = false;
  bool limitReached = false;
  size_t discarded = 0;
  // Why a callback ended the exchange, in place of the library's text.
  std::string cause;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (ex.headersDone) {
    return n; // trailers after a chunked body
  }
  if (line.starts_with("HTTP/")) {
    ex.statusLine = std::string(StatusText(line));
    ex.status = StatusCode(ex.statusLine);
    ex.sawLocation = false;
    ex.location.clear();
    return n;
  }
  if (trimmed(line).empty()) {
    if (ex.status >= 100 && ex.status < 200 && ex.status != 101) {
      return n; // an interim answer; the real one follows
    }
    ex.headersDone = true;
    if (IsRedirectStatus(ex.status) && !ex.location.empty()) {
      ex.redirect = true;
      if (ex.lastRequest) {
        ex.limitReached = true;
        return 0; // nothing more of this answer is wanted
      }
      return n;
    }
    ex.final = true;
    (*ex.onStatus)(ex.statusLine);
    return n;
  }
  size_t colon = line.find(':');
  if (colon != std::string_view::npos && !ex.sawLocation &&
      EqualsFolded(line.substr(0, colon), "location")) {
    ex.sawLocation = true;
    ex.location = std::string(trimmed(line.substr(colon + 1)));
  }
  return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  size_t n = size * count;
  if (ex.final) {
    ex.body->append(data, n);
  } else if (ex.redirect) {
    ex.discarded += n;
    if (ex.discarded > kRedirectBodyAllowance) {
      return 0;
    }
  }
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& ex = *static_cast<Exchange*>(user);
  if (ex.headersDone) {
    return 0;
  }
  // Microseconds from the start of the exchange until the request was sent; 0 until then.
  curl_off_t sentAfter = 0;
  if (ex.api->easyGetinfo(ex.easy, CURLINFO_PRETRANSFER_TIME_T, &sentAfter) != CURLE_OK ||
      sentAfter <= 0) {
    return 0;
  }
  auto waited = Clock::now() - ex.start - std::chrono::microseconds(sentAfter);
  if (waited > ex.headerLimit) {
    ex.cause = "timeout awaiting response headers";
    return 1;
  }
  return 0;
}

class CurlClient final : public HttpsClient {
public:
  explicit CurlClient(const ClientSettings& settings) : settings_(settings) {}
  GetOutcome get(const std::string& address, const StatusHandler& onStatus,
                 std::string& body) override;

private:
  ClientSettings settings_;
};

// Owns the library's handles for one GET.
class Session {
public:
  explicit Session(const CurlApi& api) : api_(api), easy_(api.easyInit()) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (easy_ != nullptr) {
      api_.easyCleanup(easy_);
    }
    if (headers_ != nullptr) {
      api_.slistFreeAll(headers_);
    }
  }

  CURL* easy() const { return easy_; }

  // The settings shared by every request of the GET; the first one the library refuses.
  Error configure(const ClientSettings& settings, Exchange* ex) {
    if (easy_ == nullptr) {
      return Error::msg("cannot start an HTTP session");
    }
    // An empty Accept entry removes the library's default Accept header.
    headers_ = api_.slistAppend(nullptr, "Accept:");
    const curl_version_info_data* info = api_.versionInfo(CURLVERSION_NOW);
    userAgent_ = std::string("curl/") + (info != nullptr ? info->version : LIBCURL_VERSION);
    long idleSeconds = static_cast<long>((settings.idleLimit.count() + 999) / 1000);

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
#if defined(_WIN32)
    set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    // A direct connection: proxy settings in the environment are not consulted.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOPROXY, "*");
    set(CURLOPT_ACCEPT_ENCODING, "gzip");
    set(CURLOPT_USERAGENT, userAgent_.c_str());
    set(CURLOPT_HTTPHEADER, headers_);
    set(CURLOPT_MAXAGE_CONN, idleSeconds);
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, ex);
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, ex);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    set(CURLOPT_XFERINFODATA, ex);
    if (headers_ == nullptr && failure_.ok()) {
      failure_ = Error::msg("out of memory");
    }
    Error first = failure_;
    // Libraries before 7.85 lack this option; their default protocols are checked by hand.
    (void)api_.easySetopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    return first;
  }

  // One request: the address (without fragment), the Referer (empty for none) and what is
  // left of the overall time.
  CURLcode perform(const std::string& address, const std::string& referer,
                   std::chrono::milliseconds remaining) {
    failure_ = Error();
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_REFERER, referer.empty() ? nullptr : referer.c_str());
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    if (failure_.failed()) {
      return CURLE_BAD_FUNCTION_ARGUMENT;
    }
    errorBuffer_[0] = '\0';
    return api_.easyPerform(easy_);
  }

  // The library's words for a failure: its detailed message, else its text for the code.
  std::string cause(CURLcode rc) const {
    std::string_view detail = trimmed(errorBuffer_);
    if (!detail.empty()) {
      return std::string(detail);
    }
    return api_.easyStrerror(rc);
  }

private:
  template <class V> void set(CURLoption option, V value) {
    CURLcode rc = api_.easySetopt(easy_, option, value);
    if (rc != CURLE_OK && failure_.ok()) {
      failure_ = Error::msg(api_.easyStrerror(rc));
    }
  }

  const CurlApi& api_;
  CURL* easy_;
  curl_slist* headers_ = nullptr;
  std::string userAgent_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  Error failure_;
};

// The address that a Location value names, relative to the current one.
Result<std::string> resolve(const CurlApi& api, const std::string& current,
                            const std::string& location) {
  if (Error bad = CheckEscapes(location)) {
    return bad;
  }
  Address next(api);
  if (Error bad = next.set(current)) {
    return bad;
  }
  if (Error bad = next.set(EncodeAddress(location))) {
    return bad;
  }
  std::string resolved = next.get(CURLUPART_URL);
  if (resolved.empty()) {
    return Error::msg("cannot resolve the address");
  }
  return resolved;
}

GetOutcome CurlClient::get(const std::string& address, const StatusHandler& onStatus,
                           std::string& body) {
  GetOutcome out;
  if (Error bad = CheckEscapes(address)) {
    out.request = ParseFailure(address, bad.message());
    return out;
  }
  std::string current = EncodeAddress(address);
  const Result<CurlApi>& loaded = curlApi();
  if (!loaded.ok()) {
    out.request = GetFailure(current, loaded.error().message());
    return out;
  }
  const CurlApi& api = loaded.value();
  {
    Address parsed(api);
    if (Error bad = parsed.set(current)) {
      out.request = ParseFailure(address, bad.message());
      return out;
    }
  }

  Exchange ex;
  Session session(api);
  if (Error bad = session.configure(settings_, &ex)) {
    out.request = GetFailure(current, bad.message());
    return out;
  }
  const Clock::time_point deadline = Clock::now() + settings_.overallLimit;
  std::string referer;
  for (int sent = 1;; ++sent) {
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) {
      out.request = GetFailure(current, "time limit reached before the request was sent");
      return out;
    }
    ex = Exchange();
    ex.api = &api;
    ex.easy = session.easy();
    ex.onStatus = &onStatus;
    ex.body = &body;
    ex.lastRequest = sent >= settings_.maxRequests;
    ex.headerLimit = settings_.headerLimit;
    ex.start = Clock::now();
    CURLcode rc = session.perform(std::string(WithoutFragment(current)), referer, remaining);

    if (ex.limitReached) {
      out.request = Error::msg("Get \"" + ex.location + "\": stopped after " +
                               std::to_string(settings_.maxRequests) + " redirects");
      return out;
    }
    std::string cause = ex.cause.empty() ? session.cause(rc) : ex.cause;
    // A redirect's body is of no use: once its headers are in, nothing that happens to the
    // body stops the redirect from being followed.
    bool complete = rc == CURLE_OK || ex.redirect;
    if (ex.final) {
      if (!complete) {
        out.read = Error::msg(cause);
      }
      return out;
    }
    if (!complete) {
      out.request = GetFailure(current, cause);
      return out;
    }
    if (!ex.redirect) {
      // The library can end an exchange without error when the connection closes within
      // the headers.
      out.request = GetFailure(current, "connection closed before the end of the headers");
      return out;
    }

    Result<std::string> next = resolve(api, current, ex.location);
    if (!next.ok()) {
      out.request = GetFailure(current, "failed to parse Location header \"" + ex.location +
                                            "\": " + next.error().message());
      return out;
    }
    Address target(api);
    (void)target.set(*next);
    std::string scheme = target.get(CURLUPART_SCHEME);
    if (!EqualsFolded(scheme, "http") && !EqualsFolded(scheme, "https")) {
      out.request = GetFailure(*next, "unsupported protocol scheme \"" + scheme + "\"");
      return out;
    }
    referer = RefererFor(current, *next);
    current = std::move(*next);
  }
}

} // namespace

std::unique_ptr<HttpsClient> MakeHttpsClient(const ClientSettings& settings) {
  return std::make_unique<CurlClient>(settings);
}

} // namespace wendmark::http
