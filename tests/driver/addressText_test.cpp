#include "composer/layout/placeholders.h"
#include "driver/addressText.h"
#include "driver/application.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace wendmark {
namespace {

TEST(EscapeJSONString, EscapesQuotesReverseSolidiAndControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\temp", "C:\\\\temp"},
      {"a\nb", "a\\u000ab"},
      {std::string("\0\x01\x1f\t\r", 5), "\\u0000\\u0001\\u001f\\u0009\\u000d"},
      {"\x7f / %d \xC3\xA9 \xFF", "\x7f / %d \xC3\xA9 \xFF"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(EscapeJSONString(in), out) << in;
  }
}

TEST(JoinAddress, AlwaysThreeSeparators) {
  EXPECT_EQ(JoinAddress("", "", "", ""), " \\n \\n \\n");
  EXPECT_EQ(JoinAddress("", "", "", "").size(), 9u);
  EXPECT_EQ(JoinAddress("N", "A", "T", "P"), "N \\nA \\nT \\nP");
  EXPECT_EQ(JoinAddress("N\"", "", "T\\", ""), "N\\\" \\n \\nT\\\\ \\n");
}

// Values from the directory are data: every "%" is doubled, so that the composer prints it
// instead of reading a placeholder; the JSON escapes come on top.
TEST(JoinAddress, PercentSignsPrintAsTheyStand) {
  EXPECT_EQ(EscapePlaceholders("100% Care"), "100%% Care");
  EXPECT_EQ(EscapePlaceholders("%p %t %v %%"), "%%p %%t %%v %%%%");
  EXPECT_EQ(EscapePlaceholders("no sign"), "no sign");
  EXPECT_EQ(JoinAddress("%p", "5%", "\"%\"", "%"), "%%p \\n5%% \\n\\\"%%\\\" \\n%%");
  // What the composer makes of them again.
  for (const std::string text : {"100% Care", "%p %P %t %v", "%%p", "%%%", "50%", "%"}) {
    EXPECT_EQ(*pagrino::ExpandPlaceholders(EscapePlaceholders(text), "%Y", {}, 1, 1), text);
  }
}

struct ResponseCase {
  const char* what;
  std::string response;
  std::string name, addrLn1, town, postCode;
  std::string address;
};

TEST(ParseResponse, TakesFourValuesAndJoinsThem) {
  const std::string full = R"({"Organisation":{"Name":"LEEDS TEACHING HOSPITALS NHS TRUST",
    "Date":[{"Type":"Operational","Start":"1998-04-01"}],
    "GeoLoc":{"Location":{"AddrLn1":"ST. JAMES'S UNIVERSITY HOSPITAL","AddrLn2":"BECKETT STREET",
      "Town":"LEEDS","PostCode":"LS9 7TF","Country":"ENGLAND"}},"Status":"Active"}})";
  const ResponseCase cases[] = {
      {"a directory answer", full, "LEEDS TEACHING HOSPITALS NHS TRUST",
       "ST. JAMES'S UNIVERSITY HOSPITAL", "LEEDS", "LS9 7TF",
       "LEEDS TEACHING HOSPITALS NHS TRUST \\nST. JAMES'S UNIVERSITY HOSPITAL \\nLEEDS \\nLS9 7TF"},
      {"empty answer", "", "", "", "", "", " \\n \\n \\n"},
      {"no location", R"({"Organisation":{"Name":"X"}})", "X", "", "", "", "X \\n \\n \\n"},
      {"quote and reverse solidus", R"({"Organisation":{"Name":"A \"B\" C\\D"}})", "A \"B\" C\\D",
       "", "", "", "A \\\"B\\\" C\\\\D \\n \\n \\n"},
      {"escaped line feed in the name", R"({"Organisation":{"Name":"A\nB"}})", "A\nB", "", "", "",
       "A\\u000aB \\n \\n \\n"},
      {"integer, true, null",
       R"({"Organisation":{"Name":123,"GeoLoc":{"Location":{"AddrLn1":true,"Town":null}}}})", "123",
       "true", "", "", "123 \\ntrue \\n \\n"},
      {"object value", R"({"Organisation":{"Name":{"a": "b"}}})", R"({"a": "b"})", "", "", "",
       R"({\"a\": \"b\"} \n \n \n)"},
      {"second Organisation supplies the name",
       R"({"Organisation":{"Other":1},"Organisation":{"Name":"Second"}})", "Second", "", "", "",
       "Second \\n \\n \\n"},
      {"first Name wins even when null", R"({"Organisation":{"Name":null,"Name":"Later"}})", "", "",
       "", "", " \\n \\n \\n"},
      {"byte-order mark before the JSON", "\xEF\xBB\xBF{\"Organisation\":{\"Name\":\"B\"}}", "B",
       "", "", "", "B \\n \\n \\n"},
      {"percent sign doubled", R"({"Organisation":{"Name":"100% Care"}})", "100% Care", "", "", "",
       "100%% Care \\n \\n \\n"},
      {"HTML error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", "", "", "", "",
       " \\n \\n \\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WarningCapture warnings;
    Application app;
    app.odsCode = "QVX";
    app.odsStatusLine = "200 OK";
    app.odsResponse = c.response;
    app.AddressOverride = "replaced";
    app.parseResponse();
    EXPECT_EQ(app.Name, c.name);
    EXPECT_EQ(app.AddrLn1, c.addrLn1);
    EXPECT_EQ(app.Town, c.town);
    EXPECT_EQ(app.PostCode, c.postCode);
    EXPECT_EQ(app.AddressOverride, c.address);
    // Without a name there is no organisation to put on a sheet; the address parts may miss.
    EXPECT_EQ(app.hasError, c.name.empty());
    EXPECT_EQ(test::Unstamped(warnings.text()),
              c.name.empty() ? "@ WARN: look-up QVX: the directory's answer 200 OK holds no "
                               "organisation name\n"
                             : "");
  }
}

} // namespace
} // namespace wendmark
