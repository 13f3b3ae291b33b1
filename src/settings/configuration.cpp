#include "settings/configuration.h"

#include "base/clock.h"
#include "base/environment.h"
#include "base/file.h"
#include "base/folders.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "fonts/preparedFont.h"
#include "settings/fontInstall.h"
#include "settings/messages.h"
#include "settings/settingsFile.h"

#include <algorithm>

namespace pagrino {
namespace {

constexpr unsigned kDirMode = 0777;
// Data files: read and write for all, less the umask.
constexpr unsigned kSettingsFileMode = 0666;

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      const auto lower = [](char c) {
                        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// The temporary file of an installation that another process has not finished yet.
bool unfinishedInstall(const std::string& entry) {
  return entry.find(std::string(kPreparedFontExt) + ".part") != std::string::npos;
}

// Reads config.yml, writing it with the default settings first when nothing has its name. A
// file that is there is never rewritten, even when it cannot be read.
Result<std::string> readSettingsFile(const std::string& path) {
  auto text = platform::ReadFile(path, kSettingsFileLimit);
  if (text.ok()) {
    return text;
  }
  // Whole or not at all: a half-written settings file would be read, and fail, on every later
  // run. When processes start together, the first file to be complete wins.
  if (platform::KindOf(path) == platform::FileKind::Missing) {
    if (Error e = platform::WriteFileIfAbsent(path, NewSettingsFileText(platform::Now()),
                                              kSettingsFileMode)) {
      return e;
    }
  }
  // Read again: this process's file, or the one another process put there since the first
  // try; a file that cannot be read fails the same way again.
  return platform::ReadFile(path, kSettingsFileLimit);
}

// Prepares the built-in font and writes it into the fonts folder.
Error installBuiltinFont(const std::string& fontsDir) {
  auto font = PrepareTrueType(BuiltinFontProgram());
  if (!font.ok()) {
    return font.error();
  }
  auto path = WritePreparedFontFile(fontsDir, *font, true);
  return path.ok() ? Error{} : path.error();
}

// Only the header is read here; the font itself is read when a description uses it.
Error checkPreparedFontFile(const std::string& path) {
  auto file = platform::File::openRead(path);
  if (!file.ok()) {
    return file.error();
  }
  auto size = file->size();
  if (!size.ok()) {
    return size.error();
  }
  if (static_cast<uint64_t>(*size) > kPreparedFontLimit) {
    return Error::msg("read " + path + ": " + platform::TooLargeReason(kPreparedFontLimit));
  }
  char header[kPreparedFontHeaderSize];
  auto got = platform::ReadFully(*file, header, sizeof header);
  if (!got.ok()) {
    return got.error();
  }
  if (Error e =
          CheckPreparedFontHeader(std::string_view(header, *got), static_cast<uint64_t>(*size))) {
    return Error::msg(path + ": " + e.message());
  }
  return {};
}

// A file that cannot be a font is left out with a warning: one bad file must not keep every
// run, most of which need no user font at all, from working.
void loadUserFonts(const std::string& fontsDir, const std::vector<std::string>& entries,
                   Settings& settings) {
  const std::string_view ext = kPreparedFontExt;
  for (const std::string& entry : entries) {
    if (!endsWithNoCase(entry, ext)) {
      continue;
    }
    const std::string path = platform::JoinPath(fontsDir, entry);
    if (Error e = checkPreparedFontFile(path)) {
      settings.warnings.push_back(msg::FontLeftOut(e.message()));
      continue;
    }
    settings.fonts.addFile(entry.substr(0, entry.size() - ext.size()), path);
  }
}

} // namespace

Result<Settings> EnsureDefaultConfigIn(const std::string& settingsDir) {
  const std::string fontsDir = platform::JoinPath(settingsDir, "fonts");
  if (Error e = platform::MakeDirAll(fontsDir, kDirMode)) {
    return e;
  }

  const std::string path = platform::JoinPath(settingsDir, "config.yml");
  auto text = readSettingsFile(path);
  if (!text.ok()) {
    return text.error();
  }
  auto conf = ParseSettingsFile(*text, path);
  if (!conf.ok()) {
    return conf.error();
  }

  auto entries = platform::ListDir(fontsDir);
  if (!entries.ok()) {
    return entries.error();
  }
  if (std::all_of(entries->begin(), entries->end(), unfinishedInstall)) {
    // A failed installation leaves the folder empty and is tried again by the next process.
    if (!installBuiltinFont(fontsDir)) {
      entries = platform::ListDir(fontsDir);
      if (!entries.ok()) {
        return entries.error();
      }
    }
  }
  Settings settings{std::move(*conf), FontCatalogue(), fontsDir, {}};
  loadUserFonts(fontsDir, *entries, settings);
  // Without its file (a failed installation, a folder the user has changed) the built-in font
  // is still there to draw with: the cover sheet falls back to it for addresses that the
  // standard fonts cannot show.
  if (!settings.fonts.has(kBuiltinFontName)) {
    settings.fonts.addBuiltin(kBuiltinFontName);
  }
  return settings;
}

Result<Settings> EnsureDefaultConfigAt(const std::string& base) {
  return EnsureDefaultConfigIn(platform::JoinPath(base, "pagrino"));
}

Result<std::string> SettingsFolder() {
  if (auto dir = platform::EnvironmentVariable(kSettingsDirVariable); dir && !dir->empty()) {
    return *dir;
  }
  if (auto config = platform::UserConfigDir()) {
    return platform::JoinPath(*config, "pagrino");
  }
  return platform::PrivateTempDir("pagrino");
}

Result<Settings> NewDefaultConfiguration() {
  auto dir = SettingsFolder();
  if (!dir.ok()) {
    return dir.error();
  }
  return EnsureDefaultConfigIn(*dir);
}

} // namespace pagrino
