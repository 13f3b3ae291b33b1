#include "settings/fontInstall.h"

#include "base/clock.h"
#include "base/file.h"
#include "base/folders.h"
#include "settings/fontPreparer.h"
#include "settings/messages.h"
#include "settings/preparedFont.h"

#include <algorithm>
#include <exception>
#include <random>

namespace pagrino {
namespace {

constexpr unsigned kFontFileMode = 0666;

// Tells apart the temporary files of processes that install at the same moment.
std::string uniqueSuffix() {
  uint64_t n = static_cast<uint64_t>(platform::Now().nanosecond);
  try {
    std::random_device random;
    n = n * 4294967296u + random();
  } catch (const std::exception&) {
    // Without a source of randomness the clock alone has to do.
  }
  return std::to_string(n);
}

bool sameNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// PostScript names are printable ASCII; these bytes cannot stand in a Windows file name.
bool usableAsFileName(std::string_view name) {
  return name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

} // namespace

Result<std::string> WritePreparedFontFile(const std::string& fontsDir, const PreparedFont& font) {
  const std::string data = EncodePreparedFont(font);
  if (auto check = DecodePreparedFont(data); !check.ok()) {
    return check.error();
  }
  const std::string name = platform::JoinPath(fontsDir, font.postScriptName + kPreparedFontExt);
  const std::string temp = name + ".part" + uniqueSuffix();

  Error e = platform::WriteFile(temp, data, kFontFileMode);
  if (!e) {
    auto back = platform::ReadFile(temp);
    if (!back.ok()) {
      e = back.error();
    } else if (*back != data) {
      e = Error::msg("pagrino: " + temp + ": read back differs from what was written");
    } else {
      e = platform::RenameFile(temp, name);
    }
  }
  if (e) {
    (void)platform::RemoveFile(temp);
    return e;
  }
  return name;
}

Result<std::string> InstallFontFile(const std::string& file,
                                    const std::vector<std::string>& reserved) {
  Result<std::string> program = platform::ReadFile(file);
  if (!program.ok()) {
    return program.error();
  }
  Result<PreparedFont> font = PrepareTrueType(*program);
  if (!font.ok()) {
    return msg::CannotInstall(file, font.error().message());
  }
  const std::string& name = font->postScriptName;
  if (!usableAsFileName(name)) {
    return msg::CannotInstall(file, msg::NameNotAFileName(name));
  }
  for (const std::string& r : reserved) {
    if (sameNoCase(r, name)) {
      return msg::CannotInstall(file, msg::NameOfStandardFont(r));
    }
  }
  for (const std::string& installed : userfonts::Names()) {
    if (sameNoCase(installed, name)) {
      return msg::CannotInstall(file, msg::NameTaken(installed));
    }
  }
  // The fonts folder may hold a file the settings did not load (another extension's case).
  const std::string fontsDir = userfonts::Folder();
  Result<std::vector<std::string>> entries = platform::ListDir(fontsDir);
  if (!entries.ok()) {
    return entries.error();
  }
  const std::string fileName = name + kPreparedFontExt;
  for (const std::string& entry : *entries) {
    if (sameNoCase(entry, fileName)) {
      return msg::CannotInstall(file, msg::NameTaken(name));
    }
  }
  Result<std::string> path = WritePreparedFontFile(fontsDir, *font);
  if (!path.ok()) {
    return path.error();
  }
  userfonts::RegisterFile(name, *path);
  return name;
}

} // namespace pagrino
