#include "https/url.h"

#include <cctype>

namespace wendmark::http {
namespace {

using pagrino::Error;

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool mustEncode(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) {
    return true;
  }
  switch (c) {
  case '"':
  case '<':
  case '>':
  case '\\':
  case '^':
  case '`':
  case '{':
  case '|':
  case '}':
    return true;
  default:
    return false;
  }
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) {
    return false;
  }
  for (char c : s) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

// Unreserved and sub-delimiter characters, and the percent sign of an escape.
bool hostNameChar(char c) {
  if (isAlpha(c) || isDigit(c)) {
    return true;
  }
  switch (c) {
  case '-':
  case '.':
  case '_':
  case '~':
  case '!':
  case '$':
  case '&':
  case '\'':
  case '(':
  case ')':
  case '*':
  case '+':
  case ',':
  case ';':
  case '=':
  case '%':
    return true;
  default:
    return false;
  }
}

std::string recompose(const AddressParts& p) {
  std::string out;
  if (p.scheme) {
    out.append(*p.scheme).append(":");
  }
  if (p.authority) {
    out.append("//").append(*p.authority);
  }
  out.append(p.path);
  if (p.query) {
    out.append("?").append(*p.query);
  }
  if (p.fragment) {
    out.append("#").append(*p.fragment);
  }
  return out;
}

// The base's path up to its last "/", followed by the reference's path.
std::string merge(const AddressParts& base, std::string_view path) {
  if (base.authority && base.path.empty()) {
    return "/" + std::string(path);
  }
  const size_t slash = base.path.rfind('/');
  if (slash == std::string_view::npos) {
    return std::string(path);
  }
  return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

void dropLastSegment(std::string& out) {
  const size_t slash = out.rfind('/');
  out.erase(slash == std::string::npos ? 0 : slash);
}

Error checkPort(std::string_view port) {
  if (port.size() > 5) {
    return Error::msg("invalid port \":" + std::string(port) + "\" after host");
  }
  long value = 0;
  for (char c : port) {
    if (!isDigit(c)) {
      return Error::msg("invalid port \":" + std::string(port) + "\" after host");
    }
    value = value * 10 + (c - '0');
  }
  if (value > 65535) {
    return Error::msg("invalid port \":" + std::string(port) + "\" after host");
  }
  return {};
}

} // namespace

AddressParts SplitAddress(std::string_view a) {
  AddressParts p;
  const size_t colon = a.find_first_of(":/?#");
  if (colon != std::string_view::npos && a[colon] == ':' && validScheme(a.substr(0, colon))) {
    p.scheme = a.substr(0, colon);
    a.remove_prefix(colon + 1);
  }
  if (a.starts_with("//")) {
    size_t end = a.find_first_of("/?#", 2);
    if (end == std::string_view::npos) {
      end = a.size();
    }
    p.authority = a.substr(2, end - 2);
    a.remove_prefix(end);
  }
  const size_t hash = a.find('#');
  if (hash != std::string_view::npos) {
    p.fragment = a.substr(hash + 1);
    a = a.substr(0, hash);
  }
  const size_t question = a.find('?');
  if (question != std::string_view::npos) {
    p.query = a.substr(question + 1);
    a = a.substr(0, question);
  }
  p.path = a;
  return p;
}

std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      dropLastSegment(out);
    } else if (in == "/..") {
      in = "/";
      dropLastSegment(out);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const size_t end = in.find('/', 1);
      const size_t n = end == std::string_view::npos ? in.size() : end;
      out.append(in.substr(0, n));
      in.remove_prefix(n);
    }
  }
  return out;
}

std::string ResolveReference(std::string_view base, std::string_view reference) {
  const AddressParts b = SplitAddress(base);
  const AddressParts r = SplitAddress(reference);
  AddressParts t;
  std::string path; // t.path points here
  if (r.scheme) {
    t.scheme = r.scheme;
    t.authority = r.authority;
    path = RemoveDotSegments(r.path);
    t.query = r.query;
  } else {
    if (r.authority) {
      t.authority = r.authority;
      path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        path = std::string(b.path);
        t.query = r.query ? r.query : b.query;
      } else {
        path = RemoveDotSegments(r.path.starts_with("/") ? std::string(r.path) : merge(b, r.path));
        t.query = r.query;
      }
      t.authority = b.authority;
    }
    t.scheme = b.scheme;
  }
  t.fragment = r.fragment;
  t.path = path;
  return recompose(t);
}

Error CheckAddress(std::string_view address) {
  const AddressParts p = SplitAddress(address);
  if (!p.scheme) {
    return Error::msg("missing protocol scheme");
  }
  if (!p.authority) {
    return Error::msg("missing host");
  }
  std::string_view hostPort = *p.authority;
  const size_t at = hostPort.rfind('@');
  if (at != std::string_view::npos) {
    for (char c : hostPort.substr(0, at)) {
      if (!hostNameChar(c) && c != ':') {
        return Error::msg("invalid character \"" + std::string(1, c) + "\" in user information");
      }
    }
    hostPort.remove_prefix(at + 1);
  }
  std::string_view host = hostPort;
  std::string_view port;
  bool hasPort = false;
  if (hostPort.starts_with("[")) {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos) {
      return Error::msg("missing \"]\" in host");
    }
    host = hostPort.substr(1, close - 1);
    const std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') {
      return Error::msg("invalid character \"" + std::string(rest.substr(0, 1)) + "\" after host");
    }
    hasPort = !rest.empty();
    port = hasPort ? rest.substr(1) : rest;
    for (char c : host) {
      if (!isHex(c) && c != ':' && c != '.') {
        return Error::msg("invalid character \"" + std::string(1, c) + "\" in IPv6 address");
      }
    }
  } else {
    const size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos) {
      host = hostPort.substr(0, colon);
      port = hostPort.substr(colon + 1);
      hasPort = true;
    }
    for (char c : host) {
      if (!hostNameChar(c)) {
        return Error::msg("invalid character \"" + std::string(1, c) + "\" in host name");
      }
    }
  }
  if (host.empty()) {
    return Error::msg("missing host");
  }
  return hasPort ? checkPort(port) : Error();
}

std::string_view SchemeOf(std::string_view address) {
  return SplitAddress(address).scheme.value_or(std::string_view());
}

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

Error CheckEscapes(std::string_view address) {
  for (size_t i = 0; i < address.size(); ++i) {
    if (address[i] != '%') {
      continue;
    }
    if (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2])) {
      std::string_view bad = address.substr(i, 3);
      return Error::msg("invalid URL escape \"" + std::string(bad) + "\"");
    }
  }
  return {};
}

std::string EncodeAddress(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const AddressParts p = SplitAddress(address);
  size_t start = 0;
  if (p.scheme) {
    start += p.scheme->size() + 1;
  }
  if (p.authority) {
    start += p.authority->size() + 2;
  }
  std::string out(address.substr(0, start));
  out.reserve(address.size() + 16);
  for (size_t i = start; i < address.size(); ++i) {
    auto c = static_cast<unsigned char>(address[i]);
    if (mustEncode(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string_view WithoutFragment(std::string_view address) {
  return address.substr(0, address.find('#'));
}

std::string RefererFor(std::string_view previous, std::string_view next) {
  if (EqualsFolded(SchemeOf(previous), "https") && EqualsFolded(SchemeOf(next), "http")) {
    return {};
  }
  AddressParts p = SplitAddress(previous);
  p.fragment.reset();
  if (p.authority) {
    const size_t at = p.authority->rfind('@');
    if (at != std::string_view::npos) {
      p.authority = p.authority->substr(at + 1);
    }
  }
  return recompose(p);
}

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view StatusText(std::string_view statusLine) {
  while (!statusLine.empty() && (statusLine.back() == '\n' || statusLine.back() == '\r')) {
    statusLine.remove_suffix(1);
  }
  size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) {
    return {};
  }
  statusLine.remove_prefix(blank);
  while (!statusLine.empty() && statusLine.front() == ' ') {
    statusLine.remove_prefix(1);
  }
  return statusLine;
}

} // namespace wendmark::http
