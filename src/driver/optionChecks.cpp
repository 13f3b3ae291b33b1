/*
 * Judges the two option values and words the warning for a bad one. CodeProblem leaves the verdict
 * to PlainFileNameProblem and wraps its reason in a sentence. AddressProblem walks the text once,
 * by a character or a whole escape at a time, and returns at the first fault. Neither prints:
 * RunSteps passes the text to fail, which warns and marks the run as failed.
 */
#include "driver/optionChecks.h"

#include "base/fileName.h"
#include "base/utf8.h"

#include <cstdio>

namespace wendmark {
namespace {

constexpr std::string_view kEscapes = "\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX";

// What a control character is called and the escape that stands for it.
std::string controlName(int32_t cp) {
  switch (cp) {
  case '\t':
    return "a tab";
  case '\n':
    return "a line feed";
  case '\r':
    return "a carriage return";
  case '\b':
    return "a backspace";
  case '\f':
    return "a form feed";
  default: {
    char buf[32];
    std::snprintf(buf, sizeof buf, "the control character U+%04X", static_cast<unsigned>(cp));
    return buf;
  }
  }
}

std::string controlEscape(int32_t cp) {
  switch (cp) {
  case '\t':
    return "\\t";
  case '\n':
    return "\\n";
  case '\r':
    return "\\r";
  case '\b':
    return "\\b";
  case '\f':
    return "\\f";
  default: {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
    return buf;
  }
  }
}

bool isSimpleEscape(char c) {
  return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
         c == 't';
}

std::string atCharacter(size_t character) {
  return "-address: character " + std::to_string(character) + " ";
}

} // namespace

std::optional<std::string> CodeProblem(std::string_view code) {
  const auto why = pagrino::platform::PlainFileNameProblem(code);
  if (!why) {
    return std::nullopt;
  }
  return "-ods " + std::string(code) + ": the code " + *why +
         "; it names the sheet, which must be a plain file in this folder";
}

std::optional<std::string> AddressProblem(std::string_view address) {
  // Counts characters for the message while i counts bytes, so the two part after a multi-byte
  // character. An empty address skips the loop and passes, which RunSteps takes as the sign to
  // look the organisation up.
  size_t character = 0;
  for (size_t i = 0; i < address.size();) {
    ++character;
    size_t len = 1;
    const int32_t cp = pagrino::DecodeRune(address, i, len);
    if (cp == '"') {
      return atCharacter(character) +
             "is a quotation mark, which would end the text; write \\\" for it";
    }
    if (cp >= 0 && cp < 0x20) {
      return atCharacter(character) + "is " + controlName(cp) +
             ", which cannot stand in the text as it is; write " + controlEscape(cp) + " for it";
    }
    if (cp != '\\') {
      i += len;
      continue;
    }
    // Must come before the tests below, which read the byte after the backslash.
    if (i + 1 == address.size()) {
      return atCharacter(character) +
             "is a backslash that ends the text and starts no escape; write \\\\ for a "
             "backslash";
    }
    if (isSimpleEscape(address[i + 1])) {
      i += 2;
      // The top of the loop counted the backslash; this counts the character after it.
      ++character;
      continue;
    }
    if (address[i + 1] == 'u') {
      size_t digits = 0;
      while (digits < 4 && i + 2 + digits < address.size() &&
             pagrino::HexDigit(address[i + 2 + digits]) >= 0) {
        ++digits;
      }
      if (digits == 4) {
        i += 6;
        character += 5;
        continue;
      }
      return atCharacter(character) + "is a backslash that starts the escape \"" +
             std::string(address.substr(i, 2 + digits)) +
             "\" without its four hexadecimal digits; write \\\\ for a backslash, or \\u "
             "and four digits, such as \\u00e9";
    }
    // The whole character after the backslash is measured, so that the message does not quote part
    // of a multi-byte one.
    size_t nextLen = 1;
    (void)pagrino::DecodeRune(address, i + 1, nextLen);
    return atCharacter(character) + "is a backslash that starts no escape (\"" +
           std::string(address.substr(i, 1 + nextLen)) +
           "\"); write \\\\ for a backslash, or one of " + std::string(kEscapes);
  }
  return std::nullopt;
}

} // namespace wendmark
