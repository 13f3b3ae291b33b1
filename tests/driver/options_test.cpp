/*
 * Pins how OptionSet reads a command line and words its usage text. Options are declared first
 * with addString, which ties a name, a usage text and a default to a caller's string; parse then
 * writes values into those strings and returns an outcome with a message. The table test runs
 * every case through a new Parsed, so no value carries over from one case to the next. The other
 * tests call usage, or parse with an option named help.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendmark {
namespace {

using Outcome = OptionSet::Outcome;

// One command line and all that must come of it. The last two members hold the option values
// expected afterwards, in failing cases too, so a case also shows what was stored before the
// reading stopped.
struct ParseCase {
  const char* what;
  std::vector<std::string> args;
  Outcome outcome;
  std::string message;
  std::string ods;
  std::string address;
};

// Declares the two options on its own strings and parses at once. The OptionSet writes through the
// addresses of ods and address, so a copy of this object would hold options still tied to the
// strings of the source object.
class Parsed {
public:
  explicit Parsed(const std::vector<std::string>& args) : options_("wendmark") {
    options_.addString("ods", "ODS CODE", "QVX", &ods);
    options_.addString("address", "ADDRESS OVERRIDE", "", &address);
    // Both options must be declared before this call, or their names would be reported as not
    // defined.
    result = options_.parse(args);
  }
  std::string ods;
  std::string address;
  OptionSet::ParseResult result;

private:
  OptionSet options_;
};

TEST(OptionSet, ParsesByTheCommandLineRules) {
  // Reading runs from left to right and stops at the first non-option, at -- or at a fault; what
  // was read before stays. So -ods A --address ends in an error with ods at A, while in -ods --
  // the two hyphens are taken as the value.
  const ParseCase cases[] = {
      {"no arguments keep the defaults", {}, Outcome::Ok, "", "QVX", ""},
      {"value as next argument", {"-ods", "abc"}, Outcome::Ok, "", "abc", ""},
      {"value joined by =", {"-ods=abc"}, Outcome::Ok, "", "abc", ""},
      {"two hyphens", {"--ods", "abc", "--address=X"}, Outcome::Ok, "", "abc", "X"},
      {"last value wins", {"-ods", "A", "-ods", "B"}, Outcome::Ok, "", "B", ""},
      {"value after the first =", {"-address=A=B"}, Outcome::Ok, "", "QVX", "A=B"},
      {"empty joined value", {"-ods="}, Outcome::Ok, "", "", ""},
      {"empty next value", {"-address", ""}, Outcome::Ok, "", "QVX", ""},
      {"next argument taken even with a hyphen",
       {"-ods", "-address"},
       Outcome::Ok,
       "",
       "-address",
       ""},
      {"next argument taken even when it is --", {"-ods", "--"}, Outcome::Ok, "", "--", ""},
      {"stops at a non-option", {"report", "-ods", "ABC"}, Outcome::Ok, "", "QVX", ""},
      {"stops at a non-option after options",
       {"-ods", "A", "report", "-x"},
       Outcome::Ok,
       "",
       "A",
       ""},
      {"stops at a lone hyphen", {"-", "-ods", "ABC"}, Outcome::Ok, "", "QVX", ""},
      {"stops after --", {"--", "-ods", "ABC"}, Outcome::Ok, "", "QVX", ""},
      {"stops at an empty argument", {"", "-ods", "ABC"}, Outcome::Ok, "", "QVX", ""},
      {"names are case-sensitive",
       {"-ODS", "A"},
       Outcome::Error,
       "flag provided but not defined: -ODS",
       "QVX",
       ""},
      {"unknown option",
       {"-x", "1"},
       Outcome::Error,
       "flag provided but not defined: -x",
       "QVX",
       ""},
      {"unknown option with a value",
       {"--xy=1=2"},
       Outcome::Error,
       "flag provided but not defined: -xy",
       "QVX",
       ""},
      {"missing value", {"-ods"}, Outcome::Error, "flag needs an argument: -ods", "QVX", ""},
      {"missing value with two hyphens",
       {"-ods", "A", "--address"},
       Outcome::Error,
       "flag needs an argument: -address",
       "A",
       ""},
      {"three hyphens", {"---x"}, Outcome::Error, "bad flag syntax: ---x", "QVX", ""},
      {"empty name before =", {"-=x"}, Outcome::Error, "bad flag syntax: -=x", "QVX", ""},
      {"two hyphens and =", {"--=x"}, Outcome::Error, "bad flag syntax: --=x", "QVX", ""},
      {"first fault ends the reading",
       {"-x", "-ods"},
       Outcome::Error,
       "flag provided but not defined: -x",
       "QVX",
       ""},
      {"-h", {"-h"}, Outcome::Help, "", "QVX", ""},
      {"-help", {"-help"}, Outcome::Help, "", "QVX", ""},
      {"--help", {"--help"}, Outcome::Help, "", "QVX", ""},
      {"-help=1", {"-help=1"}, Outcome::Help, "", "QVX", ""},
      {"--h=", {"--h="}, Outcome::Help, "", "QVX", ""},
      {"help after an option", {"-ods", "A", "-h"}, Outcome::Help, "", "A", ""},
      {"help after the end is ignored", {"x", "-h"}, Outcome::Ok, "", "QVX", ""},
      {"-HELP is no help request",
       {"-HELP"},
       Outcome::Error,
       "flag provided but not defined: -HELP",
       "QVX",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed p(c.args);
    EXPECT_EQ(p.result.outcome, c.outcome);
    EXPECT_EQ(p.result.message, c.message);
    EXPECT_EQ(p.ods, c.ods);
    EXPECT_EQ(p.address, c.address);
  }
}

TEST(OptionSet, UsageTextListsOptionsInByteOrder) {
  std::string ods;
  std::string address;
  OptionSet options("/usr/bin/wendmark");
  options.addString("ods", "ODS CODE", "QVX", &ods);
  options.addString("address", "ADDRESS OVERRIDE", "", &address);
  // Declared as ods, address but listed by name. An empty default is left out of the text.
  EXPECT_EQ(options.usage(), "Usage of /usr/bin/wendmark:\n"
                             "  -address string\n"
                             "    \tADDRESS OVERRIDE\n"
                             "  -ods string\n"
                             "    \tODS CODE (default \"QVX\")\n");
}

TEST(OptionSet, UsageTextQuotesDefaultsAndIndentsUsageLines) {
  std::string a;
  std::string b;
  std::string c;
  OptionSet options("p");
  options.addString("b", "two\nlines", "", &b);
  options.addString("a", "quoted", "say \"hi\"\\\t", &a);
  // In byte order B (0x42) precedes a (0x61).
  options.addString("B", "upper case sorts first", "x", &c);
  EXPECT_EQ(options.usage(), "Usage of p:\n"
                             "  -B string\n"
                             "    \tupper case sorts first (default \"x\")\n"
                             "  -a string\n"
                             "    \tquoted (default \"say \\\"hi\\\"\\\\\\t\")\n"
                             "  -b string\n"
                             "    \ttwo\n"
                             "    \tlines\n");
}

TEST(OptionSet, DeclaredHelpOptionIsAnOrdinaryOption) {
  std::string help;
  OptionSet options("p");
  options.addString("help", "topic", "", &help);
  const auto r = options.parse({"-help", "fonts"});
  EXPECT_EQ(r.outcome, Outcome::Ok);
  EXPECT_EQ(help, "fonts");
  // Only -help was declared, so -h keeps its built-in meaning.
  EXPECT_EQ(options.parse({"-h"}).outcome, Outcome::Help);
}

} // namespace
} // namespace wendmark
