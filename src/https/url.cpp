/*
 * Helpers for web addresses and HTTP status lines: they check and add percent escapes, compare
 * text regardless of case, choose the referer for a following request and word failures. None of
 * them keeps state between calls. StatusText cuts a status line down to its code and reason, the
 * form whose leading digits StatusCode turns into a number. The string_view results point into the
 * caller's text, so that text must outlive them.
 */
#include "https/url.h"

#include <cctype>

namespace wendmark::http {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The percent sign is not among the cases, so escapes already in an address stay as they are
// instead of being escaped twice. The upper range takes in DEL and every byte of a multi-byte
// UTF-8 character.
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

// Where the authority ends: the first "/", "?" or "#" after "://", or 0 when the address has
// no scheme and authority of its own.
size_t authorityEnd(std::string_view address) {
  size_t sep = address.find("://");
  if (sep == std::string_view::npos) {
    return 0;
  }
  size_t end = address.find_first_of("/?#", sep + 3);
  return end == std::string_view::npos ? address.size() : end;
}

std::string_view scheme(std::string_view address) {
  size_t colon = address.find(':');
  return colon == std::string_view::npos ? std::string_view() : address.substr(0, colon);
}

} // namespace

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

pagrino::Error CheckEscapes(std::string_view address) {
  for (size_t i = 0; i < address.size(); ++i) {
    if (address[i] != '%') {
      continue;
    }
    // The length test comes first, so a cut-off escape such as "%4" at the end is refused without
    // reading past the text; substr then clips the quoted part to what is there.
    if (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2])) {
      std::string_view bad = address.substr(i, 3);
      return pagrino::Error::msg("invalid URL escape \"" + std::string(bad) + "\"");
    }
  }
  return {};
}

std::string EncodeAddress(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Scheme and authority are copied untouched; with no "://" this is 0 and the whole text is
  // encoded.
  size_t start = authorityEnd(address);
  std::string out(address.substr(0, start));
  out.reserve(address.size() + 16);
  for (size_t i = start; i < address.size(); ++i) {
    auto c = static_cast<unsigned char>(address[i]);
    if (mustEncode(c)) {
      // High half first: a space, 0x20, becomes "%20".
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
  // Going from https to http gives an empty referer, so the address of the secure page is not
  // passed over a plain connection.
  if (EqualsFolded(scheme(previous), "https") && EqualsFolded(scheme(next), "http")) {
    return {};
  }
  std::string_view prev = WithoutFragment(previous);
  size_t sep = prev.find("://");
  size_t end = authorityEnd(prev);
  if (sep != std::string_view::npos) {
    std::string_view authority = prev.substr(sep + 3, end - sep - 3);
    // User name and password must not reach the next server. With sep 4 and the authority "u:p@h",
    // at is 3 and the copy resumes at index 11, the "h".
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      return std::string(prev.substr(0, sep + 3)) + std::string(prev.substr(sep + 3 + at + 1));
    }
  }
  return std::string(prev);
}

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Reads just the first three characters: "404 Not Found" builds 4, 40, 404. Shorter text or a
// non-digit among them gives 0.
int StatusCode(std::string_view statusText) {
  if (statusText.size() < 3) {
    return 0;
  }
  int code = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(statusText[i]))) {
      return 0;
    }
    code = code * 10 + (statusText[i] - '0');
  }
  return code;
}

pagrino::Error GetFailure(std::string_view address, std::string_view cause) {
  return pagrino::Error::msg("Get \"" + std::string(address) + "\": " + std::string(cause));
}

pagrino::Error ParseFailure(std::string_view address, std::string_view cause) {
  return pagrino::Error::msg("parse \"" + std::string(address) + "\": " + std::string(cause));
}

std::string_view StatusText(std::string_view statusLine) {
  while (!statusLine.empty() && (statusLine.back() == '\n' || statusLine.back() == '\r')) {
    statusLine.remove_suffix(1);
  }
  size_t blank = statusLine.find(' ');
  // Without a blank there is no code to find, and the empty result makes StatusCode return 0.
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
