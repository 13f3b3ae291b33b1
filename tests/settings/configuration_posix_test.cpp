// The settings store's cases that only POSIX systems show: the configuration folder found
// through XDG_CONFIG_HOME and HOME, the private fallback named by the user id, and file modes.
#include "settings/configuration.h"

#include "fonts/catalogue.h"
#include "settings/settingsFile.h"
#include "settingsFixture.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdlib.h>
#include <unistd.h>

namespace pagrino {

using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace {

namespace fs = std::filesystem;

// The settings folder: the variable names it; else the configuration folder's "pagrino"; else
// a private folder in the temporary folder.
TEST(SettingsFolder, OverrideConfigurationFolderPrivateFallback) {
  TempDir tmp;
  const auto keep = [](const char* name) -> std::optional<std::string> {
    // The pointer from getenv may not outlive the setenv calls below, so the value is copied. An
    // empty optional marks a variable that was not set, which has to be unset again at the end.
    const char* v = ::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::vector<const char*> names = {"PAGRINO_SETTINGS_DIR", "XDG_CONFIG_HOME", "HOME",
                                          "TMPDIR"};
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names) {
    saved.push_back(keep(n));
  }
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  ::setenv("PAGRINO_SETTINGS_DIR", "/somewhere/settings", 1);
  EXPECT_EQ(*SettingsFolder(), "/somewhere/settings");
  ::setenv("PAGRINO_SETTINGS_DIR", "", 1);
  EXPECT_EQ(*SettingsFolder(), "/xdg/pagrino");
  ::unsetenv("PAGRINO_SETTINGS_DIR");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(*SettingsFolder(), "/home/someone/.config/pagrino");
  ::unsetenv("HOME");
  // With no variable left to name a settings folder, the temporary folder is used, and the user id
  // keeps users apart: for id 1000 the name is pagrino-1000.
  EXPECT_EQ(*SettingsFolder(), tmp.file("pagrino-" + std::to_string(::geteuid())));
  // The environment belongs to the whole process, so it is put back for later tests. The checks
  // above are EXPECTs, which go on after a mismatch, so one that fails does not skip this.
  for (size_t i = 0; i < names.size(); ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST_F(EnsureDefaultConfig, UnreadableSettingsFileIsNotRewritten) {
  prepare("validationMode: ValidationRelaxed\n# the user's own file\n");
  // Write without read: a load that took the unreadable file for a missing one could still replace
  // it, and that is the loss this test looks for.
  fs::permissions(configFile(), fs::perms::owner_write);
  if (slurp(configFile()) == "validationMode: ValidationRelaxed\n# the user's own file\n") {
    GTEST_SKIP() << "running with rights that ignore file modes";
  }
  const Error e = load(base.str());
  // Given back before the checks, because the last one reads the file again.
  fs::permissions(configFile(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "open " + configFile().string() + ": Permission denied");
  EXPECT_EQ(slurp(configFile()), "validationMode: ValidationRelaxed\n# the user's own file\n");
}

TEST_F(EnsureDefaultConfig, FontInstallFailureIsNoFailure) {
  prepare(NewSettingsFileText(platform::Now()));
  // Without the write right no file can be created in the folder. The probe finds out whether the
  // user is bound by that, which root is not.
  fs::permissions(fontsDir(), fs::perms::owner_read | fs::perms::owner_exec);
  spill(fontsDir() / "probe", "x");
  if (fs::exists(fontsDir() / "probe")) {
    fs::permissions(fontsDir(), fs::perms::owner_all);
    GTEST_SKIP() << "running with rights that ignore folder modes";
  }
  const Error e = load(base.str());
  fs::permissions(fontsDir(), fs::perms::owner_all);
  EXPECT_FALSE(e) << e.message();
  EXPECT_TRUE(fs::is_empty(fontsDir()));
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
  EXPECT_NE(loadedFont("Roboto-Regular"), nullptr) << "the built-in font without its file";
}

TEST_F(EnsureDefaultConfig, UnreadableFontFileIsLeftOut) {
  prepare(NewSettingsFileText(platform::Now()));
  const fs::path locked = fontsDir() / "Locked.pgf";
  // The content is no font, but opening the file already fails, so the warning gives that error
  // and not one about the content.
  spill(locked, "locked");
  fs::permissions(locked, fs::perms::owner_write);
  if (slurp(locked) == "locked") {
    GTEST_SKIP() << "running with rights that ignore file modes";
  }
  const Error e = load(base.str());
  EXPECT_FALSE(e) << e.message();
  // The whole list is compared, so the locked file must give exactly one warning and the built-in
  // font none.
  EXPECT_EQ(settings.warnings, std::vector<std::string>{"pagrino: font left out: open " +
                                                        locked.string() + ": Permission denied"});
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
}

} // namespace
} // namespace pagrino
