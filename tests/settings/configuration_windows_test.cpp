// The settings folder as Windows finds it: the variable names it, else "pagrino" in the user's
// roaming AppData folder.
#include "settings/configuration.h"

#include "support/platform.h"

#include <gtest/gtest.h>

namespace pagrino {
namespace {

using wendmark::test::SetEnv;
using wendmark::test::UnsetEnv;

TEST(SettingsFolder, OverrideThenAppData) {
  SetEnv("APPDATA", "C:\\Users\\someone\\AppData\\Roaming");
  SetEnv("PAGRINO_SETTINGS_DIR", "D:\\Shared\\pagrino settings");
  EXPECT_EQ(*SettingsFolder(), "D:\\Shared\\pagrino settings");
  SetEnv("PAGRINO_SETTINGS_DIR", "");
  EXPECT_EQ(*SettingsFolder(), "C:\\Users\\someone\\AppData\\Roaming\\pagrino");
  UnsetEnv("PAGRINO_SETTINGS_DIR");
  SetEnv("APPDATA", "C:\\Users\\Si\xC3\xA2n\\AppData\\Roaming");
  EXPECT_EQ(*SettingsFolder(), "C:\\Users\\Si\xC3\xA2n\\AppData\\Roaming\\pagrino");
  // Without the variable the shell's own name for the folder serves.
  UnsetEnv("APPDATA");
  const std::string fallback = *SettingsFolder();
  EXPECT_EQ(fallback.substr(1, 2), ":\\") << fallback;
  EXPECT_EQ(fallback.substr(fallback.size() - 16), "\\Roaming\\pagrino") << fallback;
}

} // namespace
} // namespace pagrino
