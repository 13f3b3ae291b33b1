/*
 * Turns objects into PDF syntax by appending to one string. AppendObject chooses the form by the
 * object's kind and hands containers to appendArray and appendDict, which call it again for their
 * contents, so nesting is handled by recursion. A false result travels up from the value that has
 * no written form and stops the work at once. What was appended before it stays in the text, so
 * the caller must not use that text as a finished object.
 */
#include "pdf/serialize.h"

#include <charconv>
#include <cmath>

namespace pagrino::pdf {
namespace {

// A blank goes between a dictionary key and its value (and before an array element) only
// when the value would otherwise run into what stands before it.
bool needsBlank(const Object& obj) {
  switch (obj.kind()) {
  case 0: // Null
  case 1: // bool
  case 2: // int64_t
  case 3: // double
  case 7: // Ref
    return true;
  default:
    return false;
  }
}

// Bytes outside '!' to '~', the delimiters and '#' itself cannot stand in a name as they are;
// AppendName writes them as # and two hex digits.
bool isNameByte(unsigned char c) {
  if (c < '!' || c > '~') {
    return false;
  }
  switch (c) {
  case '#':
  case '%':
  case '(':
  case ')':
  case '/':
  case '<':
  case '>':
  case '[':
  case ']':
  case '{':
  case '}':
    return false;
  default:
    return true;
  }
}

bool appendArray(std::string& out, const Array& arr);
bool appendDict(std::string& out, const Dict& dict);

bool appendEntry(std::string& out, std::string_view key, const Object& value) {
  AppendName(out, key);
  if (needsBlank(value)) {
    out += ' ';
  }
  return AppendObject(out, value);
}

bool appendDict(std::string& out, const Dict& dict) {
  out += "<<";
  for (const auto& [key, value] : dict) {
    if (!appendEntry(out, key, value)) {
      return false;
    }
  }
  out += ">>";
  return true;
}

bool appendArray(std::string& out, const Array& arr) {
  out += '[';
  bool first = true;
  for (const Object& el : arr) {
    // A dictionary, array or name opens with its own delimiter and needs no blank: the integers 1
    // and 2 and the name A give [1 2/A].
    if (!first && !el.is<Dict>() && !el.is<Array>() && !el.is<Name>()) {
      out += ' ';
    }
    first = false;
    if (!AppendObject(out, el)) {
      return false;
    }
  }
  out += ']';
  return true;
}

} // namespace

void AppendInteger(std::string& out, int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, static_cast<size_t>(res.ptr - buf));
}

bool AppendReal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    return false;
  }
  // Whole numbers (page boxes, most coordinates) are exact as integers, and far cheaper.
  if (value > -1e15 && value < 1e15) {
    // The range test above keeps this cast defined. Converting back shows whether a fraction was
    // lost, so 612.0 takes the short way and 0.5 does not.
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) {
      if (whole == 0 && std::signbit(value)) {
        out += "0.000000000000";
        return true;
      }
      AppendInteger(out, whole);
      out += ".000000000000";
      return true;
    }
  }
  // 12 decimals of the largest doubles need about 330 characters.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 12);
  const char* begin = buf;
  if (buf[0] == '-') {
    // "-0.000000000000" (negative zero or a tiny negative number) is written without the sign.
    bool allZero = true;
    for (const char* p = buf + 1; p != res.ptr; ++p) {
      if (*p != '0' && *p != '.') {
        allZero = false;
        break;
      }
    }
    if (allZero) {
      ++begin;
    }
  }
  out.append(begin, static_cast<size_t>(res.ptr - begin));
  return true;
}

void AppendName(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '/';
  for (char ch : name) {
    // Without the unsigned type a byte above 127 could be negative and index outside kHex. A
    // blank, 0x20, becomes #20.
    const auto c = static_cast<unsigned char>(ch);
    if (isNameByte(c)) {
      out += ch;
    } else {
      out += '#';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
}

void AppendRef(std::string& out, Ref ref) {
  AppendInteger(out, ref.number);
  out += ' ';
  AppendInteger(out, ref.generation);
  out += " R";
}

bool AppendObject(std::string& out, const Object& obj) {
  // The case numbers have to agree with what kind() returns, here and in needsBlank.
  switch (obj.kind()) {
  case 0:
    out += "null";
    return true;
  case 1:
    out += *obj.get<bool>() ? "true" : "false";
    return true;
  case 2:
    AppendInteger(out, *obj.get<int64_t>());
    return true;
  case 3:
    return AppendReal(out, *obj.get<double>());
  case 4:
    AppendName(out, obj.get<Name>()->value);
    return true;
  case 5:
    out += '(';
    // The value goes out unchanged, so it must already hold the escapes its characters need.
    out += obj.get<LiteralString>()->value;
    out += ')';
    return true;
  case 6:
    out += '<';
    out += obj.get<HexString>()->value;
    out += '>';
    return true;
  case 7:
    AppendRef(out, *obj.get<Ref>());
    return true;
  case 8:
    return appendArray(out, *obj.get<Array>());
  case 9:
    return appendDict(out, *obj.get<Dict>());
  default: // a stream inside another object has no written form
    return false;
  }
}

bool AppendStreamDict(std::string& out, const Dict& dict, size_t length) {
  static constexpr std::string_view kLength = "Length";
  out += "<<";
  bool lengthDone = false;
  auto appendLength = [&] {
    AppendName(out, kLength);
    out += ' ';
    AppendInteger(out, static_cast<int64_t>(length));
    lengthDone = true;
  };
  for (const auto& [key, value] : dict) {
    // Length goes in before the first key that is not less than it, which keeps sorted keys
    // sorted: Filter, Length, Type. If all keys are smaller, it is added after the loop.
    if (!lengthDone && key >= kLength) {
      appendLength();
    }
    if (key == kLength) {
      continue;
    }
    if (!appendEntry(out, key, value)) {
      return false;
    }
  }
  if (!lengthDone) {
    appendLength();
  }
  out += ">>";
  return true;
}

} // namespace pagrino::pdf
