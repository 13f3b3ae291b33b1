#pragma once

#include "base/error.h"
#include "fonts/catalogue.h"
#include "settings/configuration.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagrino {

// A settings folder of the test's own under a fresh base folder, and the settings last loaded
// from it.
class EnsureDefaultConfig : public ::testing::Test {
protected:
  // EnsureDefaultConfigAt(at), keeping the settings it gives.
  Error load(const std::string& at) {
    Result<Settings> loaded = EnsureDefaultConfigAt(at);
    if (!loaded.ok()) {
      return loaded.error();
    }
    settings = std::move(*loaded);
    return {};
  }

  // A font of the loaded settings, or null when it is not there or cannot be read.
  std::shared_ptr<const PreparedFont> loadedFont(const std::string& name) const {
    auto f = settings.fonts.load(name);
    return f.ok() ? f->font : nullptr;
  }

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
  Settings settings;
};

} // namespace pagrino
