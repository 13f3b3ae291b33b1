/*
 * Runs Fetch against a transport that plays back scripted answers, and so tests heads, bodies,
 * limits and redirects by the exact bytes received. A table row holds the answers and what must
 * come of them: status lines, body, two failure messages and the requests sent. The function run
 * passes a row to Fetch under small limits and compares all of these, so one request too many
 * shows up just as a wrong message does. Answers are used up in order, one for a request, so a row
 * lists them in the order of its redirect chain.
 */
#include "https/fetch.h"

#include "support/gzip.h"
#include "support/scriptedTransport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wendmark::http {
namespace {

using test::Gzip;
using testing::ScriptedAnswer;
using testing::ScriptedTransport;

// The closing slash matters: a relative Location such as "B" replaces what follows the last slash,
// so from kAddress it leads to kBase + "B".
const std::string kBase = "https://directory.example.org/ORD/2-0-0/organisations/";
// Must stay below kBase: objects at namespace scope in one file are initialised in the order they
// are written.
const std::string kAddress = kBase + "QVX";

// Gives the raw bytes of a head: status line, header lines and the blank line that ends it, so
// head("200 OK") is "HTTP/1.1 200 OK\r\n\r\n". Nothing is escaped or checked, which lets a case
// put control bytes into it.
std::string head(const std::string& status, const std::vector<std::string>& headers = {}) {
  std::string h = "HTTP/1.1 " + status + "\r\n";
  for (const std::string& line : headers) {
    h += line + "\r\n";
  }
  return h + "\r\n";
}

// Cuts a body into the chunks in which it arrives. The last one may be shorter, an empty text
// gives none, and n must not be 0 or the loop would not end.
std::vector<std::string> pieces(const std::string& s, size_t n) {
  std::vector<std::string> out;
  for (size_t at = 0; at < s.size(); at += n) {
    out.push_back(s.substr(at, n));
  }
  return out;
}

// The location goes in as given, relative or malformed. The answer has no body and its transfer
// ends without a failure.
ScriptedAnswer redirect(const std::string& status, const std::string& location) {
  return {head(status, {"Location: " + location}), {}, ""};
}

ScriptedAnswer ok(const std::string& body) { return {head("200 OK"), {body}, ""}; }

using Sent = std::vector<std::pair<std::string, std::string>>; // address, Referer

// Rows are filled by position, so a new field belongs at the end with a default, as address has;
// anywhere else it would shift the values of the existing rows.
struct Case {
  const char* what;
  // Head, body chunks and the failure that ends the transfer, empty if it ends well.
  std::vector<ScriptedAnswer> answers;
  // What the GET must come to.
  std::vector<std::string> statusLines;
  // What has reached the caller's body, also when reading fails later: a damaged or oversized
  // answer leaves the part before the failure here.
  std::string body;
  // Message of a failure before an answer was accepted. The rows that set it expect no status line
  // and no body.
  std::string request;
  // Message of a failure while the body was read, after the status line had been reported.
  std::string read;
  // Requests in the order sent. Empty means the address was refused before the transport was
  // asked.
  Sent sent;
  std::string address = kAddress;
};

// Small enough for short test data to exceed them. The messages name them in KiB: 4096 appears as
// "4 KiB" and 1024 as "1 KiB".
ClientSettings smallLimits() {
  ClientSettings s;
  s.maxBodyBytes = 4096;
  s.maxHeaderBytes = 1024;
  return s;
}

void run(const Case& c) {
  ScriptedTransport transport(c.answers);
  std::vector<std::string> statusLines;
  std::string body;
  // The status line comes through the callback and the body through the last argument, while the
  // result holds the two failures apart.
  GetOutcome got = Fetch(
      transport, smallLimits(), c.address,
      [&](std::string_view line) { statusLines.emplace_back(line); }, body);
  // A success has an empty message, so "" in a row means that no failure is allowed.
  EXPECT_EQ(got.request.message(), c.request) << c.what;
  EXPECT_EQ(got.read.message(), c.read) << c.what;
  EXPECT_EQ(statusLines, c.statusLines) << c.what;
  EXPECT_EQ(body, c.body) << c.what;
  Sent sent;
  // The transport notes the requests it was given, which shows both the address after escaping and
  // the Referer chosen for it.
  for (const Request& r : transport.requests) {
    sent.emplace_back(r.address, r.referer);
  }
  EXPECT_EQ(sent, c.sent) << c.what;
}

const std::string kText =
    "{\"Organisation\": {\"Name\": \"YSBYTY GWYNEDD\", \"Town\": \"BANGOR\"}}";

TEST(Fetch, Bodies) {
  const std::string packed = Gzip(kText);
  std::string badCheck = packed;
  // A gzip member ends in eight bytes, four of CRC and four of length, so the sixth byte from the
  // end lies in the CRC. The compressed data stays whole, which is why the full text still comes
  // out before the failure.
  badCheck[packed.size() - 6] ^= 0x55;
  std::string emptyMembers;
  // An empty member has at least 18 bytes of header and trailer, so 300 of them make at least 5400
  // compressed bytes and not one byte of text. A limit on the inflated text alone would let them
  // pass.
  for (int i = 0; i < 300; ++i) {
    emptyMembers += Gzip("");
  }
  const Sent once = {{kAddress, ""}};
  // The limit cuts exactly: of five chunks of 1000 bytes, four are kept whole and 96 bytes of the
  // fifth, which makes 4096. It holds for inflated text as well, where 1 MiB of zeros arrives as a
  // small body. An encoding other than gzip or identity fails without handing over any of its
  // bytes, while identity leaves even gzip data packed.
  const Case cases[] = {
      {"plain", {{head("200 OK"), {"{\"a\":", "1}"}, ""}}, {"200 OK"}, "{\"a\":1}", "", "", once},
      {"gzip in small pieces",
       {{head("200 OK", {"Content-Encoding: gzip"}), pieces(packed, 3), ""}},
       {"200 OK"},
       kText,
       "",
       "",
       once},
      {"x-gzip beside identity",
       {{head("200 OK", {"Content-Encoding: identity", "content-encoding: X-GZIP"}), {packed}, ""}},
       {"200 OK"},
       kText,
       "",
       "",
       once},
      {"identity alone",
       {{head("200 OK", {"Content-Encoding: identity"}), {packed}, ""}},
       {"200 OK"},
       packed,
       "",
       "",
       once},
      {"gzip cut off within its trailer",
       {{head("200 OK", {"Content-Encoding: gzip"}), {packed.substr(0, packed.size() - 4)}, ""}},
       {"200 OK"},
       kText,
       "",
       "gzip: damaged body: it ends before the end of the compressed data",
       once},
      {"gzip with a wrong check",
       {{head("200 OK", {"Content-Encoding: gzip"}), {badCheck}, ""}},
       {"200 OK"},
       kText,
       "",
       "gzip: damaged body: incorrect data check",
       once},
      {"encoding not asked for",
       {{head("200 OK", {"Content-Encoding: br"}), {"\x1b\x2a"}, ""}},
       {"200 OK"},
       "",
       "",
       "unsupported content encoding \"br\"",
       once},
      {"body over the limit",
       {{head("200 OK"), pieces(std::string(5000, 'x'), 1000), ""}},
       {"200 OK"},
       std::string(4096, 'x'),
       "",
       "the answer's body exceeds the limit of 4 KiB",
       once},
      {"gzip bomb",
       {{head("200 OK", {"Content-Encoding: gzip"}), {Gzip(std::string(1 << 20, '\0'))}, ""}},
       {"200 OK"},
       std::string(4096, '\0'),
       "",
       "the answer's body exceeds the limit of 4 KiB",
       once},
      {"compressed bytes over the limit",
       {{head("200 OK", {"Content-Encoding: gzip"}), pieces(emptyMembers, 100), ""}},
       {"200 OK"},
       "",
       "",
       "the answer's body exceeds the limit of 4 KiB",
       once},
      {"body breaks off",
       {{head("200 OK"), {"{\"Organisation\""}, "Recv failure: Connection reset by peer"}},
       {"200 OK"},
       "{\"Organisation\"",
       "",
       "Recv failure: Connection reset by peer",
       once},
      {"any status is an answer",
       {{head("404 Not Found"), {"{}"}, ""}},
       {"404 Not Found"},
       "{}",
       "",
       "",
       once},
  };
  for (const Case& c : cases) {
    run(c);
  }
}

TEST(Fetch, Heads) {
  const Sent once = {{kAddress, ""}};
  // Interim 1xx heads are skipped, so one status line is reported. Control bytes from the server
  // reach neither the callback nor a message raw; they are spelled out as \x1b. Addresses that
  // cannot be parsed or have another scheme fail with nothing sent, whereas a refused connection
  // still counts as a request. In the last row the blank is sent as %20 and the fragment is left
  // out.
  const Case cases[] = {
      {"interim answers",
       {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
             head("200 OK"),
         {"x"},
         ""}},
       {"200 OK"},
       "x",
       "",
       "",
       once},
      {"line ends of LF alone",
       {{"HTTP/1.1 200 OK\nA: b\n\n", {"x"}, ""}},
       {"200 OK"},
       "x",
       "",
       "",
       once},
      {"control bytes in the reason phrase",
       {{head("200 \x1b[2J\x1b]0;owned\x07OK\x9b"), {"x"}, ""}},
       {"200 \\x1b[2J\\x1b]0;owned\\x07OK\\x9b"},
       "x",
       "",
       "",
       once},
      {"headers over the limit",
       {{head("200 OK", {"X-Padding: " + std::string(1100, 'p')}), {"x"}, ""}},
       {},
       "",
       "Get \"" + kAddress + "\": the answer's headers exceed the limit of 1 KiB",
       "",
       once},
      {"malformed status line",
       {{"HTTP/1.1 2OO OK\r\n\r\n", {"x"}, ""}},
       {},
       "",
       "Get \"" + kAddress + "\": malformed HTTP status line \"HTTP/1.1 2OO OK\"",
       "",
       once},
      {"not HTTP at all",
       {{"SSH-2.0-OpenSSH\x1b\r\n\r\n", {}, ""}},
       {},
       "",
       "Get \"" + kAddress + "\": malformed HTTP status line \"SSH-2.0-OpenSSH\\x1b\"",
       "",
       once},
      {"no answer", {}, {}, "", "Get \"" + kAddress + "\": connection refused", "", once},
      {"closed within the head",
       {{"HTTP/1.1 200 OK\r\nContent-", {}, ""}},
       {},
       "",
       "Get \"" + kAddress + "\": connection closed before the end of the headers",
       "",
       once},
      {"address with a bad escape",
       {},
       {},
       "",
       "parse \"" + kBase + "A%zz\": invalid URL escape \"%zz\"",
       "",
       {},
       kBase + "A%zz"},
      {"address with a blank in its host",
       {},
       {},
       "",
       "parse \"https://directory example/x\": invalid character \" \" in host name",
       "",
       {},
       "https://directory example/x"},
      {"address of another scheme",
       {},
       {},
       "",
       "Get \"ftp://files.example.org/QVX\": unsupported protocol scheme \"ftp\"",
       "",
       {},
       "ftp://files.example.org/QVX"},
      {"blanks and fragment of the address",
       {ok("x")},
       {"200 OK"},
       "x",
       "",
       "",
       {{kBase + "A%20B?c=1", ""}},
       kBase + "A B?c=1#part"},
  };
  for (const Case& c : cases) {
    run(c);
  }
}

// Two lengths give two readings of one answer: refused before any of it is used, whatever the
// transport would have read. One length given again is one length.
TEST(Fetch, ConflictingLengths) {
  const Sent once = {{kAddress, ""}};
  // The address named is the one asked for; each refused row appends its own pair of lengths.
  const std::string refused = "Get \"" + kAddress + "\": the answer gives two different lengths: ";
  const struct {
    const char* what;
    std::vector<std::string> headers;
    // Names the first value and the one that differs from it: 1, 1 and 2 give "1 and 2".
    std::string conflict; // empty: accepted
  } cases[] = {
      {"two headers", {"Content-Length: 128", "Content-Length: 5"}, "Content-Length 128 and 5"},
      {"one header, two values", {"Content-Length: 128, 5"}, "Content-Length 128 and 5"},
      {"the same value twice", {"Content-Length: 1", "content-length: 1"}, ""},
      {"the same value listed", {"Content-Length: 1 ,1"}, ""},
      {"leading zeros", {"Content-Length: 1", "Content-Length: 001"}, ""},
      {"a third value differs",
       {"Content-Length: 1, 1", "Content-Length: 2"},
       "Content-Length 1 and 2"},
      // Empty elements of a list count for nothing.
      {"an empty element", {"Content-Length: 1, ,"}, ""},
  };
  for (const auto& c : cases) {
    // Starts as an answer of which nothing was used; the branches below add either the success or
    // the failure. The request itself is sent in both cases.
    Case expected{c.what, {{head("200 OK", c.headers), {"x"}, ""}}, {}, "", "", "", once};
    if (c.conflict.empty()) {
      expected.statusLines = {"200 OK"};
      expected.body = "x";
    } else {
      // No status line is expected here, so the lengths must be compared before the callback is
      // called.
      expected.request = refused + c.conflict;
    }
    run(expected);
  }
  // A redirect's lengths are its own: the final answer's single length is no conflict.
  run({"lengths of a redirect and of the final answer",
       {{head("302 Found", {"Location: B", "Content-Length: 0"}), {}, ""},
        {head("200 OK", {"Content-Length: 1"}), {"x"}, ""}},
       {"200 OK"},
       "x",
       "",
       "",
       {{kAddress, ""}, {kBase + "B", kAddress}}});
}

TEST(Fetch, Redirects) {
  // Ten redirects answer ten requests: kAddress and L1 to L9. The tenth answer's target is not
  // requested.
  std::vector<ScriptedAnswer> endless;
  for (int i = 1; i <= 10; ++i) {
    endless.push_back(redirect("302 Found", "L" + std::to_string(i)));
  }
  // The message quotes this Location as received, not resolved against the base, and with its
  // control byte spelled out.
  endless.back() = redirect("302 Found", "L\x1b[31m");
  Sent endlessSent = {{kAddress, ""}};
  for (int i = 1; i < 10; ++i) {
    // The Referer is the address before: L1 is reached from kAddress, L5 from L4.
    endlessSent.emplace_back(kBase + "L" + std::to_string(i),
                             i == 1 ? kAddress : kBase + "L" + std::to_string(i - 1));
  }

  // Of two Location headers the first counts. A fragment is neither sent nor passed on as Referer,
  // but a query is. A redirect status without a Location is a final answer. On a refused step from
  // https to http the second scripted answer stays unused, and the message names the target; a
  // Location that cannot be parsed is reported under the address that sent it. Bodies of redirects
  // are dropped, and one that breaks off does not stop the chain.
  const Case cases[] = {
      {"relative, absolute and with a fragment",
       {{head("301 Moved Permanently", {"Location: ../organisations/HOP1", "Location: /other"}),
         {"<html>moved</html>"},
         ""},
        redirect("302 Found", kBase + "HOP2"),
        redirect("307 Temporary Redirect", "HOP3?step=3#ignored"),
        redirect("308 Permanent Redirect", "/ORD/2-0-0/organisations/LAST"),
        ok("x")},
       {"200 OK"},
       "x",
       "",
       "",
       {{kAddress, ""},
        {kBase + "HOP1", kAddress},
        {kBase + "HOP2", kBase + "HOP1"},
        {kBase + "HOP3?step=3", kBase + "HOP2"},
        {kBase + "LAST", kBase + "HOP3?step=3"}}},
      {"redirect status without a Location",
       {{head("303 See Other But Nowhere"), {"x"}, ""}},
       {"303 See Other But Nowhere"},
       "x",
       "",
       "",
       {{kAddress, ""}}},
      {"to another https host",
       {redirect("302 Found", "https://mirror.example.org/QVX"), ok("x")},
       {"200 OK"},
       "x",
       "",
       "",
       {{kAddress, ""}, {"https://mirror.example.org/QVX", kAddress}}},
      {"to plain http",
       {redirect("302 Found", "http://directory.example.org/QVX"), ok("x")},
       {},
       "",
       "Get \"http://directory.example.org/QVX\": refused a redirect from https to plain http",
       "",
       {{kAddress, ""}}},
      {"to plain http, upper case",
       {redirect("301 Moved", "HTTP://directory.example.org/QVX"), ok("x")},
       {},
       "",
       "Get \"HTTP://directory.example.org/QVX\": refused a redirect from https to plain http",
       "",
       {{kAddress, ""}}},
      {"to another scheme",
       {redirect("301 Moved Permanently", "ftp://files.example.org/QVX")},
       {},
       "",
       "Get \"ftp://files.example.org/QVX\": unsupported protocol scheme \"ftp\"",
       "",
       {{kAddress, ""}}},
      {"Location with a bad escape",
       {redirect("302 Found", "a%zz")},
       {},
       "",
       "Get \"" + kAddress +
           "\": failed to parse Location header \"a%zz\": invalid URL escape \"%zz\"",
       "",
       {{kAddress, ""}}},
      {"Location with control bytes in its host",
       {redirect("302 Found", "https://h\x1b]0;owned\x07/")},
       {},
       "",
       "Get \"" + kAddress +
           "\": failed to parse Location header \"https://h\\x1b]0;owned\\x07/\": invalid "
           "character \"\\x1b\" in host name",
       "",
       {{kAddress, ""}}},
      {"tenth answer a redirect again",
       endless,
       {},
       "",
       "Get \"L\\x1b[31m\": stopped after 10 redirects",
       "",
       endlessSent},
      {"broken and long redirect bodies",
       {{head("302 Found", {"Location: B"}), {"<html>cut"}, "transfer closed"},
        {head("302 Found", {"Location: C"}), pieces(std::string(3000, 'r'), 1000), ""},
        ok("final")},
       {"200 OK"},
       "final",
       "",
       "",
       {{kAddress, ""}, {kBase + "B", kAddress}, {kBase + "C", kBase + "B"}}},
  };
  for (const Case& c : cases) {
    run(c);
  }
}

} // namespace
} // namespace wendmark::http
