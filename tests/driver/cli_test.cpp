// Runs the real wendmark program for its command line.
#include "driver/steps.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wendmark {
namespace {

using test::Unstamped;
using ::testing::StartsWith;
namespace fs = std::filesystem;

std::string usageFor(const std::string& program) {
  return "Usage of " + program +
         ":\n"
         "  -address string\n"
         "    \tADDRESS OVERRIDE\n"
         "  -ods string\n"
         "    \tODS CODE (default \"QVX\")\n";
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

class Wendmark : public ::testing::Test {
protected:
  Wendmark() {
    fs::create_directory(home_.file("work"));
    work_ = home_.file("work");
  }

  test::ProgramRun run(std::vector<std::string> args, const std::string& argv0 = WENDMARK_BIN) {
    args.insert(args.begin(), argv0);
    return test::runProgram(WENDMARK_BIN, args, work_, test::ConfigDirEnv(home_.file("config")));
  }

  test::TempDir home_;
  std::string work_;
};

TEST_F(Wendmark, HelpRequestsPrintTheUsageAndEndWithStatusZero) {
  const std::vector<std::vector<std::string>> forms = {
      {"-h"}, {"-help"}, {"--help"}, {"-help=1"}, {"--h"}, {"-ods", "X", "-h", "-x"}};
  for (const auto& args : forms) {
    SCOPED_TRACE(args[0]);
    const auto r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, usageFor(WENDMARK_BIN));
    EXPECT_TRUE(entries(work_).empty());
  }
}

TEST_F(Wendmark, BadCommandLinesPrintMessageAndUsageAndEndWithStatusTwo) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-x", "1"}, "flag provided but not defined: -x"},
      {{"--nope=1"}, "flag provided but not defined: -nope"},
      {{"-ods"}, "flag needs an argument: -ods"},
      {{"-ods", "A", "-address"}, "flag needs an argument: -address"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--=x"}, "bad flag syntax: --=x"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    const auto r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, message + "\n" + usageFor(WENDMARK_BIN));
    EXPECT_TRUE(entries(work_).empty());
  }
}

TEST_F(Wendmark, UsageNamesTheProgramAsInvoked) {
  const auto r = run({"-h"}, "some name/wm");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, usageFor("some name/wm"));
}

// Runs past the command line need the composer: these check only what the driver itself
// guarantees, whether the composition succeeds or not.
TEST_F(Wendmark, AddressRunWritesComposesAndRemovesTheDescription) {
  const auto r = run({"-ods=qvx", "-address", "A \\nB"});
  EXPECT_EQ(r.out, kBanner) << "no look-up, so no status line";
  EXPECT_FALSE(fs::exists(work_ + "/temp__.json"));
  for (const auto& line : lines(r.err)) {
    EXPECT_THAT(Unstamped(line), StartsWith("@ WARN: "));
  }
  EXPECT_EQ(r.status, r.err.empty() ? 0 : 1);
  for (const auto& name : entries(work_)) {
    EXPECT_EQ(name, "QVX.pdf") << "the code is upper-cased in the file name";
  }
}

// Every address prints as written: characters outside the standard font's encoding take the
// built-in font; one that no font has is a failed step, though the sheet is still made.
TEST_F(Wendmark, AddressesBeyondTheStandardFont) {
  const auto welsh = run({"-address", "T\u0177 Glas\\nY Bala"});
  EXPECT_EQ(welsh.status, 0) << welsh.err;
  EXPECT_EQ(welsh.err, "");
  EXPECT_TRUE(fs::exists(work_ + "/QVX.pdf"));
  fs::remove(work_ + "/QVX.pdf");

  const auto cjk = run({"-address", "\u4e2d\u6587 Road"});
  EXPECT_EQ(cjk.status, 1);
  const auto warnings = lines(cjk.err);
  ASSERT_EQ(warnings.size(), 1u) << cjk.err;
  EXPECT_EQ(Unstamped(warnings[0]),
            "@ WARN: pagrino: page 1: Roboto-Regular cannot show U+4E2D, U+6587");
  EXPECT_TRUE(fs::exists(work_ + "/QVX.pdf"));
  EXPECT_FALSE(fs::exists(work_ + "/temp__.json"));
}

// A code that names anything but a plain file in this folder is refused before the look-up
// and before any file work: one warning, status 1, and nothing made here, in a folder named by
// the code, beside the work folder or in the settings. Without -address the run would have
// asked the directory (and written a second warning on a machine without it): it does not.
// The Windows-only names are plain ones elsewhere and make their sheet there.
TEST_F(Wendmark, CodesThatNameNoPlainFileHereAreRefusedWithNothingTouched) {
  struct Case {
    std::string code;
    // The reason on each platform, after "the code "; empty where the sheet is made.
    std::string posix;
    std::string windows;
    std::string shown; // the code in the warning, or the sheet's name before ".pdf"
  };
  const std::string slash = "holds the path separator \"/\"";
  const std::string backslash = "holds the path separator \"\\\"";
  const std::string colon = "holds a colon, which names a drive or a stream on Windows";
  const auto device = [](const std::string& d) { return "names the device " + d + " on Windows"; };
  const Case cases[] = {
      {"../x", slash, slash, "../X"},
      {"/", slash, slash, "/"},
      {"a/b", slash, slash, "A/B"},
      {"..\\x", backslash, backslash, "..\\X"},
      {"A\x1b[31m/B", "holds the control character \\x1b", "holds the control character \\x1b",
       "A\\x1b[31M/B"},
      {"tab\there", "holds the control character \\x09", "holds the control character \\x09",
       "TAB\tHERE"},
      {"Z:\\abs", backslash, colon, "Z:\\ABS"},
      {"C:x", "", colon, "C:X"},
      {"NUL", "", device("NUL"), "NUL"},
      {"aux", "", device("AUX"), "AUX"},
      {"COM1", "", device("COM1"), "COM1"},
      {"con.txt", "", device("CON"), "CON.TXT"},
      {"lpt\u00b9", "", device("LPT\u00b9"), "LPT\u00b9"},
      {"conout$", "", device("CONOUT$"), "CONOUT$"},
      {"x.", "", "ends in a dot, which Windows drops from a file name", "X."},
      {"x ", "", "ends in a blank, which Windows drops from a file name", "X "},
      {"", "", "", ""},
      {".x", "", "", ".X"},
  };
  fs::create_directory(work_ + "/A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string& why = test::HasPosixFiles() ? c.posix : c.windows;
    const std::vector<std::vector<std::string>> runs = {{"-ods", c.code, "-address", "A"},
                                                        {"-ods", c.code}};
    for (const auto& args : runs) {
      if (why.empty()) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<std::string> made = {c.shown + ".pdf", "A"};
        std::sort(made.begin(), made.end());
        EXPECT_EQ(entries(work_), made);
        fs::remove(work_ + "/" + c.shown + ".pdf");
        break; // the look-up needs the directory
      }
      const auto beside = entries(home_.path());
      const auto r = run(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, kBanner) << "no status line: nothing was asked";
      EXPECT_EQ(Unstamped(r.err), "@ WARN: -ods " + c.shown + ": the code " + why +
                                      "; it names the sheet, which must be a plain file in this "
                                      "folder\n");
      EXPECT_EQ(entries(work_), std::vector<std::string>{"A"});
      EXPECT_TRUE(fs::is_empty(work_ + "/A"));
      EXPECT_EQ(entries(home_.path()), beside) << "nothing beside the folder, no settings made";
    }
  }
}

// A typed address is the content of one JSON string and nothing more: a quotation mark that
// would end it, a raw control character or a backslash that starts no escape is refused before
// any file is made, with what to write instead.
TEST_F(Wendmark, AddressesThatAreNotOneStringAreRefusedWithNothingTouched) {
  const std::pair<std::string, std::string> cases[] = {
      {"Dr \"Bob\" Smith",
       "character 4 is a quotation mark, which would end the text; write \\\" for it"},
      {"x\", \"hide\": true, \"value\": \"INJECTED",
       "character 2 is a quotation mark, which would end the text; write \\\" for it"},
      {"A\nB",
       "character 2 is a line feed, which cannot stand in the text as it is; write \\n for it"},
      {"C:\\x", "character 3 is a backslash that starts no escape (\"\\x\"); write \\\\ for a "
                "backslash, or one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX"},
  };
  for (const auto& [address, why] : cases) {
    SCOPED_TRACE(address);
    const auto r = run({"-address", address});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(Unstamped(r.err), "@ WARN: -address: " + why + "\n");
    EXPECT_TRUE(entries(work_).empty());
    EXPECT_EQ(entries(home_.path()), std::vector<std::string>{"work"}) << "no settings made";
  }
}

// A folder at the description's name is no description of this run's: it is neither written,
// composed nor removed, and there is nothing to make a sheet of.
TEST_F(Wendmark, UnwritableDescriptionGivesOneWarningAndStatusOne) {
  fs::create_directory(work_ + "/temp__.json");
  std::ofstream(work_ + "/temp__.json/keep") << "x";
  const auto r = run({"-address", "A"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner);
  const auto warnings = lines(r.err);
  ASSERT_EQ(warnings.size(), 1u) << r.err;
  EXPECT_EQ(Unstamped(warnings[0]),
            "@ WARN: open temp__.json: " + test::Reason(test::Failure::Exists));
  EXPECT_EQ(entries(work_), std::vector<std::string>{"temp__.json"});
  EXPECT_EQ(entries(work_ + "/temp__.json"), std::vector<std::string>{"keep"});
}

// Settings that cannot be prepared end the run with their one line, and nothing of the run
// stays in the folder.
TEST_F(Wendmark, SettingsFailureLeavesNothingBehind) {
  const std::string settings = home_.file("broken");
  fs::create_directories(settings + "/fonts");
  std::ofstream(settings + "/config.yml")
      << "validationMode: ValidationRelaxed\neol: X\nunit: points\nencryptKeyLength: 256\n";
  const auto r = test::runProgram(WENDMARK_BIN, {WENDMARK_BIN, "-address", "A"}, work_,
                                  {{"PAGRINO_SETTINGS_DIR", settings}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "pagrino: config dir problem: invalid eol: X\n");
  EXPECT_EQ(entries(work_), std::vector<std::string>{});
}

} // namespace
} // namespace wendmark
