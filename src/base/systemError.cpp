/*
 * Joins the parts into one message, leaving the wording of the reason to the platform's
 * SystemErrorText.
 */
#include "base/systemError.h"

namespace pagrino::platform {

Error SystemError(std::string_view op, std::string_view name, unsigned long code) {
  std::string text(op);
  text += ' ';
  text += name;
  text += ": ";
  text += SystemErrorText(code);
  return Error::msg(std::move(text));
}

} // namespace pagrino::platform
