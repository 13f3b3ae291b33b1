#pragma once

#include "driver/application.h"
#include "driver/descriptionFile.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wendmark {

inline std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of a PDF file as pdftotext reads it.
inline std::string pageText(const std::string& pdf) {
  const auto run = test::runProgram(WENDMARK_PDFTOTEXT, {"pdftotext", pdf, "-"}, ".", {});
  return run.out + run.err;
}

// The current folder's entries.
inline std::vector<std::string> entries() { return test::entryNames("."); }

// Each case in a folder of its own, with the settings in a folder of the test's.
class DescriptionFileSteps : public ::testing::Test {
protected:
  DescriptionFileSteps() : cwd_(work_.path()) {
    test::SetEnv("PAGRINO_SETTINGS_DIR", settings_.file("settings"));
    app_.tempFilename = kTempFilename;
    app_.odsCode = "QVX";
  }
  ~DescriptionFileSteps() override { test::UnsetEnv("PAGRINO_SETTINGS_DIR"); }

  // A fresh run record for the address, and its three description steps in their order; a
  // description of another run is waited for as long as given.
  void runSteps(const std::string& address,
                std::chrono::milliseconds waitForOtherRun = kWaitForOtherRun) {
    app_ = Application();
    app_.tempFilename = kTempFilename;
    app_.odsCode = "QVX";
    app_.AddressOverride = address;
    app_.tempFileWrite(waitForOtherRun);
    app_.createCoverSheet();
    app_.tempFileDelete();
  }
  test::TempDir settings_;
  test::TempDir work_;
  test::WorkingDir cwd_;
  test::WarningCapture warnings_;
  Application app_;
};

} // namespace wendmark
