/*
 * Checks the functions that work on addresses and status lines as plain text: resolving a
 * reference, refusing an address that cannot be sent, escaping, choosing a Referer and cutting the
 * version off a status line. The tests are tables of input and exact result. Together they fix the
 * rules a redirect relies on, where a Location is resolved against the address before it and the
 * Referer is derived from the two.
 */
#include "https/url.h"

#include <gtest/gtest.h>

#include <string>

namespace wendmark::http {
namespace {

// RFC 3986, section 5.4: every example of reference resolution against its base.
TEST(ResolveReference, RfcExamples) {
  const std::string base = "http://a/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* want;
  };
  // A relative path replaces what follows the base's last slash, and then the dot segments are
  // removed: "../g" gives /b/c/../g and so /b/g. Surplus ".." stops at the root. Dots in a query
  // or fragment are left alone. An empty reference keeps the base's query, while "?y" replaces it.
  // "http:g" has a scheme and so stays as it is, although the scheme equals the base's.
  const Case cases[] = {
      // Normal examples.
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // Abnormal examples.
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveReference(base, c.reference), c.want) << c.reference;
  }
}

TEST(ResolveReference, DirectoryAddresses) {
  // Must outlive the table, whose rows hold pointers into it.
  const std::string base = "https://directory.example.org/ORD/2-0-0/organisations/QVX";
  struct Case {
    const char* base;
    const char* reference;
    const char* want;
  };
  // An upper-case scheme also marks a full address, which is returned unchanged, letter case
  // included. The fragment is kept here; leaving it out of a request is not the resolver's work.
  const Case cases[] = {
      {base.c_str(), "../organisations/HOP1",
       "https://directory.example.org/ORD/2-0-0/organisations/HOP1"},
      {base.c_str(), "HOP3?step=3#ignored",
       "https://directory.example.org/ORD/2-0-0/organisations/HOP3?step=3#ignored"},
      {base.c_str(), "HTTPS://Mirror.example.org", "HTTPS://Mirror.example.org"},
      {base.c_str(), "//mirror.example.org/x?a=1", "https://mirror.example.org/x?a=1"},
      // A base without a path: the reference's path starts at the root.
      {"https://h", "x", "https://h/x"},
      {"https://h?q", "", "https://h?q"},
      // "://" inside a query is no authority.
      {base.c_str(), "next?u=https://other/y",
       "https://directory.example.org/ORD/2-0-0/organisations/next?u=https://other/y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveReference(c.base, c.reference), c.want) << c.base << " + " << c.reference;
  }
}

TEST(CheckAddress, WhatCannotBeSent) {
  struct Case {
    const char* address;
    const char* want; // empty: can be sent
  };
  // An empty port is accepted, but 65536 is past the highest port, and 0000000443 is refused
  // although its value would fit. A host is needed even where a port or user information is given.
  // Of a character of several bytes the message names the first byte. Bad bytes stand raw in these
  // messages, while the messages expected of Fetch show them spelled out.
  const Case cases[] = {
      {"https://directory.example.org/ORD/X?y=1#f", ""},
      {"https://user:pw@h.example:8443/", ""},
      {"https://[::1]:443/x", ""},
      {"https://h:/x", ""},
      {"https://h", ""},
      {"directory.example.org/ORD", "missing protocol scheme"},
      {"https:/ORD", "missing host"},
      {"https:///ORD", "missing host"},
      {"https://:443/", "missing host"},
      {"https://user@/x", "missing host"},
      {"https://h ost/x", "invalid character \" \" in host name"},
      {"https://us er@h/x", "invalid character \" \" in user information"},
      {"https://h\x1b/x", "invalid character \"\x1b\" in host name"},
      {"https://h\xc3\xa9/x", "invalid character \"\xc3\" in host name"},
      {"https://h:44x/", "invalid port \":44x\" after host"},
      {"https://h:65536/", "invalid port \":65536\" after host"},
      {"https://h:0000000443/", "invalid port \":0000000443\" after host"},
      {"https://[::1/", "missing \"]\" in host"},
      {"https://[::1]x/", "invalid character \"x\" after host"},
      {"https://[::g]/", "invalid character \"g\" in IPv6 address"},
  };
  for (const Case& c : cases) {
    pagrino::Error e = CheckAddress(c.address);
    EXPECT_EQ(e.message(), c.want) << c.address;
    // The Error must convert to true exactly when it has a message, since callers may test either.
    EXPECT_EQ(static_cast<bool>(e), *c.want != '\0') << c.address;
  }
}

TEST(EncodeAddress, OnlyPathQueryAndFragment) {
  struct Case {
    const char* in;
    const char* want;
  };
  // Bytes above ASCII are escaped one by one with upper-case digits, so \xc3\xa9 becomes %C3%A9. A
  // percent sign is left alone, even in "%zz", so an address already escaped is not escaped twice.
  // The "://" in a query starts no host, and the blank after it is escaped too.
  const Case cases[] = {
      {"https://h/ORD/a b", "https://h/ORD/a%20b"},
      {"https://h/x?y=\"1\"#<f>", "https://h/x?y=%221%22#%3Cf%3E"},
      {"https://h/caf\xc3\xa9\t", "https://h/caf%C3%A9%09"},
      {"https://h/%41?%zz", "https://h/%41?%zz"},
      {"rel ative/x?u=https://a b/", "rel%20ative/x?u=https://a%20b/"},
      {"//h/x y", "//h/x%20y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeAddress(c.in), c.want) << c.in;
  }
}

TEST(RefererFor, FragmentUserAndDowngrade) {
  struct Case {
    const char* previous;
    const char* next;
    const char* want;
  };
  // Fragment and user information are cut off, so a password does not reach the next server. Going
  // from https to http gives no Referer at all, whatever the letter case of the schemes; the way
  // from http to https keeps it.
  const Case cases[] = {
      {"https://h/a?q=1#frag", "https://h/b", "https://h/a?q=1"},
      {"https://user:pw@h/a", "https://other/b", "https://h/a"},
      {"https://h/a", "http://h/b", ""},
      {"HTTPS://h/a", "Http://h/b", ""},
      {"http://h/a", "https://h/b", "http://h/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefererFor(c.previous, c.next), c.want) << c.previous << " -> " << c.next;
  }
}

TEST(StatusText, AfterTheVersion) {
  EXPECT_EQ(StatusText("HTTP/1.1 404 Not Found\r\n"), "404 Not Found");
  // Blanks before the code are skipped, but those inside the text and at its end stay; just the
  // line end is removed.
  EXPECT_EQ(StatusText("HTTP/1.1   599 Whatever  You Say \r\n"), "599 Whatever  You Say ");
  // A line with no blank after the version has no status, which gives an empty text rather than a
  // failure.
  EXPECT_EQ(StatusText("HTTP/1.1"), "");
}

} // namespace
} // namespace wendmark::http
