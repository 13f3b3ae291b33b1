#pragma once

#include "base/error.h"

#include <optional>
#include <string>
#include <string_view>

// Address handling that the HTTPS client does itself rather than leave to the library, so
// that what is sent, where a redirect leads and what a failure text quotes do not depend on
// the library or its version.
namespace wendmark::http {

// The five components of an address or a relative reference (RFC 3986, section 3). A
// component that is absent differs from one that is present but empty ("http://a/b?" has an
// empty query).
struct AddressParts {
  std::optional<std::string_view> scheme;    // without its ":"
  std::optional<std::string_view> authority; // without its "//"
  std::string_view path;
  std::optional<std::string_view> query;    // without its "?"
  std::optional<std::string_view> fragment; // without its "#"
};

AddressParts SplitAddress(std::string_view address);

// The address that `reference` names when it is read relative to `base` (RFC 3986, section
// 5.2, the strict form: a reference with a scheme of its own is absolute).
std::string ResolveReference(std::string_view base, std::string_view reference);

// The path with its "." and ".." segments taken out (RFC 3986, section 5.2.4).
std::string RemoveDotSegments(std::string_view path);

// Fails for an address that the client cannot send: no scheme, no host, a host name with a
// character that cannot stand there, a port that is no number up to 65535. Whether the
// scheme is one the client speaks is asked separately.
pagrino::Error CheckAddress(std::string_view address);

// The scheme, empty when there is none.
std::string_view SchemeOf(std::string_view address);

// Fails with `invalid URL escape "%zz"` for a percent sign that is not followed by two
// hexadecimal digits.
pagrino::Error CheckEscapes(std::string_view address);

// Percent-encodes the bytes that cannot stand in an address (blank, control bytes, non-ASCII,
// and " < > \ ^ ` { | }) after the scheme and authority. Everything else, "?" and "#"
// included, keeps its meaning.
std::string EncodeAddress(std::string_view address);

// The address without its fragment, which is never sent.
std::string_view WithoutFragment(std::string_view address);

// The Referer for a redirected request: the previous address without fragment and user
// information; empty when the previous one was https and the next one is plain http.
std::string RefererFor(std::string_view previous, std::string_view next);

// 301, 302, 303, 307 and 308.
bool IsRedirectStatus(int status);

// The status text of a status line as the server sent it: everything after the protocol
// version and its blanks, without the line end ("HTTP/1.1 404 Not Found\r\n" gives
// "404 Not Found").
std::string_view StatusText(std::string_view statusLine);

// ASCII case-insensitive equality, as schemes and header names compare.
bool EqualsFolded(std::string_view a, std::string_view b);

} // namespace wendmark::http
