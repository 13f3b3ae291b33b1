#pragma once

// The composer's front door: what the programs and the driver use of it, and nothing else.
#include "base/clock.h"
#include "base/error.h"
#include "base/file.h"
#include "settings/configuration.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

// The largest description a composition reads: far above any page description written by hand
// or by a program, and small enough that the document made from it fits in memory.
inline constexpr uint64_t kDescriptionLimit = 32u << 20;

// What a composition ends with: its failure, if there was one, and its warnings (text that did
// not come out as written), one line each without a line feed. The warnings do not fail the
// composition, and those given before a failure stand beside it.
// Its notes tell of what leaves the text as written (the built-in font drawn from the program's
// own copy because its prepared file is damaged): worth telling, no failure of the sheet.
struct [[nodiscard]] Composition {
  Error error;
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
};

// The composition from a description file to a PDF file with the given settings, at the
// moment the clock shows. The description must be a regular file of at most kDescriptionLimit
// bytes ("open <name>: <reason>" when it cannot be opened). The output is opened as
// platform::OutputFile: a new file in the output's folder that takes the output's name only
// when the PDF in it is complete, so that a failed or interrupted composition leaves an older
// file of that name as it was and a link at the name is replaced rather than written through; a
// device or FIFO is written in place. A description and an output that are the same file are
// refused before anything is touched.
Composition ComposeFile(const std::string& descriptionFile, const std::string& outFile,
                        const Settings& settings);

// The same with the description already open, read from where it stands.
Composition ComposeFileFrom(platform::File& description, const std::string& outFile,
                            const Settings& settings);

// The composition over opened streams: the description is read from rd to its end and the PDF
// is written to out. now is the moment of the composition: the dates, the file identifier and
// the text placeholder %t show it. An image's relative "src" is taken from imageFolder, the
// current folder when it is empty (a description read from a stream has no folder of its own).
Composition Compose(platform::Reader& rd, platform::Writer& out, const Settings& settings,
                    const platform::LocalTime& now, const std::string& imageFolder = {});

// The names of the 14 standard fonts, which no installed font may take.
std::vector<std::string> StandardFontNames();

// Installs the TrueType font in file into the settings' fonts folder and their catalogue
// (settings: InstallFontFile), refusing the names of the standard fonts and a font that the
// composer could not draw. Returns the name the font is used under.
[[nodiscard]] Result<std::string> InstallFont(Settings& settings, const std::string& file);

// Whether the standard font shows every character of the UTF-8 text as written (in its
// one-byte encoding). The answer is given at the first character it lacks or at the first
// byte that is no UTF-8; bytes that are no UTF-8 are not the composer's to judge, so they count
// as shown.
bool StandardFontCanShow(std::string_view font, std::string_view text);

// The name of the font the composer carries, which every installation can draw.
std::string_view BuiltinFontName();

} // namespace pagrino
