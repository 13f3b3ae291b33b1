#include "composer/create/fromJSON.h"

#include "composer/create/pageTree.h"
#include "composer/primitives/pdf.h"
#include "composer/types/number.h"
#include "composer/types/utf8.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace pagrino {

namespace {

// ---------------------------------------------------------------------------------------------
// A flat JSON tree: numbers keep their text, so that an integer member can tell 14 from 14.0,
// and nothing is freed recursively, so that deep nesting cannot exhaust the stack.

enum class Kind : uint8_t { Null, False, True, Number, String, Object, Array };

// Keys and texts point into the tree's buffer, which the reader decodes in place.
struct Node {
  Kind kind = Kind::Null;
  int32_t first = -1;    // first child
  int32_t next = -1;     // next sibling
  std::string_view key;  // member name when the parent is an object
  std::string_view text; // string value or number text
};

struct Tree {
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  std::string buf;
  std::vector<Node> nodes;
  int32_t root = -1;
  // Numbers the reader cannot take (beyond the range of a 64-bit float) stand in the buffer as
  // "0" and blanks; their offsets and texts as written, for the messages of their members.
  std::unordered_map<size_t, std::string_view> bigNumbers;
};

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
Error parseTree(std::string_view bytes, Tree& t) {
  const Error invalid = Error::msg("pagrino: invalid JSON encoding detected.");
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

// ---------------------------------------------------------------------------------------------
// Decoding into the records. Keys match members without regard to case (simple case folding:
// besides ASCII, KELVIN SIGN folds to "k" and LONG S to "s"); unknown keys are ignored; a JSON
// null leaves the member as it is.

// Member keys are short ASCII words; a key that folds to anything else matches no member.
struct FoldedKey {
  char buf[16];
  size_t len = 0;
  std::string_view view() const { return {buf, len}; }
};

bool foldKey(std::string_view key, FoldedKey& out) {
  out.len = 0;
  for (size_t i = 0; i < key.size();) {
    if (out.len == sizeof out.buf) {
      return false;
    }
    const auto b = static_cast<unsigned char>(key[i]);
    if (b < 0x80) {
      out.buf[out.len++] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    size_t len = 1;
    const int32_t cp = DecodeRune(key, i, len);
    if (cp == 0x212A) {
      out.buf[out.len++] = 'k'; // KELVIN SIGN
    } else if (cp == 0x017F) {
      out.buf[out.len++] = 's'; // LATIN SMALL LETTER LONG S
    } else {
      return false;
    }
    i += len;
  }
  return out.len > 0;
}

const char* kindName(Kind k) {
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

class Decoder {
public:
  explicit Decoder(const Tree& t) : t_(t) {}

  const Node& node(int32_t i) const { return t_.nodes[static_cast<size_t>(i)]; }

  Error wrongType(const Node& n, const char* want) const {
    return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(n.key) + "\": want " + want +
                      ", got " + kindName(n.kind));
  }

  Error text(const Node& n, std::string& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::String) {
      return wrongType(n, "a string");
    }
    out = ToValidUTF8(n.text);
    return {};
  }

  Error boolean(const Node& n, bool& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::True && n.kind != Kind::False) {
      return wrongType(n, "a boolean");
    }
    out = n.kind == Kind::True;
    return {};
  }

  Error number(const Node& n, double& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Number) {
      return wrongType(n, "a number");
    }
    Result<double> v = ParseNumber(n.text);
    if (!v.ok()) {
      return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(n.key) + "\": number " +
                        std::string(n.text) + " out of range");
    }
    out = *v;
    return {};
  }

  Error integer(const Node& n, int& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Number) {
      return wrongType(n, "an integer");
    }
    const std::string_view s = n.text;
    const std::string key = ToValidUTF8(n.key);
    if (s.find_first_of(".eE") != std::string_view::npos) {
      return Error::msg("pagrino: json: cannot read \"" + key + "\": want an integer, got " +
                        std::string(s));
    }
    long long v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v < INT_MIN || v > INT_MAX) {
      return Error::msg("pagrino: json: cannot read \"" + key + "\": number " + std::string(s) +
                        " out of range");
    }
    out = static_cast<int>(v);
    return {};
  }

  // Calls f(folded key, member) for each member of an object.
  template <class F> Error members(const Node& n, F f) const {
    if (n.kind != Kind::Object) {
      return wrongType(n, "an object");
    }
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& m = node(c);
      FoldedKey k;
      if (!foldKey(m.key, k)) {
        continue;
      }
      if (Error e = f(k.view(), m)) {
        return e;
      }
    }
    return {};
  }

  // A table: name to record; null entries are skipped, a later entry replaces an earlier one.
  template <class T, class Table, class F>
  Error table(const Node& n, Table& out, F decodeOne) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Object) {
      return wrongType(n, "an object");
    }
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& m = node(c);
      if (m.kind == Kind::Null) {
        continue;
      }
      // A later entry of the same name replaces an earlier one.
      T& value = out.insert_or_assign(ToValidUTF8(m.key), T{}).first->second;
      if (Error e = decodeOne(m, value)) {
        return e;
      }
    }
    return {};
  }

  Error position(const Node& n, std::vector<double>& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Array) {
      return wrongType(n, "a list of numbers");
    }
    out.clear();
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      double v = 0;
      const Node& e = node(c);
      if (e.kind != Kind::Number && e.kind != Kind::Null) {
        return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(n.key) +
                          "\": want a number, got " + kindName(e.kind));
      }
      if (Error err = number(e, v)) {
        return err;
      }
      out.push_back(v);
    }
    return {};
  }

  Error font(const Node& n, FormFont& f) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "name") {
        return text(m, f.Name);
      }
      if (k == "size") {
        return integer(m, f.Size);
      }
      if (k == "col") {
        return text(m, f.Color);
      }
      if (k == "lang") {
        return text(m, f.Lang);
      }
      if (k == "script") {
        return text(m, f.Script);
      }
      return {};
    });
  }

  Error margin(const Node& n, Margin& mg) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "width") {
        return number(m, mg.Width);
      }
      if (k == "top") {
        return number(m, mg.Top);
      }
      if (k == "right") {
        return number(m, mg.Right);
      }
      if (k == "bottom") {
        return number(m, mg.Bottom);
      }
      if (k == "left") {
        return number(m, mg.Left);
      }
      if (k == "name") {
        return text(m, mg.Name);
      }
      return {};
    });
  }

  template <class T, class F>
  Error optionalRecord(const Node& m, std::optional<T>& out, F f) const {
    if (m.kind == Kind::Null) {
      return {};
    }
    if (m.kind != Kind::Object) {
      return wrongType(m, "an object");
    }
    if (!out) {
      out.emplace();
    }
    return (this->*f)(m, *out);
  }

  Error fonts(const Node& m, NamedTable<FormFont>& out) const {
    return table<FormFont>(m, out, [&](const Node& e, FormFont& f) {
      if (e.kind != Kind::Object) {
        return wrongType(e, "an object");
      }
      return font(e, f);
    });
  }

  Error margins(const Node& m, NamedTable<Margin>& out) const {
    return table<Margin>(m, out, [&](const Node& e, Margin& mg) {
      if (e.kind != Kind::Object) {
        return wrongType(e, "an object");
      }
      return margin(e, mg);
    });
  }

  Error guides(const Node& n, std::vector<Guide>& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Array) {
      return wrongType(n, "a list");
    }
    out.clear();
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& e = node(c);
      if (e.kind == Kind::Null) {
        continue;
      }
      std::vector<double> pos;
      if (Error err = members(e, [&](std::string_view k, const Node& m) -> Error {
            return k == "pos" ? position(m, pos) : Error{};
          })) {
        return err;
      }
      out.push_back(Guide{pos.size() > 0 ? pos[0] : 0, pos.size() > 1 ? pos[1] : 0});
    }
    return {};
  }

  Error textBox(const Node& n, TextBox& tb) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "value") {
        return text(m, tb.Value);
      }
      if (k == "hide") {
        return boolean(m, tb.Hide);
      }
      if (k == "anchor") {
        return text(m, tb.Anchor);
      }
      if (k == "dx") {
        return number(m, tb.Dx);
      }
      if (k == "dy") {
        return number(m, tb.Dy);
      }
      if (k == "font") {
        return optionalRecord(m, tb.Font, &Decoder::font);
      }
      if (k == "pos") {
        return position(m, tb.Position);
      }
      if (k == "name") {
        return text(m, tb.Name);
      }
      if (k == "width") {
        return number(m, tb.Width);
      }
      if (k == "align") {
        return text(m, tb.Alignment);
      }
      if (k == "bgcol") {
        return text(m, tb.BackgroundColor);
      }
      if (k == "margin") {
        return optionalRecord(m, tb.Margin, &Decoder::margin);
      }
      if (k == "rtl") {
        return boolean(m, tb.RTL);
      }
      if (k == "rot") {
        return number(m, tb.Rotation);
      }
      return {};
    });
  }

  Error textBoxes(const Node& n, std::vector<TextBox>& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Array) {
      return wrongType(n, "a list");
    }
    out.clear();
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& e = node(c);
      if (e.kind == Kind::Null) {
        continue; // no text box in this place
      }
      out.emplace_back();
      if (Error err = textBox(e, out.back())) {
        return err;
      }
    }
    return {};
  }

  Error textBoxPool(const Node& m, NamedTable<TextBox>& out) const {
    return table<TextBox>(m, out, [&](const Node& e, TextBox& tb) { return textBox(e, tb); });
  }

  Error content(const Node& n, Content& c) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "text") {
        return textBoxes(m, c.TextBoxes);
      }
      if (k == "fonts") {
        return fonts(m, c.Fonts);
      }
      if (k == "margin") {
        return optionalRecord(m, c.Margin, &Decoder::margin);
      }
      if (k == "margins") {
        return margins(m, c.Margins);
      }
      if (k == "guides") {
        return guides(m, c.Guides);
      }
      if (k == "texts") {
        return textBoxPool(m, c.TextBoxPool);
      }
      if (k == "bgcol") {
        return text(m, c.BgCol);
      }
      return {};
    });
  }

  Error page(const Node& n, PDFPage& p) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "content") {
        return optionalRecord(m, p.Content, &Decoder::content);
      }
      if (k == "paper") {
        return text(m, p.Paper);
      }
      if (k == "crop") {
        return text(m, p.Crop);
      }
      if (k == "fonts") {
        return fonts(m, p.Fonts);
      }
      if (k == "margin") {
        return optionalRecord(m, p.Margin, &Decoder::margin);
      }
      if (k == "margins") {
        return margins(m, p.Margins);
      }
      if (k == "guides") {
        return guides(m, p.Guides);
      }
      if (k == "texts") {
        return textBoxPool(m, p.TextBoxPool);
      }
      if (k == "bgcol") {
        return text(m, p.BgCol);
      }
      return {};
    });
  }

  Error document(const Node& n, PDF& d) const {
    return members(n, [&](std::string_view k, const Node& m) -> Error {
      if (k == "paper") {
        return text(m, d.Paper);
      }
      if (k == "crop") {
        return text(m, d.Crop);
      }
      if (k == "origin") {
        return text(m, d.Origin);
      }
      if (k == "debug") {
        return boolean(m, d.Debug);
      }
      if (k == "contentbox") {
        return boolean(m, d.ContentBox);
      }
      if (k == "guides") {
        return boolean(m, d.Guides);
      }
      if (k == "colors") {
        return table<std::string>(m, d.Colors,
                                  [&](const Node& e, std::string& s) { return text(e, s); });
      }
      if (k == "fonts") {
        return fonts(m, d.Fonts);
      }
      if (k == "margin") {
        return optionalRecord(m, d.Margin, &Decoder::margin);
      }
      if (k == "margins") {
        return margins(m, d.Margins);
      }
      if (k == "pages") {
        return table<PDFPage>(m, d.Pages, [&](const Node& e, PDFPage& p) {
          if (e.kind != Kind::Object) {
            return wrongType(e, "an object");
          }
          return page(e, p);
        });
      }
      if (k == "timestamp") {
        return text(m, d.TimestampFormat);
      }
      if (k == "dateformat") {
        return text(m, d.DateFormat);
      }
      if (k == "bgcol") {
        return text(m, d.BgCol);
      }
      if (k == "texts") {
        return textBoxPool(m, d.TextBoxPool);
      }
      return {};
    });
  }

private:
  const Tree& t_;
};

} // namespace

Result<std::unique_ptr<PDF>> parseFromJSON(pdf::Document& doc, std::string_view bytes) {
  Tree tree;
  if (Error e = parseTree(bytes, tree)) {
    return e;
  }
  auto d = std::make_unique<PDF>();
  d->Conf = &doc.conf;
  d->XRefTable = &doc;
  const Node& root = tree.nodes[static_cast<size_t>(tree.root)];
  if (root.kind != Kind::Null) {
    if (root.kind != Kind::Object) {
      return Error::msg(std::string("pagrino: json: cannot read the description: want an "
                                    "object, got ") +
                        kindName(root.kind));
    }
    if (Error e = Decoder(tree).document(root, *d)) {
      return e;
    }
  }
  if (Error e = d->Validate()) {
    return e;
  }
  return d;
}

namespace {

// Reading, checking and drawing. The description's text and records end with this call, so
// that they are gone before the page objects of a large document are made.
Result<RenderedPages> drawDescription(pdf::Document& doc, platform::Reader& rd) {
  Result<std::unique_ptr<PDF>> d = [&]() -> Result<std::unique_ptr<PDF>> {
    Result<std::string> bytes = platform::readAll(rd);
    if (!bytes.ok()) {
      return bytes.error();
    }
    return parseFromJSON(doc, *bytes);
  }();
  if (!d.ok()) {
    return d.error();
  }
  return (*d)->RenderPages();
}

} // namespace

Error FromJSON(pdf::Document& doc, platform::Reader& rd) {
  Result<RenderedPages> rendered = drawDescription(doc, rd);
  if (!rendered.ok()) {
    return rendered.error();
  }
  Result<std::vector<pdf::Object>> fields = UpdatePageTree(doc, rendered->pages, rendered->fm);
  if (!fields.ok()) {
    return fields.error();
  }
  return {};
}

} // namespace pagrino
