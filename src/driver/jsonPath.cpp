#include "driver/jsonPath.h"

#include "base/utf8.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

namespace wendmark {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Ends a bare token (number or literal).
bool isDelimiter(char c) {
  switch (c) {
  case ',':
  case ':':
  case '{':
  case '}':
  case '[':
  case ']':
  case '"':
  case ' ':
  case '\t':
  case '\n':
  case '\r':
    return true;
  default:
    return false;
  }
}

constexpr char32_t kReplacement = 0xFFFD;

class Scanner {
public:
  explicit Scanner(std::string_view s) : s_(s) {}

  size_t pos = 0;

  bool atEnd() const { return pos >= s_.size(); }
  char peek() const { return s_[pos]; }
  std::string_view text() const { return s_; }

  void skipSpace() {
    while (pos < s_.size() && isSpace(s_[pos])) {
      ++pos;
    }
  }

  // At a quotation mark: moves past the string. False when it has no closing mark.
  bool skipString() {
    ++pos;
    for (;;) {
      const size_t q = s_.find_first_of("\"\\", pos);
      if (q == std::string_view::npos) {
        pos = s_.size();
        return false;
      }
      if (s_[q] == '"') {
        pos = q + 1;
        return true;
      }
      if (q + 1 >= s_.size()) {
        pos = s_.size();
        return false;
      }
      pos = q + 2;
    }
  }

  // At a quotation mark: appends the decoded content and moves past the string. False when it
  // has no closing mark (what was there is still appended).
  bool decodeString(std::string& out) {
    ++pos;
    for (;;) {
      const size_t q = s_.find_first_of("\"\\", pos);
      if (q == std::string_view::npos) {
        out.append(s_.substr(pos));
        pos = s_.size();
        return false;
      }
      out.append(s_.substr(pos, q - pos));
      pos = q + 1;
      if (s_[q] == '"') {
        return true;
      }
      if (pos >= s_.size()) {
        return false;
      }
      const char e = s_[pos++];
      switch (e) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u':
        pagrino::AppendRune(out, static_cast<int32_t>(readUnicodeEscape()));
        break;
      default: // \" \\ \/, and any other character stands for itself
        out += e;
        break;
      }
    }
  }

  // At a value: moves past it. False when no value stands here or it is cut off.
  bool skipValue() {
    if (atEnd()) {
      return false;
    }
    const char c = s_[pos];
    if (c == '"') {
      return skipString();
    }
    if (c == '{' || c == '[') {
      return skipContainer();
    }
    const size_t start = pos;
    while (pos < s_.size() && !isDelimiter(s_[pos])) {
      ++pos;
    }
    return pos > start;
  }

private:
  // Brackets are counted, not matched by kind; strings are passed over so that brackets inside
  // them do not count.
  bool skipContainer() {
    size_t depth = 0;
    while (pos < s_.size()) {
      const size_t q = s_.find_first_of("\"{}[]", pos);
      if (q == std::string_view::npos) {
        break;
      }
      pos = q;
      switch (s_[q]) {
      case '"':
        if (!skipString()) {
          return false;
        }
        continue;
      case '{':
      case '[':
        ++depth;
        break;
      default:
        --depth;
        break;
      }
      ++pos;
      if (depth == 0) {
        return true;
      }
    }
    pos = s_.size();
    return false;
  }

  // After "\u": the code point, joining a surrogate pair written as two escapes.
  char32_t readUnicodeEscape() {
    const int unit = readHex4();
    if (unit < 0) {
      return kReplacement;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return kReplacement;
    }
    if (unit < 0xD800 || unit > 0xDBFF) {
      return static_cast<char32_t>(unit);
    }
    if (s_.size() - pos >= 6 && s_[pos] == '\\' && s_[pos + 1] == 'u') {
      const size_t save = pos;
      pos += 2;
      const int low = readHex4();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
               (static_cast<char32_t>(low) - 0xDC00);
      }
      pos = save; // not a low surrogate: read it as an escape of its own
    }
    return kReplacement;
  }

  // Four hexadecimal digits, consumed; -1 (nothing consumed) when they are not there.
  int readHex4() {
    if (s_.size() - pos < 4) {
      return -1;
    }
    int v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int h = pagrino::HexDigit(s_[pos + k]);
      if (h < 0) {
        return -1;
      }
      v = v * 16 + h;
    }
    pos += 4;
    return v;
  }

  std::string_view s_;
};

} // namespace

std::string DecodeJSONStringContent(std::string_view content) {
  std::string quoted;
  quoted.reserve(content.size() + 2);
  quoted += '"';
  quoted += content;
  quoted += '"';
  Scanner sc(quoted);
  std::string out;
  (void)sc.decodeString(out);
  return out;
}

namespace {

// The text of the value that starts at the scanner's position.
std::string valueText(Scanner& sc) {
  if (sc.atEnd()) {
    return {};
  }
  const size_t start = sc.pos;
  const char c = sc.peek();
  if (c == '"') {
    std::string out;
    (void)sc.decodeString(out); // a string without its closing mark gives what is there
    return out;
  }
  if (c == '{' || c == '[') {
    // A container without its closing bracket gives the rest of the text.
    (void)sc.skipValue();
    return std::string(sc.text().substr(start, sc.pos - start));
  }
  if (!sc.skipValue()) {
    return {};
  }
  const std::string_view token = sc.text().substr(start, sc.pos - start);
  if (c == '-' || (c >= '0' && c <= '9')) {
    return JsonNumberText(token);
  }
  if (token == "true" || token == "false") {
    return std::string(token);
  }
  return {}; // null, or a word that is no JSON value
}

// Compares the key string at the scanner's position with key and moves past it. Keys without
// escapes are compared in place; the others are decoded into scratch first.
bool keyMatches(Scanner& sc, std::string_view key, std::string& scratch, bool& complete) {
  const std::string_view s = sc.text();
  const size_t q = s.find_first_of("\"\\", sc.pos + 1);
  if (q != std::string_view::npos && s[q] == '"') {
    const std::string_view raw = s.substr(sc.pos + 1, q - sc.pos - 1);
    sc.pos = q + 1;
    complete = true;
    return raw == key;
  }
  scratch.clear();
  complete = sc.decodeString(scratch);
  return scratch == key;
}

} // namespace

std::string JsonNumberText(std::string_view token) {
  const bool negative = !token.empty() && token[0] == '-';
  const std::string_view digits = token.substr(negative ? 1 : 0);
  if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    return std::string(token);
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) {
    return "0";
  }
  // The shortest digits that read back as v, then laid out without an exponent.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  const std::string_view expText = sci.substr(e + 1);
  (void)std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0),
                        expText.data() + expText.size(), exponent);
  std::string out;
  if (mantissa[0] == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string allDigits;
  for (const char ch : mantissa) {
    if (ch != '.') {
      allDigits += ch;
    }
  }
  const long point = static_cast<long>(exponent) + 1; // digits before the decimal point
  const long count = static_cast<long>(allDigits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += allDigits;
  } else if (point >= count) {
    out += allDigits;
    out.append(static_cast<size_t>(point - count), '0');
  } else {
    out.append(allDigits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(allDigits, static_cast<size_t>(point), std::string::npos);
  }
  return out;
}

size_t JsonValueEnd(std::string_view json) {
  const size_t first = json.find_first_of("{[");
  if (first == std::string_view::npos) {
    return std::string_view::npos;
  }
  Scanner sc(json);
  sc.pos = first;
  std::string open; // the kinds of the containers not yet closed, innermost last
  for (;;) {
    const size_t q = json.find_first_of("\"{}[]", sc.pos);
    if (q == std::string_view::npos) {
      return std::string_view::npos;
    }
    sc.pos = q;
    const char c = json[q];
    if (c == '"') {
      if (!sc.skipString()) {
        return std::string_view::npos;
      }
      continue;
    }
    ++sc.pos;
    if (c == '{' || c == '[') {
      open += c;
      continue;
    }
    if (open.back() != (c == '}' ? '{' : '[')) {
      return std::string_view::npos; // closes something other than what is open
    }
    open.pop_back();
    if (open.empty()) {
      return sc.pos;
    }
  }
}

bool JsonValueComplete(std::string_view json) {
  return json.find_first_of("{[") == std::string_view::npos ||
         JsonValueEnd(json) != std::string_view::npos;
}

std::vector<std::string_view> JsonArrayElements(std::string_view array) {
  std::vector<std::string_view> out;
  Scanner sc(array);
  sc.skipSpace();
  if (sc.atEnd() || sc.peek() != '[') {
    return out;
  }
  ++sc.pos;
  for (;;) {
    sc.skipSpace();
    if (sc.atEnd() || sc.peek() == ']') {
      return out;
    }
    if (sc.peek() == ',') {
      ++sc.pos;
      continue;
    }
    const size_t start = sc.pos;
    if (!sc.skipValue()) {
      return out;
    }
    out.push_back(array.substr(start, sc.pos - start));
  }
}

std::string JsonPathQuery(std::string_view json, std::string_view path) {
  std::vector<std::string_view> keys;
  for (size_t from = 0;;) {
    const size_t dot = path.find('.', from);
    keys.push_back(path.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) {
      break;
    }
    from = dot + 1;
  }

  Scanner sc(json);
  sc.pos = json.find_first_of("{[");
  if (sc.pos == std::string_view::npos || json[sc.pos] == '[') {
    return {};
  }
  ++sc.pos;
  size_t depth = 0; // index of the key that the members of the current object are matched with
  std::string scratch;
  for (;;) {
    sc.skipSpace();
    if (sc.atEnd()) {
      return {};
    }
    const char c = sc.peek();
    if (c == '}') {
      if (depth == 0) {
        return {};
      }
      // The rest of the path is not in this object: go on with the members after it.
      --depth;
      ++sc.pos;
      continue;
    }
    if (c == ',') {
      ++sc.pos;
      continue;
    }
    if (c != '"') {
      return {};
    }
    bool complete = false;
    const bool match = keyMatches(sc, keys[depth], scratch, complete);
    if (!complete) {
      return {};
    }
    sc.skipSpace();
    if (sc.atEnd() || sc.peek() != ':') {
      return {};
    }
    ++sc.pos;
    sc.skipSpace();
    if (match) {
      if (depth + 1 == keys.size()) {
        return valueText(sc);
      }
      if (!sc.atEnd() && sc.peek() == '{') {
        ++depth;
        ++sc.pos;
        continue;
      }
    }
    if (!sc.skipValue()) {
      return {};
    }
  }
}

} // namespace wendmark
