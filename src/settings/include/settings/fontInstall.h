#pragma once

#include "base/error.h"
#include "fonts/preparedFont.h"
#include "settings/configuration.h"

#include <string>
#include <vector>

// Installing TrueType fonts into the settings' fonts folder as prepared fonts.
namespace pagrino {

// Prepares the TrueType font in file, writes it into the fonts folder of the settings under its
// PostScript name and enters it in their catalogue. A name that an installed font or one of the
// reserved names (the standard fonts) already has is refused, compared without regard to case
// because some file systems do not tell such names apart. Returns the name the font is used
// under. The failures: the file system's text for a file that cannot be read, else
// "pagrino: cannot install <file>: <reason>".
Result<std::string> InstallFontFile(Settings& settings, const std::string& file,
                                    const std::vector<std::string>& reserved);

// Writes a prepared font into a fonts folder as <PostScript name>.pgf. It is written under a
// temporary name and read back first, so that a half-written file never carries the
// prepared-font extension: a process loading the folder meanwhile, or any run after a full
// disk, would fail on it. An existing file of that name is replaced when replace is true;
// otherwise it wins and the failure says the name is taken. Returns the file's path.
Result<std::string> WritePreparedFontFile(const std::string& fontsDir, const PreparedFont& font,
                                          bool replace);

} // namespace pagrino
