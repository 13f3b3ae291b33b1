/*
 * Checks how a directory's JSON answer becomes an organisation's name, its address parts and one
 * joined address string. The escaping and joining helpers are tested alone first, then
 * Application::parseResponse runs on whole answers. It takes its input from the object's fields,
 * so the code, status line and response are set before the call, and the parsed fields, hasError
 * and the captured warnings are read after it. In the expected addresses a line break is a
 * backslash followed by the letter n, not a line feed, which is why ordinary literals here write
 * it with two backslashes.
 */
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
  // The row with a zero byte gives its length, 5, because a plain literal would end at that byte.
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

// Name, first line, town and post code keep their place when empty, so the line count drops or
// grows only with the second and third address lines.
TEST(JoinAddress, OneLineEachSecondAndThirdAddressLinesOnlyWhenGiven) {
  // Parts stand in the order name, three address lines, town, post code. The separator is added
  // after escaping; otherwise its own backslash would be doubled.
  const std::pair<PostalAddress, std::string> cases[] = {
      {{}, " \\n \\n \\n"},
      {{"N", "A", "", "", "T", "P"}, "N \\nA \\nT \\nP"},
      {{"N\"", "", "", "", "T\\", ""}, "N\\\" \\n \\nT\\\\ \\n"},
      {{"N", "A", "B", "", "T", "P"}, "N \\nA \\nB \\nT \\nP"},
      {{"N", "A", "", "C", "T", "P"}, "N \\nA \\nC \\nT \\nP"},
      {{"N", "A", "B", "C", "T", "P"}, "N \\nA \\nB \\nC \\nT \\nP"},
      // Escaped the same way as the others; the first line keeps its place when empty.
      {{"N", "", "5% \"B\"", "C\n", "", ""}, "N \\n \\n5%% \\\"B\\\" \\nC\\u000a \\n \\n"},
  };
  for (const auto& [parts, joined] : cases) {
    EXPECT_EQ(JoinAddress(parts), joined) << joined;
  }
  // Three separators of three characters each, a space, a backslash and an n, make 9. A real line
  // feed would give 6.
  EXPECT_EQ(JoinAddress({}).size(), 9u);
}

// Values from the directory are data: every "%" is doubled, so that the composer prints it
// instead of reading a placeholder; the JSON escapes come on top.
TEST(JoinAddress, PercentSignsPrintAsTheyStand) {
  EXPECT_EQ(EscapePlaceholders("100% Care"), "100%% Care");
  // A pair that is already doubled is doubled again, so "%%" becomes four signs and prints as two.
  EXPECT_EQ(EscapePlaceholders("%p %t %v %%"), "%%p %%t %%v %%%%");
  EXPECT_EQ(EscapePlaceholders("no sign"), "no sign");
  EXPECT_EQ(JoinAddress({"%p", "5%", "", "", "\"%\"", "%"}), "%%p \\n5%% \\n\\\"%%\\\" \\n%%");
  // What the composer makes of them again.
  for (const std::string text : {"100% Care", "%p %P %t %v", "%%p", "%%%", "50%", "%"}) {
    // The round trip must return the starting text: "%%p" is escaped to "%%%%p", and expanding
    // halves the signs to "%%p" again.
    EXPECT_EQ(*pagrino::ExpandPlaceholders(EscapePlaceholders(text), "%Y", {}, 1, 1), text);
  }
}

// One answer with the values expected from it. The separate parts are plain decoded text; address
// is the joined form with its percent signs doubled and JSON escapes added.
struct ResponseCase {
  const char* what;
  std::string response;
  std::string name, addrLn1, town, postCode;
  std::string address;
  // These two stand last and have defaults so that rows without such lines can leave them out.
  std::string addrLn2 = "", addrLn3 = "";
};

TEST(ParseResponse, TakesTheValuesAndJoinsThem) {
  const std::string full = R"({"Organisation":{"Name":"LEEDS TEACHING HOSPITALS NHS TRUST",
    "Date":[{"Type":"Operational","Start":"1998-04-01"}],
    "GeoLoc":{"Location":{"AddrLn1":"ST. JAMES'S UNIVERSITY HOSPITAL","AddrLn2":"BECKETT STREET",
      "Town":"LEEDS","PostCode":"LS9 7TF","Country":"ENGLAND"}},"Status":"Active"}})";
  // The rows also fix how odd JSON is read. Numbers and true become their text, null becomes
  // empty, and an object keeps its source text. Among repeated Name members the first counts even
  // when it is null, but an Organisation without a name lets a later one supply it. A leading
  // byte-order mark is skipped.
  const ResponseCase cases[] = {
      {"a directory answer", full, "LEEDS TEACHING HOSPITALS NHS TRUST",
       "ST. JAMES'S UNIVERSITY HOSPITAL", "LEEDS", "LS9 7TF",
       "LEEDS TEACHING HOSPITALS NHS TRUST \\nST. JAMES'S UNIVERSITY HOSPITAL \\nBECKETT STREET "
       "\\nLEEDS \\nLS9 7TF",
       "BECKETT STREET"},
      {"all three address lines; County and Country stay off",
       R"({"Organisation":{"Name":"NHS ENGLAND","GeoLoc":{"Location":{"AddrLn1":"C/O NHS ENGLAND",
         "AddrLn2":"1W09, 1ST FLOOR, QUARRY HOUSE","AddrLn3":"QUARRY HILL","Town":"LEEDS",
         "County":"WEST YORKSHIRE","PostCode":"LS2 7UA","Country":"ENGLAND"}},"Status":"Active"}})",
       "NHS ENGLAND", "C/O NHS ENGLAND", "LEEDS", "LS2 7UA",
       "NHS ENGLAND \\nC/O NHS ENGLAND \\n1W09, 1ST FLOOR, QUARRY HOUSE \\nQUARRY HILL \\nLEEDS "
       "\\nLS2 7UA",
       "1W09, 1ST FLOOR, QUARRY HOUSE", "QUARRY HILL"},
      {"empty and null second lines take no line",
       R"({"Organisation":{"Name":"N","GeoLoc":{"Location":{"AddrLn1":"A","AddrLn2":"",
         "AddrLn3":null,"Town":"T","PostCode":"P"}}}})",
       "N", "A", "T", "P", "N \\nA \\nT \\nP"},
      {"a third line without a second",
       R"({"Organisation":{"Name":"N","GeoLoc":{"Location":{"AddrLn3":"THE \"C\" 50%",
         "Town":"T"}}}})",
       "N", "", "T", "", "N \\n \\nTHE \\\"C\\\" 50%% \\nT \\n", "", "THE \"C\" 50%"},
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
    // Created inside the loop, so a row sees only its own warnings.
    test::WarningCapture warnings;
    Application app;
    app.odsCode = "QVX";
    app.odsStatusLine = "200 OK";
    app.odsResponse = c.response;
    // A value set beforehand shows that the parse replaces it, even when the answer is empty.
    app.AddressOverride = "replaced";
    app.parseResponse();
    EXPECT_EQ(app.Name, c.name);
    EXPECT_EQ(app.AddrLn1, c.addrLn1);
    EXPECT_EQ(app.AddrLn2, c.addrLn2);
    EXPECT_EQ(app.AddrLn3, c.addrLn3);
    EXPECT_EQ(app.Town, c.town);
    EXPECT_EQ(app.PostCode, c.postCode);
    EXPECT_EQ(app.AddressOverride, c.address);
    // Without a name there is no organisation to put on a sheet; the address parts may miss.
    EXPECT_EQ(app.hasError, c.name.empty());
    // Compares the whole captured text, so an extra warning fails too, and a row with a name must
    // produce none.
    EXPECT_EQ(test::Unstamped(warnings.text()),
              c.name.empty() ? "@ WARN: look-up QVX: the directory's answer 200 OK holds no "
                               "organisation name\n"
                             : "");
  }
}

// Answers that make no sheet although they hold a name: one warning, and the run's error set.
TEST(ParseResponse, NoSheetForAClosedOrganisationOrACutAnswer) {
  const std::string location =
      R"("GeoLoc":{"Location":{"AddrLn1":"A","Town":"LEEDS","PostCode":"LS1 1AA"}})";
  // Puts the given members between the name and the location and adds the commas around them, so
  // the argument must have no comma at either end and must not be empty.
  auto organisation = [&](const std::string& members) {
    return R"({"Organisation":{"Name":"OLD TRUST",)" + members + "," + location + "}}";
  };
  // Rows add the optional endings: first " on" with the end date, then the successors.
  const std::string closed = "look-up RJY: the organisation closed";
  const std::string cut = "look-up RJY: the directory's answer 200 OK ends before its JSON value "
                          "is complete";
  // A complete answer for an open organisation, which the rows below also shorten to make cut
  // ones.
  const std::string whole = organisation(R"("Status":"Active")");
  // Status alone decides whether an organisation is closed; an end date beside "Active" still
  // gives a sheet. The date shown is the Operational one, so 2001-03-31 appears and not the Legal
  // 2001-03-30. Successors keep their order, repeats are dropped (RR8, RXF, RR8 gives "RR8, RXF"),
  // and predecessors are left out. A bracket closed by the wrong kind counts as cut, while text
  // after the complete value is ignored.
  const struct {
    const char* what;
    std::string response;
    std::string warning; // empty: a sheet
  } cases[] = {
      {"open", whole, ""},
      {"text after the closing bracket is ignored", whole + "\n<!-- cut here { \"", ""},
      {"closed, with its end date and successor",
       organisation(R"("Date":[{"Type":"Legal","Start":"1991-04-01","End":"2001-03-30"},
         {"Type":"Operational","Start":"1991-04-01","End":"2001-03-31"}],"Status":"Inactive",
         "Succs":{"Succ":[{"Date":[{"Type":"Legal","Start":"2001-04-01"}],"Type":"Successor",
         "Target":{"OrgId":{"root":"2.16","assigningAuthorityName":"HSCIC","extension":"RRF"},
         "PrimaryRoleId":{"id":"RO197","uniqueRoleId":1}}}]})"),
       closed + " on 2001-03-31; its successors: RRF"},
      {"closed, several successors, predecessors left out",
       organisation(R"("Status":"Inactive","Succs":{"Succ":[
         {"Type":"Predecessor","Target":{"OrgId":{"extension":"OLD"}}},
         {"Type":"Successor","Target":{"OrgId":{"extension":"RR8"}}},
         {"Type":"Successor","Target":{"OrgId":{"extension":"RXF"}}},
         {"Type":"Successor","Target":{"OrgId":{"extension":"RR8"}}}]})"),
       closed + "; its successors: RR8, RXF"},
      {"closed, one successor written as an object",
       organisation(R"("Status":"Inactive","Date":[{"Type":"Operational","End":"2020-01-01"}],
         "Succs":{"Succ":{"Type":"Successor","Target":{"OrgId":{"extension":"X1"}}}})"),
       closed + " on 2020-01-01; its successors: X1"},
      {"closed, no date and no successors", organisation(R"("Status":"Inactive")"), closed},
      {"closed, only a predecessor and an operational date without end",
       organisation(R"("Date":[{"Type":"Operational","Start":"1990-01-01"}],"Status":"Inactive",
         "Succs":{"Succ":[{"Type":"Predecessor","Target":{"OrgId":{"extension":"P"}}}]})"),
       closed},
      {"control bytes from the answer are escaped",
       organisation(R"("Status":"Inactive","Date":[{"Type":"Operational","End":"2001\u001b[2J"}],
         "Succs":{"Succ":[{"Type":"Successor","Target":{"OrgId":{"extension":"R\u0007"}}}]})"),
       closed + " on 2001\\x1b[2J; its successors: R\\x07"},
      {"an end date alone does not close it",
       organisation(R"("Date":[{"Type":"Operational","End":"2099-01-01"}],"Status":"Active")"), ""},
      {"cut inside the post code", whole.substr(0, whole.find("LS1 1AA") + 3), cut},
      {"cut after a whole member", whole.substr(0, whole.find(",\"GeoLoc\"")), cut},
      {"cut before the last bracket", whole.substr(0, whole.size() - 1), cut},
      {"cut inside an escape", R"({"Organisation":{"Name":"A\)", cut},
      {"an array closed by a brace", R"({"Organisation":{"Name":"A","X":[1}}})", cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WarningCapture warnings;
    Application app;
    // The code and status line are quoted in the warnings, so they must match the texts built
    // above.
    app.odsCode = "RJY";
    app.odsStatusLine = "200 OK";
    app.odsResponse = c.response;
    app.parseResponse();
    // The error is set although these answers hold a name, unlike in the test before, where a name
    // was enough to keep it clear.
    EXPECT_EQ(app.hasError, !c.warning.empty());
    EXPECT_EQ(test::Unstamped(warnings.text()),
              c.warning.empty() ? "" : "@ WARN: " + c.warning + "\n");
  }
}

} // namespace
} // namespace wendmark
