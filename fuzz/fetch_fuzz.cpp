// The look-up's answer handling with whatever a server may send: status lines, headers,
// bodies plain or gzip (whole, cut off or damaged), redirects, in pieces of any size, through
// a transport without a network. Whatever comes, the GET ends in one answer or one failure
// text, with nothing on the terminal that could control it and within its limits. The body
// that the GET gives then meets the look-up's JSON completeness rule: its value closes at one
// place, a closing bracket, every shorter text is cut, and what follows changes no value.
//
// The input is text: the address on the first line (empty for the directory's), then one block
// per answer, each starting with a line "--- " and its options (gzip, cut=N to keep N bytes of
// the body as sent, flip=N to spoil byte N, chunk=N to deliver it in pieces of N bytes, fail
// for a connection that breaks after the body), then the head, an empty line and the body.
#include "driver/jsonPath.h"
#include "https/fetch.h"
#include "https/url.h"
#include "support/gzip.h"
#include "support/scriptedTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using wendmark::http::testing::ScriptedAnswer;

long option(std::string_view options, std::string_view name) {
  const size_t at = options.find(name);
  if (at == std::string_view::npos) {
    return -1;
  }
  return std::strtol(std::string(options.substr(at + name.size(), 8)).c_str(), nullptr, 10);
}

ScriptedAnswer answerFrom(std::string_view options, std::string_view text) {
  ScriptedAnswer a;
  const size_t blank = text.find("\n\n");
  if (blank == std::string_view::npos) {
    a.head = std::string(text); // cut off within the head
    return a;
  }
  a.head = std::string(text.substr(0, blank + 2));
  std::string body(text.substr(blank + 2));
  if (options.find("gzip") != std::string_view::npos) {
    body = wendmark::test::Gzip(body);
  }
  if (const long cut = option(options, "cut=");
      cut >= 0 && static_cast<size_t>(cut) < body.size()) {
    body.resize(static_cast<size_t>(cut));
  }
  if (const long flip = option(options, "flip="); flip >= 0 && !body.empty()) {
    body[static_cast<size_t>(flip) % body.size()] ^= 0x5a;
  }
  long chunk = option(options, "chunk=");
  if (chunk <= 0) {
    chunk = static_cast<long>(body.size()) + 1;
  }
  for (size_t at = 0; at < body.size(); at += static_cast<size_t>(chunk)) {
    a.body.push_back(body.substr(at, static_cast<size_t>(chunk)));
  }
  if (options.find("fail") != std::string_view::npos) {
    a.failure = "Recv failure: Connection reset by peer";
  }
  return a;
}

bool controls(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7f) {
      return true;
    }
  }
  return false;
}

bool sendable(std::string_view address) {
  for (char c : address) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7f || c == '#') {
      return false;
    }
  }
  return true;
}

// The completeness rule on one text; a fault ends the run.
void checkCompleteness(std::string_view text) {
  using wendmark::JsonValueComplete;
  using wendmark::JsonValueEnd;
  constexpr size_t none = std::string_view::npos;
  const size_t first = text.find_first_of("{[");
  const size_t end = JsonValueEnd(text);
  if (JsonValueComplete(text) != (first == none || end != none)) {
    __builtin_trap();
  }
  if (end == none) {
    return;
  }
  const std::string_view value = text.substr(0, end);
  const std::string_view cut = text.substr(0, end - 1);
  if (end <= first || (text[end - 1] != '}' && text[end - 1] != ']') ||
      JsonValueEnd(value) != end || JsonValueEnd(cut) != none || JsonValueComplete(cut)) {
    __builtin_trap();
  }
  for (const char* path : {"Organisation.Name", "Organisation.GeoLoc.Location.PostCode",
                           "Organisation.Status", "Organisation.Succs"}) {
    if (wendmark::JsonPathQuery(text, path) != wendmark::JsonPathQuery(value, path)) {
      __builtin_trap();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wendmark::http;
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  size_t lineEnd = in.find('\n');
  std::string address(in.substr(0, lineEnd));
  if (address.empty()) {
    address = "https://directory.example.org/ORD/2-0-0/organisations/QVX";
  }
  std::vector<ScriptedAnswer> answers;
  std::string_view rest = lineEnd == std::string_view::npos ? "" : in.substr(lineEnd + 1);
  while (rest.starts_with("--- ")) {
    const size_t optionsEnd = rest.find('\n');
    const std::string_view options = rest.substr(
        4, optionsEnd == std::string_view::npos ? std::string_view::npos : optionsEnd - 4);
    rest = optionsEnd == std::string_view::npos ? "" : rest.substr(optionsEnd + 1);
    const size_t next = rest.find("\n--- ");
    answers.push_back(answerFrom(options, rest.substr(0, next)));
    rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
  }

  ClientSettings settings;
  settings.maxBodyBytes = 64 << 10;
  settings.maxHeaderBytes = 4 << 10;
  testing::ScriptedTransport transport(answers);
  int statusCalls = 0;
  bool controlled = false;
  std::string body;
  GetOutcome got = Fetch(
      transport, settings, address,
      [&](std::string_view line) {
        ++statusCalls;
        controlled |= controls(line);
      },
      body);

  // One answer or one failure; a request failure before any status line and any body.
  const bool request = static_cast<bool>(got.request), read = static_cast<bool>(got.read);
  if ((request && read) || statusCalls > 1 || (request && (statusCalls != 0 || !body.empty())) ||
      (!request && statusCalls != 1)) {
    __builtin_trap();
  }
  if (controlled || controls(got.request.message()) || controls(got.read.message())) {
    __builtin_trap();
  }
  if (body.size() > settings.maxBodyBytes ||
      transport.requests.size() > static_cast<size_t>(settings.maxRequests)) {
    __builtin_trap();
  }
  // Every request goes out as a sendable address, and nothing follows https but https.
  bool https = false;
  for (const Request& r : transport.requests) {
    if (!sendable(r.address) || (https && EqualsFolded(SchemeOf(r.address), "http"))) {
      __builtin_trap();
    }
    https = https || EqualsFolded(SchemeOf(r.address), "https");
  }
  checkCompleteness(body);
  return 0;
}
