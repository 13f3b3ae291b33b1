/*
 * Checks font declarations and fills their gaps from another declaration. validate turns the
 * colour text into col, and completeFrom copies only what is still unset, so the nearer
 * declaration wins.
 */
#include "composer/primitives/font.h"

#include "composer/color/parseColor.h"
#include "composer/font/font.h"
#include "composer/primitives/pdf.h"
#include "output/settings/userFonts.h"

namespace pagrino {

Error CheckFontName(const std::string& name) {
  if (!IsCoreFont(name) && !userfonts::Has(name)) {
    return Error::msg("pagrino: font " + name +
                      " is unsupported, please refer to \"pagrino fonts list\".\n");
  }
  return {};
}

Error FormFont::validate() {
  if (Name == "$") {
    return Error::msg("pagrino: invalid font reference $");
  }
  // An empty name or a "$" reference skips the name and size checks, since both values can still
  // come from another declaration.
  if (!Name.empty() && !isReference()) {
    if (Error e = CheckFontName(Name)) {
      return e;
    }
    if (Size <= 0) {
      return Error::format("pagrino: invalid font size: %d", Size);
    }
  }
  if (!Color.empty()) {
    Result<SimpleColor> c = ParseColor(Color, pdf != nullptr ? &pdf->colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    col = *c;
  }
  return {};
}

void FormFont::completeFrom(const FormFont& other) {
  if (Name.empty()) {
    Name = other.Name;
  }
  if (Size == 0) {
    Size = other.Size;
  }
  // The parsed colour decides, and its text is copied along so that the two keep matching.
  if (!col) {
    col = other.col;
    Color = other.Color;
  }
  if (Lang.empty()) {
    Lang = other.Lang;
  }
  if (Script.empty()) {
    Script = other.Script;
  }
}

} // namespace pagrino
