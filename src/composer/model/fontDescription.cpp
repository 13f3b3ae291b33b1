/*
 * Checks font entries and fills in what they leave open. validate() runs first on an entry and
 * parses Color into derived.col; completeFrom() later takes the still unset fields from a named or
 * outer font. A "$x" name isn't empty, so completeFrom() keeps it, and callers overwrite Name
 * before they call it.
 */
#include "composer/model/fontDescription.h"

#include "composer/fonts/standardFonts.h"
#include "composer/messages.h"
#include "composer/model/description.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "settings/userFonts.h"

namespace pagrino {

Error CheckFontName(const std::string& name) {
  if (!IsCoreFont(name) && !userfonts::Has(name)) {
    return msg::UnsupportedFont(name);
  }
  return {};
}

Error CheckFontSize(int size) {
  if (size <= 0 || size > MaxPageSide) {
    return msg::InvalidFontSize(size);
  }
  return {};
}

Error FontDescription::validate() {
  if (Name == "$") {
    return msg::InvalidFontReference();
  }
  if (!Name.empty() && !isReference()) {
    if (Error e = CheckFontName(Name)) {
      return e;
    }
    if (Error e = CheckFontSize(Size)) {
      return e;
    }
  } else if (Size != 0) {
    // A reference, or a font that takes its name from an outer level, may leave the size
    // unset (0); one that it gives must be valid too.
    if (Error e = CheckFontSize(Size)) {
      return e;
    }
  }
  if (!Color.empty()) {
    Result<SimpleColor> c =
        ParseColor(Color, description != nullptr ? &description->derived.colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    derived.col = *c;
  }
  return {};
}

void FontDescription::completeFrom(const FontDescription& other) {
  if (Name.empty()) {
    Name = other.Name;
  }
  // 0 is the unset size, which validate() accepts only for a reference or a font without a name.
  if (Size == 0) {
    Size = other.Size;
  }
  // The parsed colour decides, and the text moves with it so that the two stay in step.
  if (!derived.col) {
    derived.col = other.derived.col;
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
