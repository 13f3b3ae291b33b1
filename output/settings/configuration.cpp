#include "output/settings/configuration.h"

#include "output/platform/clock.h"
#include "output/platform/file.h"
#include "output/settings/builtinFont.h"
#include "output/settings/fontPreparer.h"
#include "output/settings/preparedFont.h"
#include "output/settings/settingsFile.h"
#include "output/settings/userFonts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <random>

namespace pagrino {
namespace {

constexpr unsigned kDirMode = 0777;
constexpr unsigned kSettingsFileMode = 0777;
constexpr unsigned kFontFileMode = 0666;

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
  auto text = platform::readFile(path);
  if (text.ok()) {
    return text;
  }
  if (auto entries = platform::listDir(settingsDir);
      entries.ok() && contains(*entries, "config.yml")) {
    return text.error();
  }
  if (Error e =
          platform::writeFile(path, NewSettingsFileText(platform::now()), kSettingsFileMode)) {
    // A half-written settings file would be read, and fail, on every later run.
    (void)platform::removeFile(path);
    return e;
  }
  return platform::readFile(path);
}

// Tells apart the temporary files of processes that install at the same moment.
std::string uniqueSuffix() {
  uint64_t n = static_cast<uint64_t>(platform::now().nanosecond);
  try {
    std::random_device random;
    n = n * 4294967296u + random();
  } catch (const std::exception&) {
    // Without a source of randomness the clock alone has to do.
  }
  return std::to_string(n);
}

// Prepares the built-in font and writes it into the fonts folder, under a temporary name
// first, so that a half-written file never carries the prepared-font extension: another
// process loading the folder meanwhile, or a run after a full disk, would fail on it.
Error installBuiltinFont(const std::string& fontsDir) {
  auto font = PrepareTrueType(BuiltinFontProgram());
  if (!font.ok()) {
    return font.error();
  }
  const std::string data = EncodePreparedFont(*font);
  if (auto check = DecodePreparedFont(data); !check.ok()) {
    return check.error();
  }
  const std::string name = platform::joinPath(fontsDir, font->postScriptName + kPreparedFontExt);
  const std::string temp = name + ".part" + uniqueSuffix();

  Error e = platform::writeFile(temp, data, kFontFileMode);
  if (!e) {
    auto back = platform::readFile(temp);
    if (!back.ok()) {
      e = back.error();
    } else if (*back != data) {
      e = Error::msg("pagrino: " + temp + ": read back differs from what was written");
    } else {
      e = platform::renameFile(temp, name);
    }
  }
  if (e) {
    (void)platform::removeFile(temp);
  }
  return e;
}

Error loadUserFonts(const std::string& fontsDir, const std::vector<std::string>& entries) {
  const std::string_view ext = kPreparedFontExt;
  for (const std::string& entry : entries) {
    if (!endsWithNoCase(entry, ext)) {
      continue;
    }
    const std::string path = platform::joinPath(fontsDir, entry);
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
    if (Error e = CheckPreparedFontHeader(std::string_view(header, got),
                                          static_cast<uint64_t>(*size))) {
      return Error::msg(path + ": " + e.message());
    }
    userfonts::RegisterFile(entry.substr(0, entry.size() - ext.size()), path);
  }
  return {};
}

} // namespace

Error EnsureDefaultConfigAt(const std::string& base) {
  const std::string settingsDir = platform::joinPath(base, "pagrino");
  const std::string fontsDir = platform::joinPath(settingsDir, "fonts");
  userfonts::SetFolder(fontsDir);
  if (Error e = platform::makeDirAll(fontsDir, kDirMode)) {
    return e;
  }

  const std::string path = platform::joinPath(settingsDir, "config.yml");
  auto text = readSettingsFile(settingsDir, path);
  if (!text.ok()) {
    return text.error();
  }
  auto conf = ParseSettingsFile(*text, path);
  if (!conf.ok()) {
    return conf.error();
  }

  auto entries = platform::listDir(fontsDir);
  if (!entries.ok()) {
    return entries.error();
  }
  if (entries->empty()) {
    // A failed installation leaves the folder empty and is tried again by the next process.
    if (installBuiltinFont(fontsDir).ok()) {
      entries = platform::listDir(fontsDir);
      if (!entries.ok()) {
        return entries.error();
      }
    }
  }
  if (Error e = loadUserFonts(fontsDir, *entries)) {
    return e;
  }

  std::lock_guard guard(recordLock);
  record = std::move(*conf);
  return {};
}

Configuration NewDefaultConfiguration() {
  // Held through the first load, so that concurrent first calls prepare the folder once.
  static std::mutex firstLoad;
  std::lock_guard loading(firstLoad);
  {
    std::lock_guard guard(recordLock);
    if (record) {
      return *record;
    }
  }
  const std::string base = platform::userConfigDir().value_or(platform::tempDir());
  if (Error e = EnsureDefaultConfigAt(base)) {
    std::fflush(stdout);
    const std::string line = "pagrino: config dir problem: " + e.message() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::exit(1);
  }
  std::lock_guard guard(recordLock);
  return *record;
}

} // namespace pagrino
