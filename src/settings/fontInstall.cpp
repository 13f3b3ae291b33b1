/*
 * Installs a TrueType font as a prepared font file in the fonts folder. InstallFontFile goes
 * through the cheap refusals by name first, then the drawing check and the folder listing, and
 * only then lets WritePreparedFontFile touch the disk. That function verifies the data both in
 * memory and as read back before the file gets its final name. The settings' catalogue learns of
 * the font last, once its file is in place.
 */
#include "settings/fontInstall.h"

#include "base/file.h"
#include "base/folders.h"
#include "fonts/fontPreparer.h"
#include "fonts/preparedFont.h"
#include "settings/messages.h"

#include <algorithm>

namespace pagrino {
namespace {

constexpr unsigned kFontFileMode = 0666;

// Folds only A to Z, whatever the locale. The sizes are compared first because std::equal would
// otherwise read past the end of a shorter b.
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

// A PDF name holds at most 127 bytes; a subset's font name is the font's name behind a tag of
// six letters and "+".
constexpr size_t kMaxFontNameLength = 127 - 7;

} // namespace

Result<std::string> WritePreparedFontFile(const std::string& fontsDir, const PreparedFont& font,
                                          bool replace) {
  const std::string data = EncodePreparedFont(font);
  // Decoding the encoded bytes before any file is created means that a font which could not be
  // loaded again leaves the folder as it was.
  if (auto check = DecodePreparedFont(data); !check.ok()) {
    return check.error();
  }
  const std::string name = platform::JoinPath(fontsDir, font.postScriptName + kPreparedFontExt);
  auto file = platform::ReplacementFile::create(name, kFontFileMode);
  if (!file.ok()) {
    return file.error();
  }
  if (Error e = file->write(data.data(), data.size())) {
    return e;
  }
  // Writing left the position at the end, so without this the read back would start there.
  if (Error e = file->file().rewind()) {
    return e;
  }
  auto back = file->file().readAll(kPreparedFontLimit);
  if (!back.ok()) {
    return back.error();
  }
  // Compared before the commit, so the final name never stands for bytes that differ from data.
  if (*back != data) {
    return Error::msg("pagrino: " + name + ": read back differs from what was written");
  }
  // With replace, a file of the same name gives way; without it, an existing one wins and the call
  // fails.
  if (replace) {
    if (Error e = file->commit()) {
      return e;
    }
    return name;
  }
  Result<bool> took = file->commitIfAbsent();
  if (!took.ok()) {
    return took.error();
  }
  if (!*took) {
    // Another installation claimed the name first: the name is the claim, made in one step.
    return Error::msg(msg::NameTaken(font.postScriptName));
  }
  return name;
}

Result<std::string> InstallFontFile(Settings& settings, const std::string& file,
                                    const std::vector<std::string>& reserved,
                                    const DrawingCheck& drawable) {
  Result<std::string> program = platform::ReadFile(file, kPreparedFontLimit);
  if (!program.ok()) {
    return program.error();
  }
  Result<PreparedFont> font = PrepareTrueType(*program);
  if (!font.ok()) {
    return msg::CannotInstall(file, font.error().message());
  }
  // A reference into font, which therefore must not be moved from or reassigned below; the drawing
  // check is given a copy.
  const std::string& name = font->postScriptName;
  if (!usableAsFileName(name)) {
    return msg::CannotInstall(file, msg::NameNotAFileName(name));
  }
  if (name.front() == '$') {
    return msg::CannotInstall(file, msg::NameOfNamedFont(name));
  }
  // The limit is 120: with a prefix such as ABCDEF+ that makes exactly 127 bytes, while a name of
  // 121 is refused.
  if (name.size() > kMaxFontNameLength) {
    return msg::CannotInstall(file, msg::NameTooLong(name.size(), kMaxFontNameLength));
  }
  for (const std::string& r : reserved) {
    // Case is ignored because some file systems would treat two names that differ only in case as
    // one file.
    if (sameNoCase(r, name)) {
      return msg::CannotInstall(file, msg::NameOfStandardFont(r));
    }
  }
  for (const std::string& installed : settings.fonts.names()) {
    if (sameNoCase(installed, name)) {
      return msg::CannotInstall(file, msg::NameTaken(installed));
    }
  }
  if (Error e = drawable(std::make_shared<const PreparedFont>(*font))) {
    return msg::CannotInstall(file, e.message());
  }
  // The fonts folder may hold a file the settings did not load (another extension's case).
  const std::string& fontsDir = settings.fontsFolder;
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
  // Passing false closes the gap after the listing above: a file that another process adds in
  // between is not overwritten, and the installation is refused instead.
  Result<std::string> path = WritePreparedFontFile(fontsDir, *font, false);
  if (!path.ok()) {
    return msg::CannotInstall(file, path.error().message());
  }
  // Done only after the commit, so a failed installation adds nothing to the catalogue.
  settings.fonts.addFile(name, *path);
  return name;
}

} // namespace pagrino
