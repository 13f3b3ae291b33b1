#include "settings/messages.h"

namespace pagrino::msg {

std::string ConfigDirProblem(std::string_view reason) {
  return "pagrino: config dir problem: " + std::string(reason) + "\n";
}

std::string InvalidValidationMode(std::string_view value) {
  return "invalid validationMode: " + std::string(value);
}

std::string InvalidEol(std::string_view value) { return "invalid eol: " + std::string(value); }

std::string InvalidUnit(std::string_view value) { return "invalid unit: " + std::string(value); }

std::string InvalidEncryptKeyLength(int value) {
  return "encryptKeyLength possible values: 40, 128, 256, got: " + std::to_string(value);
}

} // namespace pagrino::msg
