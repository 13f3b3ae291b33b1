#pragma once

#include "settings/userFonts.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagrino {

// A settings folder of the test's own under a fresh base folder, and an empty font registry
// before and after each case.
class EnsureDefaultConfig : public ::testing::Test {
protected:
  void SetUp() override { userfonts::ClearForTesting(); }
  void TearDown() override { userfonts::ClearForTesting(); }

  std::filesystem::path settingsDir() const { return base / "pagrino"; }
  std::filesystem::path fontsDir() const { return base / "pagrino" / "fonts"; }
  std::filesystem::path configFile() const { return base / "pagrino" / "config.yml"; }
  std::filesystem::path fontFile() const { return fontsDir() / "Roboto-Regular.pgf"; }

  // A settings folder whose config.yml holds text (made before the first run).
  void prepare(const std::string& text) {
    std::filesystem::create_directories(fontsDir());
    wendmark::test::spill(configFile(), text);
  }

  wendmark::test::TempDir base;
};

} // namespace pagrino
