/*
 * Builds the warning for a failed built-in font file, passing the reason through EscapeControls.
 */
#include "messages.h"

#include "base/escape.h"
#include "fonts/builtinFont.h"

namespace pagrino::msg {

std::string BuiltinFontFromProgram(std::string_view reason) {
  return "pagrino: " + EscapeControls(reason) + "; the program's own copy of " + kBuiltinFontName +
         " is used instead";
}

} // namespace pagrino::msg
