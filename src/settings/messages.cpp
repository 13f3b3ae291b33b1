#include "settings/messages.h"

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

} // namespace pagrino::msg
