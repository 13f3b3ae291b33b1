#pragma once

#include "base/error.h"
#include "fonts/preparedFont.h"
#include "settings/configuration.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Installing TrueType fonts into the settings' fonts folder as prepared fonts.
namespace pagrino {

// What drawing needs of a font beyond what preparing it checks: that the shaper and the
// subsetter can work with its program. The layer that draws provides it
// (truetype::CheckDrawable); the failure text is the reason alone.
using DrawingCheck = std::function<Error(std::shared_ptr<const PreparedFont>)>;

// Prepares the TrueType font in file, checks that documents can draw with it (drawable),
// writes it into the fonts folder of the settings under its PostScript name and enters it in
// their catalogue. A name that an installed font or one of the reserved names (the standard
// fonts) already has is refused, compared without regard to case because some file systems do
// not tell such names apart; so is a name that a description cannot name (one starting with
// "$", which names a font of the description's own) or that is too long for the name of a
// subset in a PDF file. Returns the name the font is used under. The failures: the file
// system's text for a file that cannot be read, else "pagrino: cannot install <file>: <reason>".
Result<std::string> InstallFontFile(Settings& settings, const std::string& file,
                                    const std::vector<std::string>& reserved,
                                    const DrawingCheck& drawable);

// Writes a prepared font into a fonts folder as <PostScript name>.pgf. It is written under a
// temporary name and read back first, so that a half-written file never carries the
// prepared-font extension: a process loading the folder meanwhile, or any run after a full
// disk, would fail on it. An existing file of that name is replaced when replace is true;
// otherwise it wins and the failure says the name is taken. Returns the file's path.
Result<std::string> WritePreparedFontFile(const std::string& fontsDir, const PreparedFont& font,
                                          bool replace);

} // namespace pagrino
