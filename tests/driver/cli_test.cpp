// Runs the real wendmark program for its command line.
#include "driver/run.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wendmark {
namespace {

using test::Failure;
using test::Reason;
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

// Letters outside every ANSI code page reach the program intact (on Windows it reads its
// UTF-16 command line) and come out as UTF-8.
TEST_F(Wendmark, ArgumentsArriveAsUTF8) {
  const std::string name = "\xC5\xB4yn-\xE2\x82\xAC";
  const auto r = run({"-" + name, "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "flag provided but not defined: -" + name + "\n" + usageFor(WENDMARK_BIN));
}

// Runs past the command line need the composer: these check only what the driver itself
// guarantees, whether the composition succeeds or not.
TEST_F(Wendmark, AddressRunWritesComposesAndRemovesTheDescription) {
  std::ofstream(work_ + "/temp__.json") << "an older file of the same name";
  const auto r = run({"-ods=qvx", "-address", "A \\nB"});
  EXPECT_EQ(r.out, kBanner) << "no look-up, so no status line";
  EXPECT_FALSE(fs::exists(work_ + "/temp__.json"));
  for (const auto& line : lines(r.err)) {
    EXPECT_THAT(test::Unstamped(line), StartsWith("@ WARN: "));
  }
  EXPECT_EQ(r.status, r.err.empty() ? 0 : 1);
  for (const auto& name : entries(work_)) {
    EXPECT_EQ(name, "QVX.pdf") << "the code is upper-cased in the file name";
  }
}

TEST_F(Wendmark, UnwritableDescriptionGivesThreeWarningsAndStatusOne) {
  fs::create_directory(work_ + "/temp__.json");
  std::ofstream(work_ + "/temp__.json/keep") << "x";
  const auto r = run({"-address", "A"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner);
  const auto warnings = lines(r.err);
  ASSERT_EQ(warnings.size(), 3u) << r.err;
  EXPECT_EQ(test::Unstamped(warnings[0]), "@ WARN: open temp__.json: " + Reason(Failure::IsFolder));
  EXPECT_THAT(test::Unstamped(warnings[1]), StartsWith("@ WARN: "));
  EXPECT_GT(warnings[1].size(), 28u);
  EXPECT_EQ(test::Unstamped(warnings[2]),
            "@ WARN: remove temp__.json: " + Reason(Failure::IsFolder));
  EXPECT_FALSE(fs::exists(work_ + "/A.pdf"));
}

} // namespace
} // namespace wendmark
