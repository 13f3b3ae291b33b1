/*
 * Builds the texts that the settings code shows to users, by joining fixed wording with the values
 * it is given. Most results are a bare reason without prefix or line feed, so that a caller can
 * set them in a frame such as CannotInstall. ConfigDirProblem differs in that it returns a
 * finished line with its line feed.
 */
#include "settings/messages.h"

#include "base/utf8.h"

namespace pagrino::msg {

std::string ConfigDirProblem(std::string_view reason) {
  return "pagrino: config dir problem: " + std::string(reason) + "\n";
}

std::string SettingsFileEmpty(std::string_view path) {
  return std::string(path) +
         " holds no settings: delete it, and the next run writes it again with the defaults";
}

std::string InvalidValidationMode(std::string_view value) {
  return "invalid validationMode: " + std::string(value);
}

std::string InvalidEol(std::string_view value) { return "invalid eol: " + std::string(value); }

std::string InvalidUnit(std::string_view value) { return "invalid unit: " + std::string(value); }

std::string InvalidEncryptKeyLength(int value) {
  return "encryptKeyLength possible values: 40, 128, 256, got: " + std::to_string(value);
}

Error CannotInstall(std::string_view file, std::string_view reason) {
  return Error::msg("pagrino: cannot install " + std::string(file) + ": " + std::string(reason));
}

std::string NameNotAFileName(std::string_view name) {
  return "its name " + std::string(name) + " cannot be a file name";
}

std::string NameOfStandardFont(std::string_view name) {
  return std::string(name) + " is the name of a standard font";
}

std::string NameTaken(std::string_view name) {
  return "a font named " + std::string(name) + " is already installed";
}

std::string NameOfNamedFont(std::string_view name) {
  return "its name " + std::string(name) +
         " starts with \"$\", which in a description names a font of the description's own";
}

std::string NameTooLong(size_t length, size_t most) {
  return "its name is " + std::to_string(length) + " bytes long, more than the " +
         std::to_string(most) + " that a subset's name in a PDF file leaves it";
}

std::string FontLeftOut(std::string_view reason) {
  // The reason can carry a file name taken from the fonts folder, so it is escaped here; a line
  // feed in it becomes \x0a and the warning stays one line.
  return "pagrino: font left out: " + EscapeControls(reason);
}

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const int32_t cp = DecodeRune(text, i, len);
    // A negative cp marks bytes that are no UTF-8. Tab is kept, while DEL and the range 0x80 to
    // 0x9f are escaped along with the controls below 0x20.
    if (cp < 0 || (cp < 0x20 && cp != '\t') || (cp >= 0x7f && cp <= 0x9f)) {
      // Each byte of the sequence is written, not the code point: U+0085 is stored as C2 85 and
      // comes out as \xc2\x85.
      for (char c : text.substr(i, len)) {
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
      }
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

} // namespace pagrino::msg
