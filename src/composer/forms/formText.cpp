#include "composer/forms/formFields.h"

#include "base/utf8.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <array>
#include <cstdint>

namespace pagrino {
namespace {

// The characters that PDFDocEncoding puts at 0x80 to 0xA0 (0x9F is undefined).
constexpr std::array<char32_t, 33> kPdfDocHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};

// The PDFDocEncoding byte of a character, or -1. Only the characters that every reader agrees
// on: the controls a text may hold, ASCII, the high table and Latin-1 above 0xA0 but the soft
// hyphen, which the encoding leaves undefined.
int pdfDocByte(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F) ||
      (c > 0xA0 && c <= 0xFF && c != 0xAD)) {
    return static_cast<int>(c);
  }
  for (size_t i = 0; i < kPdfDocHigh.size(); ++i) {
    if (kPdfDocHigh[i] != 0 && kPdfDocHigh[i] == c) {
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

bool isDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return !s.empty();
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
  }
  return v;
}

int daysIn(int month, int year) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

// A month name at text[at]: its number from 1 and the bytes it takes, or 0.
int monthName(std::string_view text, size_t at, bool full, size_t& taken) {
  for (int m = 0; m < 12; ++m) {
    const std::string_view name =
        full ? std::string_view(kMonths[m]) : std::string_view(kMonths[m]).substr(0, 3);
    if (text.substr(at).starts_with(name)) {
      taken = name.size();
      return m + 1;
    }
  }
  return 0;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

pdf::Object PdfTextString(std::string_view utf8) {
  const std::u32string text = ToUTF32(utf8);
  std::string bytes;
  bytes.reserve(text.size());
  bool covered = true;
  for (char32_t c : text) {
    const int b = pdfDocByte(c);
    if (b < 0) {
      covered = false;
      break;
    }
    bytes += static_cast<char>(b);
  }
  // A text that begins as a byte order mark would be read as UTF-16.
  if (covered && !bytes.starts_with("\xFE\xFF")) {
    return pdf::LiteralString{Escape(bytes)};
  }
  std::string hex = "FEFF";
  AppendUTF16Hex(hex, text);
  return pdf::HexString{std::move(hex)};
}

Result<std::string> ViewerDateFormat(std::string_view layout) {
  std::string out;
  int days = 0;
  int months = 0;
  int years = 0;
  for (size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    if (c != '%') {
      // Viewers read every letter of their format as a field of the date.
      if (isAsciiLetter(c)) {
        return msg::DateFormatNotDeclarable(layout, "letters outside its fields");
      }
      if (c == '"' || c == '\\') {
        out += '\\';
      }
      out += c;
      continue;
    }
    if (++i == layout.size()) {
      return msg::DateFormatNotDeclarable(layout, "a % at its end");
    }
    switch (layout[i]) {
    case 'Y':
      out += "yyyy", ++years;
      break;
    case 'y':
      out += "yy", ++years;
      break;
    case 'm':
      out += "mm", ++months;
      break;
    case 'b':
      out += "mmm", ++months;
      break;
    case 'B':
      out += "mmmm", ++months;
      break;
    case 'd':
      out += "dd", ++days;
      break;
    case '%':
      out += '%';
      break;
    default:
      return msg::DateFormatNotDeclarable(layout, std::string("%") + layout[i] +
                                                      " is not a field of a date");
    }
  }
  if (days != 1 || months != 1 || years != 1) {
    return msg::DateFormatNotDeclarable(layout, "it needs a day, a month and a year once each");
  }
  return out;
}

bool MatchesDateLayout(std::string_view text, std::string_view layout) {
  size_t at = 0;
  int day = 0;
  int month = 0;
  int year = 2000; // a two-digit year is taken in this century: only February 29 cares
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] != '%' || i + 1 == layout.size()) {
      if (at >= text.size() || text[at] != layout[i]) {
        return false;
      }
      ++at;
      continue;
    }
    const char d = layout[++i];
    size_t width = d == 'Y' ? 4 : 2;
    if (d == 'b' || d == 'B') {
      month = monthName(text, at, d == 'B', width);
      if (month == 0) {
        return false;
      }
      at += width;
      continue;
    }
    if (d == '%') {
      if (at >= text.size() || text[at] != '%') {
        return false;
      }
      ++at;
      continue;
    }
    const std::string_view field = text.substr(at, width);
    if (field.size() != width || !isDigits(field)) {
      return false;
    }
    at += width;
    switch (d) {
    case 'Y':
      year = number(field);
      break;
    case 'y':
      year = 2000 + number(field);
      break;
    case 'm':
      month = number(field);
      break;
    case 'd':
      day = number(field);
      break;
    default:
      return false;
    }
  }
  return at == text.size() && month >= 1 && month <= 12 && day >= 1 && day <= daysIn(month, year);
}

} // namespace pagrino
