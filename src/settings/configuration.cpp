#include "settings/configuration.h"

#include "base/clock.h"
#include "base/file.h"
#include "base/folders.h"
#include "settings/builtinFont.h"
#include "settings/fontInstall.h"
#include "settings/fontPreparer.h"
#include "settings/preparedFont.h"
#include "settings/settingsFile.h"
#include "settings/userFonts.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace pagrino {
namespace {

constexpr unsigned kDirMode = 0777;
constexpr unsigned kSettingsFileMode = 0777;

// The record of this process, once loaded.
std::mutex recordLock;
std::optional<Configuration> record;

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

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads config.yml, writing it with the default settings first when it is not there. A file
// that is there is never rewritten, even when it cannot be read.
Result<std::string> readSettingsFile(const std::string& settingsDir, const std::string& path) {
  auto text = platform::ReadFile(path);
  if (text.ok()) {
    return text;
  }
  if (auto entries = platform::ListDir(settingsDir);
      entries.ok() && contains(*entries, "config.yml")) {
    return text.error();
  }
  if (Error e =
          platform::WriteFile(path, NewSettingsFileText(platform::Now()), kSettingsFileMode)) {
    // A half-written settings file would be read, and fail, on every later run.
    (void)platform::RemoveFile(path);
    return e;
  }
  return platform::ReadFile(path);
}

// Prepares the built-in font and writes it into the fonts folder.
Error installBuiltinFont(const std::string& fontsDir) {
  auto font = PrepareTrueType(BuiltinFontProgram());
  if (!font.ok()) {
    return font.error();
  }
  auto path = WritePreparedFontFile(fontsDir, *font);
  return path.ok() ? Error{} : path.error();
}

Error loadUserFonts(const std::string& fontsDir, const std::vector<std::string>& entries) {
  const std::string_view ext = kPreparedFontExt;
  for (const std::string& entry : entries) {
    if (!endsWithNoCase(entry, ext)) {
      continue;
    }
    const std::string path = platform::JoinPath(fontsDir, entry);
    // Only the header is read here; the font itself is read when a description uses it.
    auto file = platform::File::openRead(path);
    if (!file.ok()) {
      return file.error();
    }
    auto size = file->size();
    if (!size.ok()) {
      return size.error();
    }
    char header[kPreparedFontHeaderSize];
    size_t got = 0;
    while (got < sizeof header) {
      auto n = file->read(header + got, sizeof header - got);
      if (!n.ok()) {
        return n.error();
      }
      if (*n == 0) {
        break;
      }
      got += *n;
    }
    if (Error e =
            CheckPreparedFontHeader(std::string_view(header, got), static_cast<uint64_t>(*size))) {
      return Error::msg(path + ": " + e.message());
    }
    userfonts::RegisterFile(entry.substr(0, entry.size() - ext.size()), path);
  }
  return {};
}

} // namespace

Error EnsureDefaultConfigAt(const std::string& base) {
  const std::string settingsDir = platform::JoinPath(base, "pagrino");
  const std::string fontsDir = platform::JoinPath(settingsDir, "fonts");
  userfonts::SetFolder(fontsDir);
  if (Error e = platform::MakeDirAll(fontsDir, kDirMode)) {
    return e;
  }

  const std::string path = platform::JoinPath(settingsDir, "config.yml");
  auto text = readSettingsFile(settingsDir, path);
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
  if (entries->empty()) {
    // A failed installation leaves the folder empty and is tried again by the next process.
    if (installBuiltinFont(fontsDir).ok()) {
      entries = platform::ListDir(fontsDir);
      if (!entries.ok()) {
        return entries.error();
      }
    }
  }
  if (Error e = loadUserFonts(fontsDir, *entries)) {
    return e;
  }
  // Without its file (a failed installation, a folder the user has changed) the built-in font
  // is still there to draw with: the cover sheet falls back to it for addresses that the
  // standard fonts cannot show.
  if (!userfonts::Has(kBuiltinFontName)) {
    userfonts::RegisterBuiltin(kBuiltinFontName);
  }

  std::lock_guard guard(recordLock);
  record = std::move(*conf);
  return {};
}

Result<Configuration> NewDefaultConfiguration() {
  // Held through the first load, so that concurrent first calls prepare the folder once.
  static std::mutex firstLoad;
  std::lock_guard loading(firstLoad);
  {
    std::lock_guard guard(recordLock);
    if (record) {
      return *record;
    }
  }
  const std::string base = platform::UserConfigDir().value_or(platform::TempDir());
  if (Error e = EnsureDefaultConfigAt(base)) {
    return e;
  }
  std::lock_guard guard(recordLock);
  return *record;
}

} // namespace pagrino
