#pragma once

#include "base/error.h"

#include <cstddef>
#include <string>
#include <string_view>

// Address handling that the HTTPS client does itself rather than leave to the library, so
// that what is sent and what a failure text quotes do not depend on the library's version.
namespace wendmark::http {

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

// A redirect's own body is read and dropped up to this size so that the connection can be
// used again; a longer one ends that exchange instead.
constexpr size_t kRedirectBodyAllowance = 2048;

// 301, 302, 303, 307 and 308.
bool IsRedirectStatus(int status);

// The status code at the start of a status text ("404 Not Found" gives 404); 0 when it does
// not start with three digits.
int StatusCode(std::string_view statusText);

// The failure of a request that got no answer: `Get "<address>": <cause>`.
pagrino::Error GetFailure(std::string_view address, std::string_view cause);
// The failure for an address that cannot be read: `parse "<address>": <cause>`.
pagrino::Error ParseFailure(std::string_view address, std::string_view cause);

// The status text of a status line as the server sent it: everything after the protocol
// version and its blanks, without the line end ("HTTP/1.1 404 Not Found\r\n" gives
// "404 Not Found").
std::string_view StatusText(std::string_view statusLine);

// ASCII case-insensitive equality, as schemes and header names compare.
bool EqualsFolded(std::string_view a, std::string_view b);

} // namespace wendmark::http
