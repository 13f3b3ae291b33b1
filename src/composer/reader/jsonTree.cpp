#include "composer/reader/jsonTree.h"

#include "base/utf8.h"
#include "composer/messages.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>

namespace pagrino::json {
namespace {

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
  explicit TreeBuilder(Tree& t) : t_(t) {}

  bool Null() { return add(Kind::Null); }
  bool Bool(bool b) { return add(b ? Kind::True : Kind::False); }
  bool RawNumber(const char* s, rapidjson::SizeType len, bool) {
    add(Kind::Number);
    t_.nodes.back().text = std::string_view(s, len);
    if (!t_.bigNumbers.empty()) {
      auto it = t_.bigNumbers.find(static_cast<size_t>(s - t_.buf.data()));
      if (it != t_.bigNumbers.end()) {
        t_.nodes.back().text = it->second;
      }
    }
    return true;
  }
  bool String(const char* s, rapidjson::SizeType len, bool) {
    add(Kind::String);
    t_.nodes.back().text = std::string_view(s, len);
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType len, bool) {
    key_ = std::string_view(s, len);
    return true;
  }
  bool StartObject() { return open(Kind::Object); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(Kind::Array); }
  bool EndArray(rapidjson::SizeType) { return close(); }

private:
  struct Open {
    int32_t node;
    int32_t last;
  };

  bool add(Kind k) {
    const auto idx = static_cast<int32_t>(t_.nodes.size());
    t_.nodes.emplace_back();
    Node& n = t_.nodes.back();
    n.kind = k;
    if (stack_.empty()) {
      t_.root = idx;
      return true;
    }
    Open& parent = stack_.back();
    if (t_.nodes[static_cast<size_t>(parent.node)].kind == Kind::Object) {
      n.key = key_;
    }
    if (parent.last < 0) {
      t_.nodes[static_cast<size_t>(parent.node)].first = idx;
    } else {
      t_.nodes[static_cast<size_t>(parent.last)].next = idx;
    }
    parent.last = idx;
    return true;
  }
  bool open(Kind k) {
    add(k);
    stack_.push_back(Open{static_cast<int32_t>(t_.nodes.size()) - 1, -1});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  Tree& t_;
  std::vector<Open> stack_;
  std::string_view key_;
};

// The code unit of "\uXXXX" at s[i], or -1.
int escapeUnit(std::string_view s, size_t i) {
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') {
    return -1;
  }
  int v = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int d = HexDigit(s[i + k]);
    if (d < 0) {
      return -1;
    }
    v = v * 16 + d;
  }
  return v;
}

// Escapes of unpaired surrogates are valid JSON but decode to no character: they are rewritten
// to the escape of U+FFFD (same length) before the text is parsed. Returns false when nothing
// had to change.
bool rewriteLoneSurrogates(std::string_view in, std::string& out) {
  bool changed = false;
  bool inString = false;
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (!inString) {
      if (c == '"') {
        inString = true;
      }
      continue;
    }
    if (c == '"') {
      inString = false;
      continue;
    }
    if (c != '\\') {
      continue;
    }
    const int u = escapeUnit(in, i);
    if (u < 0) {
      ++i; // any other escape: skip the escaped character
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      const int low = escapeUnit(in, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 11;
        continue;
      }
    } else if (u < 0xDC00 || u > 0xDFFF) {
      i += 5;
      continue;
    }
    if (!changed) {
      out.assign(in);
      changed = true;
    }
    out.replace(i, 6, "\\ufffd");
    i += 5;
  }
  return changed;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumberChar(char c) {
  return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The length of the JSON number at s[i], or 0 when none starts there; intDigits and expValue
// (capped) tell its size.
size_t jsonNumber(std::string_view s, size_t i, size_t& intDigits, int& expValue) {
  const size_t start = i;
  if (i < s.size() && s[i] == '-') {
    ++i;
  }
  if (i >= s.size() || !isDigit(s[i])) {
    return 0;
  }
  const size_t intStart = i;
  if (s[i] == '0') {
    ++i;
  } else {
    while (i < s.size() && isDigit(s[i])) {
      ++i;
    }
  }
  intDigits = i - intStart;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (i >= s.size() || !isDigit(s[i])) {
      return 0;
    }
    while (i < s.size() && isDigit(s[i])) {
      ++i;
    }
  }
  expValue = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      ++i;
    }
    if (i >= s.size() || !isDigit(s[i])) {
      return 0;
    }
    while (i < s.size() && isDigit(s[i])) {
      expValue = std::min(expValue * 10 + (s[i] - '0'), 100000);
      ++i;
    }
  }
  return i - start;
}

// The reader refuses numbers with a large exponent or a very long integer part although they
// are valid JSON. Each such number is replaced by "0" and blanks of the same length, which
// keeps the text valid and every offset in place; its members read the text as written.
void hideBigNumbers(std::string& buf, std::string_view original, Tree& t) {
  bool inString = false;
  for (size_t i = 0; i < buf.size(); ++i) {
    const char c = buf[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && !isDigit(c)) {
      continue;
    }
    size_t intDigits = 0;
    int expValue = 0;
    const size_t len = jsonNumber(buf, i, intDigits, expValue);
    if (len == 0) {
      continue;
    }
    // Only a whole token: replacing part of a malformed one could make it valid.
    const bool whole = (i == 0 || !isNumberChar(buf[i - 1])) &&
                       (i + len == buf.size() || !isNumberChar(buf[i + len]));
    if (whole && (intDigits > 300 || expValue > 300)) {
      t.bigNumbers.emplace(i, original.substr(i, len));
      buf[i] = '0';
      std::fill(buf.begin() + static_cast<std::ptrdiff_t>(i + 1),
                buf.begin() + static_cast<std::ptrdiff_t>(i + len), ' ');
    }
    i += len - 1;
  }
}

// The tree is filled in place: its nodes point into its buffer, which must not move.
} // namespace

Error ParseTree(std::string_view bytes, Tree& t) {
  const Error invalid = msg::InvalidJSON();
  // A NUL byte is never valid JSON, and the reader would take it for the end of the input.
  if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
    return invalid;
  }
  if (!rewriteLoneSurrogates(bytes, t.buf)) {
    t.buf.assign(bytes);
  }
  hideBigNumbers(t.buf, bytes, t);
  t.nodes.reserve(t.buf.size() / 16 + 8);
  TreeBuilder builder(t);
  // The buffer ends in NUL (and holds no other), which the in-place stream takes for the end.
  rapidjson::InsituStringStream ss(t.buf.data());
  rapidjson::Reader reader;
  constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                             rapidjson::kParseNumbersAsStringsFlag;
  if (reader.Parse<flags>(ss, builder).IsError()) {
    return invalid;
  }
  return {};
}

const char* KindName(Kind k) {
  switch (k) {
  case Kind::Null:
    return "null";
  case Kind::False:
  case Kind::True:
    return "a boolean";
  case Kind::Number:
    return "a number";
  case Kind::String:
    return "a string";
  case Kind::Object:
    return "an object";
  case Kind::Array:
    return "a list";
  }
  return "";
}

} // namespace pagrino::json
