#pragma once

#include "base/error.h"

#include <string>
#include <string_view>

// Texts of the settings store that users see.
namespace pagrino::msg {

// The line the programs print on standard error when the settings cannot be prepared.
std::string ConfigDirProblem(std::string_view reason);

// A settings file that holds no settings, and how to have the defaults back.
std::string SettingsFileEmpty(std::string_view path);
std::string InvalidValidationMode(std::string_view value);
std::string InvalidEol(std::string_view value);
std::string InvalidUnit(std::string_view value);
std::string InvalidEncryptKeyLength(int value);

// Installing a font: the frame, and the reasons of our own.
Error CannotInstall(std::string_view file, std::string_view reason);
std::string NameNotAFileName(std::string_view name);
std::string NameOfStandardFont(std::string_view name);
std::string NameTaken(std::string_view name);
std::string NameOfNamedFont(std::string_view name);
std::string NameTooLong(size_t length, size_t most);

// A prepared-font file that cannot be read, left out: "pagrino: font left out: <reason>".
std::string FontLeftOut(std::string_view reason);

// The text with control characters (and bytes that are no UTF-8) written as \xHH, so that a
// file name cannot reach a terminal raw.
std::string EscapeControls(std::string_view text);

} // namespace pagrino::msg
