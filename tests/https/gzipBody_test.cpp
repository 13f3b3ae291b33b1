/*
 * Feeds gzip bodies to GzipBody in pieces of chosen sizes and checks the text and the failures
 * that come out. Text goes to a sink as it is inflated, so it may arrive before damage is found.
 * feed reports damage it can see, while finish, called once after the last piece, reports a body
 * that stopped too early.
 */
#include "https/gzipBody.h"

#include "support/gzip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendmark::http {
namespace {

using pagrino::Error;
using test::Gzip;

struct Inflated {
  std::string text;
  std::string fed;      // the first failure of feed
  std::string finished; // the failure of finish
};

// Stops feeding at the first failure but calls finish in any case. piece must not be 0, or the
// loop would not advance.
Inflated inflate(const std::string& body, size_t piece) {
  GzipBody g;
  Inflated r;
  // An empty Error tells feed to go on.
  auto sink = [&](std::string_view out) {
    r.text.append(out);
    return Error();
  };
  for (size_t at = 0; at < body.size() && r.fed.empty(); at += piece) {
    r.fed = g.feed(std::string_view(body).substr(at, piece), sink).message();
  }
  r.finished = g.finish().message();
  return r;
}

// The number makes the lines differ; the default 2000 lines come to 64890 bytes.
std::string organisation(int lines = 2000) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "{\"Name\": \"YSBYTY GWYNEDD " + std::to_string(i) + "\"},\n";
  }
  return text;
}

TEST(GzipBody, WholeInAnyPieces) {
  const std::string text = organisation();
  const std::string body = Gzip(text);
  // Pieces of one byte split header, data and trailer at each possible place.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{1000}, body.size()}) {
    Inflated r = inflate(body, piece);
    EXPECT_EQ(r.text, text) << piece;
    EXPECT_EQ(r.fed, "") << piece;
    EXPECT_EQ(r.finished, "") << piece;
  }
}

TEST(GzipBody, MembersOneAfterTheOther) {
  // The empty member in the middle must not end the body.
  Inflated r = inflate(Gzip("first ") + Gzip("") + Gzip("second"), 5);
  EXPECT_EQ(r.text, "first second");
  EXPECT_EQ(r.fed + r.finished, "");
}

TEST(GzipBody, EmptyBodyIsNoFailure) {
  Inflated r = inflate("", 1);
  EXPECT_EQ(r.text + r.fed + r.finished, "");
}

TEST(GzipBody, CutOffAnywhereFailsAtTheEnd) {
  const std::string text = organisation(300);
  const std::string body = Gzip(text);
  // Starts at 1 because a body of no bytes is accepted.
  for (size_t cut = 1; cut < body.size(); ++cut) {
    Inflated r = inflate(body.substr(0, cut), 4096);
    ASSERT_EQ(r.fed, "") << cut;
    ASSERT_EQ(r.finished, "gzip: damaged body: it ends before the end of the compressed data")
        << cut;
    // What came out before the cut must be the start of the real text.
    ASSERT_EQ(text.compare(0, r.text.size(), r.text), 0) << cut;
  }
}

TEST(GzipBody, Damage) {
  const std::string body = Gzip(organisation());
  struct Case {
    const char* what;
    std::string body;
    const char* want;
  };
  std::string badMagic = body;
  badMagic[1] = 'x';
  std::string badCheck = body;
  badCheck[body.size() - 6] ^= 0x55; // inside the CRC of the trailer
  std::string badLength = body;
  // Adds 65536 to the stored length of 64890. The CRC stays right, so the length check is what
  // fails.
  badLength[body.size() - 2] ^= 0x01; // inside the length of the trailer
  // Bytes after a member are read as the header of another, hence the header message for "<html>".
  const Case cases[] = {
      {"magic", badMagic, "gzip: damaged body: incorrect header check"},
      {"crc", badCheck, "gzip: damaged body: incorrect data check"},
      {"length", badLength, "gzip: damaged body: incorrect length check"},
      {"trailing bytes", body + "<html>", "gzip: damaged body: incorrect header check"},
      {"plain text", "{\"Organisation\": 1}", "gzip: damaged body: incorrect header check"},
  };
  for (const Case& c : cases) {
    Inflated r = inflate(c.body, 512);
    EXPECT_EQ(r.fed, c.want) << c.what;
  }
}

TEST(GzipBody, SinkFailureEndsTheFeed) {
  GzipBody g;
  int calls = 0;
  Error e = g.feed(Gzip(std::string(100000, 'a')), [&](std::string_view) {
    ++calls;
    return Error::msg("full");
  });
  EXPECT_EQ(e.message(), "full");
  // One feed could yield more output here, but the sink must not be called again once it has
  // failed.
  EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace wendmark::http
