/*
 * Checks how one value is pulled out of JSON text by a dotted path of keys, how the end of the
 * first object or array is found, how an array is split into its elements and how numbers are
 * spelled. The path queries run as tables through one shared helper; the other functions are
 * called directly. Expected results fix a lenient reading: text before the first bracket is
 * skipped, and broken or cut input gives an empty or partial result, not an error. Very large and
 * deeply nested inputs guard against recursion and repeated rescans.
 */
#include "driver/jsonPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace wendmark {
namespace {

// One row of a query table: the text searched, the path and the value text it must give.
struct QueryCase {
  const char* what;
  std::string json;
  // Keys joined by dots, compared after escapes in the JSON key are decoded. An empty path is one
  // empty key, so it finds the member in {"":"e"}.
  const char* path;
  // Empty for a missing member, a null and an empty string alike, so a row cannot tell these
  // apart.
  std::string expected;
};

// The trace names the row, since every failure is reported from the same line here.
void runCases(const std::vector<QueryCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JsonPathQuery(c.json, c.path), c.expected);
  }
}

// A string comes back decoded, an object or array as its raw text with spacing kept. A number of
// digits alone stays as written, so 007 and a 30-digit integer survive; one with a fraction or
// exponent is respelled, so 1e3 gives 1000 and 12.50 gives 12.5. A number that cannot be read or
// is out of range gives 0.
TEST(JsonPathQuery, ValueTextByKind) {
  runCases({
      {"string", R"({"a":"Leeds"})", "a", "Leeds"},
      {"empty string", R"({"a":""})", "a", ""},
      {"simple escapes", R"({"a":"q\" b\\ s\/ \b\f\n\r\t"})", "a", "q\" b\\ s/ \b\f\n\r\t"},
      {"\\u escapes", R"({"a":"\u00e9\u00C9\u0041\u20ac"})", "a",
       "\xC3\xA9\xC3\x89"
       "A\xE2\x82\xAC"},
      {"\\u0000", R"({"a":"x\u0000y"})", "a", std::string("x\0y", 3)},
      {"surrogate pair", R"({"a":"\ud83d\ude00"})", "a", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", R"({"a":"\ud83dx"})", "a", "\xEF\xBF\xBDx"},
      {"lone low surrogate", R"({"a":"\ude00"})", "a", "\xEF\xBF\xBD"},
      {"high surrogate then non-surrogate escape", R"({"a":"\ud83d\u0041"})", "a",
       "\xEF\xBF\xBD"
       "A"},
      {"two high surrogates", R"({"a":"\ud83d\ud83d\ude00"})", "a", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"UTF-8 passes through", "{\"a\":\"caf\xC3\xA9 \xFF\"}", "a", "caf\xC3\xA9 \xFF"},
      {"integer as written", R"({"a":42})", "a", "42"},
      {"leading zeros kept", R"({"a":007})", "a", "007"},
      {"negative integer", R"({"a":-12})", "a", "-12"},
      {"minus zero", R"({"a":-0})", "a", "-0"},
      {"huge integer as written", R"({"a":123456789012345678901234567890})", "a",
       "123456789012345678901234567890"},
      {"exponent", R"({"a":1e3})", "a", "1000"},
      {"trailing zero", R"({"a":12.50})", "a", "12.5"},
      {"fraction", R"({"a":0.10})", "a", "0.1"},
      {"small", R"({"a":1e-7})", "a", "0.0000001"},
      {"negative fraction", R"({"a":-2.5E+2})", "a", "-250"},
      {"whole float", R"({"a":3.0})", "a", "3"},
      {"big exponent", R"({"a":1.5e21})", "a", "1500000000000000000000"},
      {"shortest digits", R"({"a":0.30000000000000004})", "a", "0.30000000000000004"},
      {"unreadable number", R"({"a":1.2.3})", "a", "0"},
      {"lone minus", R"({"a":-})", "a", "0"},
      {"out of range", R"({"a":1e999})", "a", "0"},
      {"true", R"({"a":true})", "a", "true"},
      {"false", R"({"a": false })", "a", "false"},
      {"null", R"({"a":null})", "a", ""},
      {"unknown word", R"({"a":nope})", "a", ""},
      {"object raw", "{\"a\": {\"x\" : [1, \"}\"],\n\t\"y\":{}} , \"b\":1}", "a",
       "{\"x\" : [1, \"}\"],\n\t\"y\":{}}"},
      {"array raw", R"({"a":[1,[2,"]"],{"k":"v"}]})", "a", R"([1,[2,"]"],{"k":"v"}])"},
      {"missing", R"({"a":1})", "b", ""},
  });
}

// A match on an inner key is only provisional: if the rest of the path is not below it, the search
// goes on to later members. In {"O":{"X":1},"O":{"N":"second"}} the first O has no N, so the
// second supplies it. A match on the last key is final, so a null N gives empty text even when
// another N follows.
TEST(JsonPathQuery, PathsThroughObjects) {
  runCases({
      {"nested", R"({"O":{"G":{"L":{"T":"Leeds"}}}})", "O.G.L.T", "Leeds"},
      {"members in order, spaces", "{ \"x\" : 1 ,\n \"O\" :\t{ \"N\" : \"n\" } }", "O.N", "n"},
      {"rest missing in the first match: later member supplies it",
       R"({"O":{"X":1},"O":{"N":"second"}})", "O.N", "second"},
      {"inner match that is not an object is passed over",
       R"({"O":"text","O":[1],"O":3,"O":{"N":"obj"}})", "O.N", "obj"},
      {"deeper miss goes back to the outer members", R"({"O":{"G":{"L":{}},"G":{"L":{"T":"t2"}}}})",
       "O.G.L.T", "t2"},
      {"first match of the last key wins, even null", R"({"O":{"N":null,"N":"late"}})", "O.N", ""},
      {"first match of the last key wins", R"({"O":{"N":"one","N":"two"}})", "O.N", "one"},
      {"last key may name an object", R"({"O":{"N":{"a":1}}})", "O", R"({"N":{"a":1}})"},
      {"keys compare case-sensitively", R"({"o":{"N":"x"}})", "O.N", ""},
      {"escaped key is decoded", R"({"\u004F":{"N\u0061me":"x"}})", "O.Name", "x"},
      {"same key in a sibling is not the path", R"({"A":{"N":"x"},"N":"top"})", "N", "top"},
      {"member value skipped with brackets in strings", R"({"a":"{[","b":{"c":"]}"},"N":"ok"})",
       "N", "ok"},
      {"text before the JSON", "\xEF\xBB\xBFjunk: ok {\"N\":\"after\"}", "N", "after"},
      {"first bracket is an array", R"([{"N":"x"}])", "N", ""},
      {"HTML page", "<html><body>Not found</body></html>", "N", ""},
      {"HTML with a script object", "<html><script>var x = {\"N\": \"v\"};</script>", "N", "v"},
      {"empty text", "", "N", ""},
      {"empty key", R"({"":"e"})", "", "e"},
  });
}

// What was read before a cut is kept only when the cut falls inside the result itself; a cut or a
// syntax error on the way to it gives empty text. Surplus commas and unknown escapes are
// tolerated.
TEST(JsonPathQuery, MalformedAndTruncatedInput) {
  runCases({
      {"cut inside a key", R"({"O":{"Na)", "O.Name", ""},
      {"cut after a colon", R"({"N":)", "N", ""},
      {"cut inside the result string gives what is there", R"({"N":"Lee)", "N", "Lee"},
      {"cut inside a result object gives the rest", R"({"N":{"a":[1)", "N", R"({"a":[1)"},
      {"cut inside a skipped value", R"({"a":{"b":[1,2)", "N", ""},
      {"unquoted key", R"({N:"x"})", "N", ""},
      {"missing colon", R"({"N" "x"})", "N", ""},
      {"stray closing brackets", R"(}]{"N":"x"})", "N", "x"},
      {"value missing before comma", R"({"a":,"N":"x"})", "N", ""},
      {"unknown escape", R"({"N":"a\qb"})", "N", "aqb"},
      {"short \\u escape", R"({"N":"\u12"})", "N",
       "\xEF\xBF\xBD"
       "12"},
      {"raw control bytes kept", "{\"N\":\"a\tb\nc\"}", "N", "a\tb\nc"},
      {"backslash at the end", "{\"N\":\"a\\", "N", "a"},
      {"extra commas", R"({,"a":1,,"N":"x",})", "N", "x"},
  });
}

TEST(JsonPathQuery, HostileInputsAreLinear) {
  const auto start = std::chrono::steady_clock::now();

  // A million open brackets would exhaust the stack of a reader that calls itself once per level.
  const std::string deepArrays(1000000, '[');
  EXPECT_EQ(JsonPathQuery(deepArrays, "N"), "");
  EXPECT_EQ(JsonPathQuery("{\"a\":" + deepArrays, "N"), "");
  EXPECT_EQ(JsonPathQuery("{\"N\":" + deepArrays, "N"), deepArrays);

  std::string deepObjects;
  for (int i = 0; i < 200000; ++i) {
    deepObjects += "{\"O\":";
  }
  EXPECT_EQ(JsonPathQuery(deepObjects, "O.G.L.T"), "");
  std::string closed = deepObjects + "1" + std::string(200000, '}');
  EXPECT_EQ(JsonPathQuery(closed, "O.O.O.T"), "");
  // Each level opens with the five characters {"O": and closes with one brace. Two levels down,
  // the value starts at 10 and ends two braces early, hence a length of size - 12.
  EXPECT_EQ(JsonPathQuery(closed, "O.O"), closed.substr(10, closed.size() - 12));

  // Many members that match the inner keys but miss the last one.
  std::string repeated = "{";
  // Each of these members matches O.G.L and then lacks T, so the search must move on 100000 times
  // without starting over.
  for (int i = 0; i < 100000; ++i) {
    repeated += R"("O":{"G":{"L":{"X":1}}},)";
  }
  repeated += R"("O":{"G":{"L":{"T":"found"}}}})";
  EXPECT_EQ(JsonPathQuery(repeated, "O.G.L.T"), "found");

  // A long run of escapes in keys and strings.
  std::string escapes = "{\"";
  for (int i = 0; i < 200000; ++i) {
    escapes += "\\u0041";
  }
  // The million backslashes form 500000 escaped pairs, so the quotation mark after them still
  // closes the string and the result is half as long.
  escapes += "\":1,\"N\":\"" + std::string(1000000, '\\') + "\"}";
  EXPECT_EQ(JsonPathQuery(escapes, "N"), std::string(500000, '\\'));

  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Linear work takes well under a second; quadratic would take minutes. The bound leaves room
  // for a busy machine, a sanitiser or an emulator.
  EXPECT_LT(elapsed, std::chrono::seconds(60));
}

// From the first bracket, every string, object and array must close; before and after it
// anything goes.
TEST(JsonValueEnd, WhereTheValueCloses) {
  constexpr size_t none = std::string_view::npos;
  const struct {
    const char* what;
    std::string json;
    // Offset just past the closing bracket, counted in bytes: in the third row a 3-byte mark, a
    // blank, <x> and a blank take 8, and {} brings it to 10.
    size_t end;
  } cases[] = {
      {"object", R"({"a":1})", 7},
      {"array", "[1,[2]]", 7},
      {"text before and after", "\xEF\xBB\xBF <x> {} trailing { [ \"", 10},
      {"brackets and escaped quotes inside strings", R"({"a":"}]\"{","b":"\\"})", 22},
      {"lenient inside: bare words, missing commas", R"({"N": 007 true {"x" 1}})", 23},
      {"no bracket at all", "<html>busy</html>", none},
      {"empty", "", none},
      {"cut inside a string", R"({"PostCode":"LS1)", none},
      {"cut after an escape's reverse solidus", R"({"a":"x\)", none},
      {"cut inside a number", R"({"a":12)", none},
      {"cut inside a nested array", R"({"a":[1,{"b":2}])", none},
      {"an array closed by a brace", R"({"a":[1}})", none},
      {"an object closed by a bracket", R"([{"a":1]])", none},
      {"brackets inside a string that never ends", R"({"a":"}}}]]])", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JsonValueEnd(c.json), c.end);
    // Text without a bracket counts as complete although it has no end offset: nothing was opened,
    // so nothing is left to close.
    EXPECT_EQ(JsonValueComplete(c.json), c.end != none || c.json.find_first_of("{[") == none);
  }
  // Every proper prefix of a value that reaches its first bracket is incomplete.
  const std::string answer = R"( {"Organisation":{"Name":"A \"B\"","GeoLoc":{"Location":)"
                             R"({"AddrLn1":"[1]","PostCode":"LS1 1AA"}},"Date":[{"End":null}]}})";
  // Starts at 2 because the text opens with a blank: prefixes of 0 or 1 bytes hold no bracket yet
  // and would count as complete.
  for (size_t n = 2; n < answer.size(); ++n) {
    EXPECT_FALSE(JsonValueComplete(answer.substr(0, n))) << n;
  }
  EXPECT_TRUE(JsonValueComplete(answer));

  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  EXPECT_EQ(JsonValueEnd(deep), deep.size());
  // Dropping the last bracket leaves just the outermost array open, which is enough to make the
  // value incomplete.
  EXPECT_FALSE(JsonValueComplete(deep.substr(0, deep.size() - 1)));
}

// Elements keep their quotation marks and brackets, without the blanks around them, and commas
// inside strings or nested values do not split. Text whose first bracket opens an object has no
// elements.
TEST(JsonArrayElements, EachElementAsWritten) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(JsonArrayElements(R"( [{"a":1}, "s,]" ,[2,3],4,true])"),
            (V{R"({"a":1})", R"("s,]")", "[2,3]", "4", "true"}));
  EXPECT_EQ(JsonArrayElements("[]"), V{});
  EXPECT_EQ(JsonArrayElements(R"({"a":[1]})"), V{});
  EXPECT_EQ(JsonArrayElements(""), V{});
  // An element that is cut off is dropped, while the whole ones before it stay.
  EXPECT_EQ(JsonArrayElements(R"([1,{"cut":)"), V{"1"});
  // The colon is no value, so reading stops there and the 2 is not reached.
  EXPECT_EQ(JsonArrayElements("[1,:,2]"), V{"1"});
}

// Digits are the fewest that read back as the same double, written without an exponent. The
// extremes show the lengths this can reach: the largest double has 17 digits and 292 zeros, 309
// characters. The whole text must be a number, so 12abc gives 0, not 12, while the sign of a
// negative zero is kept.
TEST(JsonNumberText, ShortestFixedForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"0", "0"},
      {"-0.0", "-0"},
      {"1E2", "100"},
      {"123.456", "123.456"},
      {"1.", "1"},
      {"5e-324", "0." + std::string(323, '0') + "5"},
      {"1.7976931348623157e308", "17976931348623157" + std::string(292, '0')},
      {"12abc", "0"},
      {"1-", "0"},
      {"-inf", "0"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(JsonNumberText(in), out) << in;
  }
}

} // namespace
} // namespace wendmark
