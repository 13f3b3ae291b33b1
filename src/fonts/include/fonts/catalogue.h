#pragma once

#include "base/error.h"
#include "fonts/preparedFont.h"

#include <map>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

// The installed user fonts that compositions may name: prepared-font files of the settings'
// fonts folder and the built-in font. A value like any other: the settings make it and a
// composition is handed it.
class FontCatalogue {
public:
  // Enters (or replaces) a prepared-font file whose header was checked. The file is read, and
  // checked whole, when a composition uses the font: every run loads the fonts folder, few
  // runs use a user font.
  void addFile(const std::string& name, const std::string& path);
  // Enters the built-in font under a name; it is prepared from the program the composer
  // carries when a composition uses it.
  void addBuiltin(const std::string& name);
  // Enters a font already prepared.
  void add(const std::string& name, std::shared_ptr<const PreparedFont> font);

  bool has(std::string_view name) const;
  // The names in byte order.
  std::vector<std::string> names() const;
  // The font, read from its file (each call reads it again); the failure names the file and
  // the reason. A name that is not entered gives a null pointer. When the file of the built-in
  // font cannot be read, the program's own copy of the font is given instead, with a warning
  // saying so.
  struct Loaded {
    std::shared_ptr<const PreparedFont> font;
    std::string warning; // empty when there is none
  };
  Result<Loaded> load(std::string_view name) const;

private:
  struct Entry {
    std::shared_ptr<const PreparedFont> font; // prepared already
    std::string path;                         // else the file; empty for the built-in font
  };
  std::map<std::string, Entry, std::less<>> fonts_;
};

} // namespace pagrino
