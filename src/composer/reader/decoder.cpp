/*
 * Fills a Description and the records nested in it from a parsed JSON tree, driven by tables of
 * keys. DecodeDescription makes one Decoder for the tree and hands the root to decodeRecord, which
 * folds each member's key, finds it in the record type's table through membersOf, and calls the
 * function listed there; that function writes one member, often by going back into decodeRecord
 * for a nested record. The Decoder holds the primitive conversions and two things shared by the
 * whole run: the region depth and the pool of cell records. Unknown keys are ignored, a null
 * leaves its member as it was, and the first error ends the decoding.
 */
#include "composer/reader/decoder.h"

#include "base/utf8.h"
#include "composer/messages.h"
#include "composer/values/geometry.h"
#include "composer/values/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {
namespace {

using json::Kind;
using json::Node;

// Member keys are short ASCII words; a key that folds to anything else matches no member.
struct FoldedKey {
  // Sets the longest key that can match. The longest one in the tables, "radiobuttongroup", has
  // exactly 16 characters, so a longer key in a table would never be found unless this grows too.
  char buf[16];
  size_t len = 0;
  std::string_view view() const { return {buf, len}; }
};

// Lower-cases a key into a fixed buffer, without allocating, so that "BgCol" and "bgcol" find the
// same table entry. False means the key can match nothing: it is empty, too long, or holds a
// character with no ASCII fold. After false, out may hold a partial key and must not be used.
bool foldKey(std::string_view key, FoldedKey& out) {
  out.len = 0;
  for (size_t i = 0; i < key.size();) {
    // Checked before each write, so 16 characters fit and a 17th ends the fold instead of running
    // past the buffer.
    if (out.len == sizeof out.buf) {
      return false;
    }
    const auto b = static_cast<unsigned char>(key[i]);
    if (b < 0x80) {
      out.buf[out.len++] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    // Besides the ASCII capitals, only two characters have a simple case fold that lands on an
    // ASCII letter, and both are handled here. A key spelled with the long s, as in "ſize",
    // therefore still matches "size".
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

// The primitives: one kind of JSON value into one kind of member.
class Decoder {
public:
  explicit Decoder(const json::Tree& t) : t_(t) {}

  const Node& node(int32_t i) const { return t_.node(i); }

  // Names the node's own key in the message. It is static so that the free functions below can use
  // it too; position and numbers build their message themselves, because they report the key of
  // the list and not that of the element.
  static Error wrongType(const Node& n, const char* want) {
    return msg::JsonWrongType(n.key, want, json::KindName(n.kind));
  }

  // Null returns before out is touched, so a default or an earlier value stays. The other
  // primitives follow the same rule.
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

  // The node carries the number as its source text, which is parsed only here; a text that does
  // not parse into a double is reported as out of range, with the text itself in the message.
  Error number(const Node& n, double& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Number) {
      return wrongType(n, "a number");
    }
    Result<double> v = ParseNumber(n.text);
    if (!v.ok()) {
      return msg::JsonNumberOutOfRange(n.key, n.text);
    }
    out = *v;
    return {};
  }

  // A number that is a length or a position on the page: within the page's practical limit.
  Error length(const Node& n, double& out, std::string_view key) const {
    // Writes straight into out, so after a range error out already holds the rejected value.
    // Callers must pass the error on and not go on using the record.
    if (Error e = number(n, out)) {
      return e;
    }
    // The kind test keeps a null from being judged by whatever out held before. The comparison is
    // written as a negated <= so that a NaN, for which every ordering test is false, is rejected
    // as well.
    if (n.kind == Kind::Number && !(std::fabs(out) <= MaxPageSide)) {
      return msg::LengthOutOfRange(key, n.text, MaxPageSide);
    }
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
    // Judged by spelling, not by value: "1.0" and "1e2" are refused although both are whole
    // numbers.
    if (s.find_first_of(".eE") != std::string_view::npos) {
      return msg::JsonNotInteger(n.key, s);
    }
    long long v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Parsing into a long long lets a value just past int be seen and refused rather than wrapped:
    // with a 32-bit int, 2147483648 parses and then fails the INT_MAX test. The ptr test refuses
    // text with anything left over after the digits.
    if (ec != std::errc() || ptr != s.data() + s.size() || v < INT_MIN || v > INT_MAX) {
      return msg::JsonNumberOutOfRange(n.key, s);
    }
    out = static_cast<int>(v);
    return {};
  }

  // Calls f(folded key, member) for each member of an object.
  template <class F> Error members(const Node& n, F f) const {
    // Null is an error here, unlike in the primitives. The callers that allow null (table, list,
    // optional, asPart) deal with it before they get this far, so only a root that is null ends in
    // this message.
    if (n.kind != Kind::Object) {
      return wrongType(n, "an object");
    }
    // Children form a chain of indexes, from first through each node's next, and a negative index
    // ends it. They are visited in source order, so when a key is repeated the later one is
    // applied on top of the earlier.
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& m = node(c);
      FoldedKey k;
      if (!foldKey(m.key, k)) {
        continue;
      }
      // The view points into k, which lives for this one round, so f must not keep it.
      if (Error e = f(k.view(), m)) {
        return e;
      }
    }
    return {};
  }

  // A table: name to value; null entries are skipped, a later entry replaces an earlier one.
  template <class Map, class F> Error table(const Node& n, Map& out, F decodeOne) const {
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
      // Entry names are data and not keywords, so they are not folded: "Red" and "red" are two
      // entries.
      auto [it, added] = out.try_emplace(ToValidUTF8(m.key));
      if (!added) {
        // Reset before decoding, so that a repeated name replaces the record instead of merging
        // with it: {"a":{"left":1},"a":{"top":2}} leaves an "a" with only top set. The map itself
        // is not cleared, so a second table under the same member adds to the first. A later null
        // entry is skipped above and does not remove the earlier one.
        it->second = typename Map::mapped_type{};
      }
      auto& value = it->second;
      if (Error e = decodeOne(*this, m, value)) {
        return e;
      }
    }
    return {};
  }

  // A list of records; a null entry is no record in that place.
  template <class T, class F> Error list(const Node& n, std::vector<T>& out, F decodeOne) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Array) {
      return wrongType(n, "a list");
    }
    // A repeated member replaces the whole list, whereas a repeated table or record adds to what
    // is there.
    out.clear();
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& e = node(c);
      if (e.kind == Kind::Null) {
        continue;
      }
      // The new element is filled in place. The reference from back() stays valid because
      // decodeOne gets only that element and adds nothing to this vector.
      out.emplace_back();
      if (Error err = decodeOne(*this, e, out.back())) {
        return err;
      }
    }
    return {};
  }

  // Reads coordinates, whose meaning depends on their index, so a null element becomes 0 and keeps
  // its place: [null, 20] gives {0, 20}. Each number must also lie within the page limit. The
  // count is not checked here.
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
        return msg::JsonWrongType(n.key, "a number", json::KindName(e.kind));
      }
      // For a null element length leaves v at 0, which is then pushed. The list's key is passed so
      // that a range error names the member.
      if (Error err = length(e, v, n.key)) {
        return err;
      }
      out.push_back(v);
    }
    return {};
  }

  // A record that the description may leave out.
  template <class O, class F> Error optional(const Node& n, O& out, F f) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Object) {
      return wrongType(n, "an object");
    }
    // Created only when absent, so a repeated key merges into the same record:
    // {"margin":{"left":1},"margin":{"top":2}} ends with both left and top set. An empty object
    // still creates the record, which tells it apart from a missing one.
    if (!out) {
      out.emplace();
    }
    return f(*this, n, *out);
  }

  // The regions being read around the current member: each level reads its parts, so the
  // count bounds the recursion.
  mutable int regionDepth = 0;
  // A list of numbers, each any number.
  Error numbers(const Node& n, std::vector<double>& out) const {
    if (n.kind == Kind::Null) {
      return {};
    }
    if (n.kind != Kind::Array) {
      return wrongType(n, "a list of numbers");
    }
    out.clear();
    for (int32_t c = n.first; c >= 0; c = node(c).next) {
      const Node& e = node(c);
      // Nulls are dropped here, not turned into 0 as in position, so the later numbers move up:
      // [10, null, 20] gives {10, 20}.
      if (e.kind == Kind::Null) {
        continue;
      }
      if (e.kind != Kind::Number) {
        return msg::JsonWrongType(n.key, "a number", json::KindName(e.kind));
      }
      double v = 0;
      if (Error err = number(e, v)) {
        return err;
      }
      out.push_back(v);
    }
    return {};
  }

  // The one record of cells that give the same keys: a table of many rows repeats the same few.
  std::shared_ptr<const CellRecord> sharedRecord(CellRecord r) const {
    std::string key;
    // Each part is written with its length in front, so that neighbouring parts cannot run
    // together. Align "ab" with VAlign "c" gives "2:ab1:c", while "a" with "bc" gives "1:a2:bc";
    // plain joining would make both "abc" and hand one cell the other's record.
    auto add = [&key](std::string_view part) {
      key += std::to_string(part.size());
      key += ':';
      key += part;
    };
    add(std::to_string(r.ColSpan));
    add(std::to_string(r.RowSpan));
    // Marks whether a font is there at all, so that a cell with an empty font record does not
    // share with a cell that has none.
    add(r.Font ? "font" : "");
    if (r.Font) {
      add(r.Font->Name);
      add(std::to_string(r.Font->Size));
      add(r.Font->Color);
      add(r.Font->Lang);
      add(r.Font->Script);
    }
    add(r.Align);
    add(r.VAlign);
    add(r.BgCol);
    // Three states, because an absent rtl and an explicit false are different settings.
    add(!r.RTL ? "" : *r.RTL ? "1" : "0");
    auto [it, fresh] = records_.try_emplace(std::move(key));
    // The record is moved from only when its key is new; otherwise r is dropped and the earlier
    // record returned. The result points to const because many cells may hold it, and a change
    // through one would show in the others.
    if (fresh) {
      it->second = std::make_shared<const CellRecord>(std::move(r));
    }
    return it->second;
  }

private:
  // Held by reference, so the tree must outlive the decoder.
  const json::Tree& t_;
  // Lasts for one decoding. It is mutable because the functions in the tables receive a const
  // Decoder. Cells keep their own share of a record, so they stay valid after the map is gone.
  mutable std::map<std::string, std::shared_ptr<const CellRecord>, std::less<>> records_;
};

// ---------------------------------------------------------------------------------------------
// The tables: for each record, its keys (folded) and how each key's value is decoded.

template <class T> struct Member {
  // Compared with the folded key as it stands, so it must be written in lower case and fit
  // FoldedKey's buffer.
  std::string_view key;
  // A plain function pointer, which keeps the tables constexpr. It can carry no state, so whatever
  // a decoder needs to know has to be in its template arguments.
  Error (*decode)(const Decoder&, const Node&, T&);
};

// Each record's table, defined below.
std::span<const Member<FontDescription>> membersOf(const FontDescription*);
std::span<const Member<Margin>> membersOf(const Margin*);
std::span<const Member<Border>> membersOf(const Border*);
std::span<const Member<Box>> membersOf(const Box*);
std::span<const Member<Bar>> membersOf(const Bar*);
std::span<const Member<TextBox>> membersOf(const TextBox*);
std::span<const Member<ImageBox>> membersOf(const ImageBox*);
std::span<const Member<Band>> membersOf(const Band*);
std::span<const Member<Divider>> membersOf(const Divider*);
std::span<const Member<Regions>> membersOf(const Regions*);
// Declared early because its membersOf overload is listed with the others, before the struct is
// defined.
struct CellFields;
std::span<const Member<CellFields>> membersOf(const CellFields*);
std::span<const Member<TableHeader>> membersOf(const TableHeader*);
std::span<const Member<Table>> membersOf(const Table*);
std::span<const Member<Content>> membersOf(const Content*);
std::span<const Member<PageDescription>> membersOf(const PageDescription*);
std::span<const Member<Description>> membersOf(const Description*);
std::span<const Member<Declarations>> membersOf(const Declarations*);
std::span<const Member<FieldLabel>> membersOf(const FieldLabel*);
std::span<const Member<FieldGroup>> membersOf(const FieldGroup*);
std::span<const Member<FieldLists>> membersOf(const FieldLists*);

// The decoder of a key in a record's own table, null when the table has none.
template <class T> Error (*memberDecoder(std::string_view key))(const Decoder&, const Node&, T&) {
  // The null pointer only selects the overload by its type and is never read. The search is linear
  // and the first match wins.
  for (const Member<T>& entry : membersOf(static_cast<const T*>(nullptr))) {
    if (entry.key == key) {
      return entry.decode;
    }
  }
  return nullptr;
}

// A record's own keys, and for the document, a page and a content the shared ones after them.
template <class T> Error decodeRecord(const Decoder& d, const Node& n, T& rec) {
  // The lambda returns an empty Error for a key found in no table, which is how unknown keys come
  // to be ignored. The record's own table is asked first, so an own key would hide a shared one of
  // the same name.
  return d.members(n, [&](std::string_view k, const Node& m) -> Error {
    if (auto decode = memberDecoder<T>(k)) {
      return decode(d, m, rec);
    }
    // is_base_of is true for a class and itself, so the is_same test is needed to keep
    // Declarations from searching its own table a second time. The same holds for FieldLists
    // below.
    if constexpr (std::is_base_of_v<Declarations, T> && !std::is_same_v<Declarations, T>) {
      if (auto decode = memberDecoder<Declarations>(k)) {
        return decode(d, m, static_cast<Declarations&>(rec));
      }
    }
    if constexpr (std::is_base_of_v<FieldLists, T> && !std::is_same_v<FieldLists, T>) {
      if (auto decode = memberDecoder<FieldLists>(k)) {
        return decode(d, m, static_cast<FieldLists&>(rec));
      }
    }
    return {};
  });
}

// The record and value type of a member pointer.
template <class> struct MemberOf;
// Splits a member pointer into its two types: for &Margin::Width, Record is Margin and Value is
// double. Record is the class that declares the member, so an inherited member belongs in the
// table of its base; in the derived record's table the function pointer types would not match.
template <class C, class V> struct MemberOf<V C::*> {
  using Record = C;
  using Value = V;
};
template <auto M> using RecordOf = typename MemberOf<decltype(M)>::Record;
template <auto M> using ValueOf = typename MemberOf<decltype(M)>::Value;

// Lets asTable serve both maps of names to texts and maps of names to records.
template <class V> Error decodeValue(const Decoder& d, const Node& n, V& out) {
  if constexpr (std::is_same_v<V, std::string>) {
    return d.text(n, out);
  } else {
    return decodeRecord<V>(d, n, out);
  }
}

// This and the adapters below give the Decoder's primitives the one signature that Member::decode
// needs. The member to fill is a template argument, so each table entry is a function of its own.
template <auto M> Error asText(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.text(n, r.*M);
}
template <auto M> Error asBool(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.boolean(n, r.*M);
}
template <auto M> Error asNumber(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.number(n, r.*M);
}
template <auto M> Error asLength(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.length(n, r.*M, n.key);
}
template <auto M> Error asInteger(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.integer(n, r.*M);
}
template <auto M> Error asPosition(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.position(n, r.*M);
}
// Null leaves the member absent and a repeated key merges, both through Decoder::optional;
// value_type is the record inside the optional.
template <auto M> Error asRecord(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.optional(n, r.*M, decodeRecord<typename ValueOf<M>::value_type>);
}
template <auto M> Error asTable(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.table(n, r.*M, decodeValue<typename ValueOf<M>::mapped_type>);
}
template <auto M> Error asList(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.list(n, r.*M, decodeRecord<typename ValueOf<M>::value_type>);
}
// A length that may be absent, told apart from 0.
template <auto M> Error asOptionalLength(const Decoder& d, const Node& n, RecordOf<M>& r) {
  // Must return before the assignment below, or a null would be stored as a present 0.
  if (n.kind == Kind::Null) {
    return {};
  }
  double v = 0;
  if (Error e = d.length(n, v, n.key)) {
    return e;
  }
  r.*M = v;
  return {};
}
// A flag that may be absent, told apart from false.
template <auto M> Error asOptionalBool(const Decoder& d, const Node& n, RecordOf<M>& r) {
  // Here too the early return keeps a null from being stored, as a present false.
  if (n.kind == Kind::Null) {
    return {};
  }
  bool v = false;
  if (Error e = d.boolean(n, v)) {
    return e;
  }
  r.*M = v;
  return {};
}
// A list of texts; a null entry is no text.
template <auto M> Error asTexts(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.list(n, r.*M,
                [](const Decoder& dec, const Node& e, std::string& s) { return dec.text(e, s); });
}
// One text or a list of them.
template <auto M> Error asOneOrMoreTexts(const Decoder& d, const Node& n, RecordOf<M>& r) {
  if (n.kind == Kind::String) {
    r.*M = {ToValidUTF8(n.text)};
    return {};
  }
  // Tested here so that the message names both accepted forms; list alone would ask only for a
  // list. Null passes through and leaves the member as it was.
  if (n.kind != Kind::Null && n.kind != Kind::Array) {
    return Decoder::wrongType(n, "a string or a list");
  }
  return asTexts<M>(d, n, r);
}

// For lists of plain numbers, with no page limit, where nulls are dropped.
template <auto M> Error asNumbers(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.numbers(n, r.*M);
}

// A cell written as a record, before its keys other than the text go into a shared record.
struct CellFields {
  // Kept apart from Rec because the text belongs to one cell, while Rec may end up shared by many.
  std::string Value;
  CellRecord Rec;
};

// A cell: a text, or a record.
Error decodeCell(const Decoder& d, const Node& n, Cell& out) {
  // A null cell is not accepted here; asRows skips those before calling.
  if (n.kind == Kind::String) {
    return d.text(n, out.Value);
  }
  if (n.kind != Kind::Object) {
    return Decoder::wrongType(n, "a string or an object");
  }
  CellFields f;
  if (Error e = decodeRecord(d, n, f)) {
    return e;
  }
  out.Value = std::move(f.Value);
  const CellRecord& r = f.Rec;
  // A record is attached only when some key departs from the plain cell, so
  // {"value":"x","colspan":1} costs no more than "x", and code that reads cells must take a
  // missing Record as the plain settings. An explicit "rtl": false counts as a departure because
  // the optional is then set, and so does an empty font object.
  if (r.ColSpan != 1 || r.RowSpan != 1 || r.Font || !r.Align.empty() || !r.VAlign.empty() ||
      !r.BgCol.empty() || r.RTL) {
    out.Record = d.sharedRecord(std::move(f.Rec));
  }
  return {};
}

// Rows of cells: a list of lists. A null row or cell is none, as in every list.
template <auto M> Error asRows(const Decoder& d, const Node& n, RecordOf<M>& r) {
  CellRows& rows = r.*M;
  if (n.kind == Kind::Null) {
    return {};
  }
  if (n.kind != Kind::Array) {
    return Decoder::wrongType(n, "a list");
  }
  // The children are a chain with no stored count, so they are counted first to reserve once.
  // Nulls are included, which makes the count an upper bound.
  size_t count = 0;
  for (int32_t c = n.first; c >= 0; c = d.node(c).next) {
    ++count;
  }
  rows.clear();
  rows.reserve(count);
  for (int32_t c = n.first; c >= 0; c = d.node(c).next) {
    const Node& rowNode = d.node(c);
    if (rowNode.kind == Kind::Null) {
      continue;
    }
    if (rowNode.kind != Kind::Array) {
      return Decoder::wrongType(rowNode, "a list");
    }
    // An empty list still makes a row without cells, while a null makes none: [["a", null], null,
    // []] gives two rows, the first with one cell and the second with none.
    std::vector<Cell>& row = rows.emplace_back();
    size_t cells = 0;
    for (int32_t k = rowNode.first; k >= 0; k = d.node(k).next) {
      ++cells;
    }
    row.reserve(cells);
    for (int32_t k = rowNode.first; k >= 0; k = d.node(k).next) {
      const Node& cellNode = d.node(k);
      if (cellNode.kind == Kind::Null) {
        continue;
      }
      if (Error e = decodeCell(d, cellNode, row.emplace_back())) {
        return e;
      }
    }
  }
  return {};
}

// A guide is its "pos" alone.
Error decodeGuide(const Decoder& d, const Node& n, Guide& g) {
  // Read into a local list first, so g is set only once the whole object has decoded without
  // error.
  std::vector<double> pos;
  if (Error e = d.members(n, [&](std::string_view k, const Node& m) -> Error {
        return k == "pos" ? d.position(m, pos) : Error{};
      })) {
    return e;
  }
  // Missing coordinates become 0 and those after the second are ignored: [10] gives {10, 0}. A
  // guide without "pos" is {0, 0}.
  g = Guide{pos.size() > 0 ? pos[0] : 0, pos.size() > 1 ? pos[1] : 0};
  return {};
}
// A number that may be absent, told apart from 0.
template <auto M> Error asOptionalNumber(const Decoder& d, const Node& n, RecordOf<M>& r) {
  if (n.kind == Kind::Null) {
    return {};
  }
  double v = 0;
  if (Error e = d.number(n, v)) {
    return e;
  }
  r.*M = v;
  return {};
}

// A region's part: a content of its own.
template <auto M> Error asPart(const Decoder& d, const Node& n, Regions& r) {
  if (n.kind == Kind::Null) {
    return {};
  }
  if (n.kind != Kind::Object) {
    return Decoder::wrongType(n, "an object");
  }
  // Held by unique_ptr because a content can contain regions whose parts are contents again, which
  // could not be nested by value. As with optional, a part that is already there is kept and added
  // to.
  if (!(r.*M)) {
    r.*M = std::make_unique<Content>();
  }
  return decodeRecord<Content>(d, n, *(r.*M));
}

// A content's regions, each level counted on the way in.
Error asRegions(const Decoder& d, const Node& n, Content& c) {
  if (n.kind == Kind::Null) {
    return {};
  }
  // Tested before counting up, so exactly MaxRegionDepth nested levels are read and the next one
  // is an error. A null returns above and uses up no level.
  if (d.regionDepth == MaxRegionDepth) {
    return msg::RegionsTooDeep(MaxRegionDepth);
  }
  // The error is held in e until the count is back down, so both outcomes restore it. Without
  // that, regions lying side by side would add up as if they were nested.
  ++d.regionDepth;
  Error e = d.optional(n, c.Regions, decodeRecord<Regions>);
  --d.regionDepth;
  return e;
}

// Guides have no table of their own; decodeGuide picks out the single key it knows.
template <auto M> Error asGuides(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.list(n, r.*M, decodeGuide);
}

// The size is an integer, so 10.5 is an error. The five members here are the ones sharedRecord
// writes into its key for a font; a new one must be added there as well.
constexpr Member<FontDescription> kFontMembers[] = {
    {"name", asText<&FontDescription::Name>},     {"size", asInteger<&FontDescription::Size>},
    {"col", asText<&FontDescription::Color>},     {"lang", asText<&FontDescription::Lang>},
    {"script", asText<&FontDescription::Script>},
};

constexpr Member<Margin> kMarginMembers[] = {
    {"width", asLength<&Margin::Width>}, {"top", asLength<&Margin::Top>},
    {"right", asLength<&Margin::Right>}, {"bottom", asLength<&Margin::Bottom>},
    {"left", asLength<&Margin::Left>},   {"name", asText<&Margin::Name>},
};

// "rot" is read as a plain number, so the page limit that applies to the lengths does not apply to
// it.
constexpr Member<TextBox> kTextBoxMembers[] = {
    {"value", asText<&TextBox::Value>},
    {"hide", asBool<&TextBox::Hide>},
    {"anchor", asText<&TextBox::Anchor>},
    {"dx", asLength<&TextBox::Dx>},
    {"dy", asLength<&TextBox::Dy>},
    {"font", asRecord<&TextBox::Font>},
    {"pos", asPosition<&TextBox::Position>},
    {"name", asText<&TextBox::Name>},
    {"width", asLength<&TextBox::Width>},
    {"align", asText<&TextBox::Alignment>},
    {"bgcol", asText<&TextBox::BackgroundColor>},
    {"margin", asRecord<&TextBox::Margin>},
    {"border", asRecord<&TextBox::Border>},
    {"padding", asRecord<&TextBox::Padding>},
    {"rtl", asBool<&TextBox::RTL>},
    {"rot", asNumber<&TextBox::Rotation>},
};

constexpr Member<ImageBox> kImageMembers[] = {
    {"src", asText<&ImageBox::Src>},           {"anchor", asText<&ImageBox::Anchor>},
    {"pos", asPosition<&ImageBox::Position>},  {"dx", asLength<&ImageBox::Dx>},
    {"dy", asLength<&ImageBox::Dy>},           {"width", asLength<&ImageBox::Width>},
    {"height", asLength<&ImageBox::Height>},   {"margin", asRecord<&ImageBox::Margin>},
    {"rot", asNumber<&ImageBox::Rotation>},    {"hide", asBool<&ImageBox::Hide>},
    {"name", asText<&ImageBox::Name>},         {"border", asRecord<&ImageBox::Border>},
    {"padding", asRecord<&ImageBox::Padding>},
};

constexpr Member<Band> kBandMembers[] = {
    {"value", asText<&Band::Value>},     {"font", asRecord<&Band::Font>},
    {"align", asText<&Band::Align>},     {"height", asLength<&Band::Height>},
    {"dy", asLength<&Band::Dy>},         {"bgcol", asText<&Band::BgCol>},
    {"border", asRecord<&Band::Border>}, {"padding", asRecord<&Band::Padding>},
};

// "at" is optional, so a divider without a place differs from one at 0, and it is a plain number,
// so the page limit is not applied to it.
constexpr Member<Divider> kDividerMembers[] = {
    {"at", asOptionalNumber<&Divider::At>},
    {"width", asLength<&Divider::Width>},
    {"col", asText<&Divider::Color>},
};

// The four parts lead back into decodeRecord<Content>, and so possibly into asRegions; this is the
// recursion that the depth count limits.
constexpr Member<Regions> kRegionsMembers[] = {
    {"orient", asText<&Regions::Orient>}, {"divider", asRecord<&Regions::Divider>},
    {"left", asPart<&Regions::Left>},     {"right", asPart<&Regions::Right>},
    {"top", asPart<&Regions::Top>},       {"bottom", asPart<&Regions::Bottom>},
};

constexpr Member<Border> kBorderMembers[] = {
    {"name", asText<&Border::Name>},
    {"width", asLength<&Border::Width>},
    {"col", asText<&Border::Color>},
    {"style", asText<&Border::Style>},
};

constexpr Member<Box> kBoxMembers[] = {
    {"name", asText<&Box::Name>},       {"pos", asPosition<&Box::Position>},
    {"anchor", asText<&Box::Anchor>},   {"dx", asLength<&Box::Dx>},
    {"dy", asLength<&Box::Dy>},         {"width", asLength<&Box::Width>},
    {"height", asLength<&Box::Height>}, {"fillcol", asText<&Box::FillColor>},
    {"border", asRecord<&Box::Border>}, {"margin", asRecord<&Box::Margin>},
    {"rot", asNumber<&Box::Rotation>},  {"hide", asBool<&Box::Hide>},
};

// All three numbers are optional, so the user of a bar can tell which of them were given, even
// when one is 0.
constexpr Member<Bar> kBarMembers[] = {
    {"x", asOptionalLength<&Bar::X>},         {"y", asOptionalLength<&Bar::Y>},
    {"width", asOptionalLength<&Bar::Width>}, {"col", asText<&Bar::Color>},
    {"style", asText<&Bar::Style>},
};

// "pos" is a text here, unlike the list of coordinates that goes by the same key in other records.
constexpr Member<FieldLabel> kFieldLabelMembers[] = {
    {"value", asText<&FieldLabel::Value>}, {"width", asLength<&FieldLabel::Width>},
    {"align", asText<&FieldLabel::Align>}, {"font", asRecord<&FieldLabel::Font>},
    {"pos", asText<&FieldLabel::Pos>},     {"gap", asOptionalLength<&FieldLabel::Gap>},
};

// The keys of every kind of field, then each kind's own.
constexpr Member<Field> kFieldMembers[] = {
    {"id", asText<&Field::ID>},
    {"name", asText<&Field::Name>},
    {"pos", asPosition<&Field::Position>},
    {"anchor", asText<&Field::Anchor>},
    {"dx", asLength<&Field::Dx>},
    {"dy", asLength<&Field::Dy>},
    {"width", asLength<&Field::Width>},
    {"height", asLength<&Field::Height>},
    {"font", asRecord<&Field::Font>},
    {"label", asRecord<&Field::Label>},
    {"tooltip", asText<&Field::Tooltip>},
    {"locked", asOptionalBool<&Field::Locked>},
    {"required", asOptionalBool<&Field::Required>},
    {"border", asRecord<&Field::Border>},
    {"bgcol", asText<&Field::BgCol>},
    {"margin", asRecord<&Field::Margin>},
    {"hide", asBool<&Field::Hide>},
};
constexpr Member<Field> kTextFieldMembers[] = {
    {"value", asText<&Field::Value>},
    {"multiline", asOptionalBool<&Field::Multiline>},
    {"maxlen", asInteger<&Field::MaxLen>},
    {"align", asText<&Field::Align>},
};
// Has no "multiline" or "maxlen", so those keys are ignored on a date field, like any unknown key.
constexpr Member<Field> kDateFieldMembers[] = {
    {"value", asText<&Field::Value>},
    {"align", asText<&Field::Align>},
};
// The same key "value" goes to a different member depending on the kind. Here it is a boolean, and
// a string is a wrong-type error.
constexpr Member<Field> kCheckBoxMembers[] = {
    {"value", asOptionalBool<&Field::Checked>},
};
constexpr Member<Field> kRadioGroupMembers[] = {
    {"value", asText<&Field::Value>},
    {"buttons", asTexts<&Field::Buttons>},
    {"orient", asText<&Field::Orient>},
};
constexpr Member<Field> kComboBoxMembers[] = {
    {"value", asText<&Field::Value>},
    {"options", asTexts<&Field::Options>},
    {"editable", asOptionalBool<&Field::Editable>},
    {"align", asText<&Field::Align>},
};
// "value" takes one text or several and always lands in Values as a list: "a" becomes {"a"}.
constexpr Member<Field> kListBoxMembers[] = {
    {"value", asOneOrMoreTexts<&Field::Values>},
    {"options", asTexts<&Field::Options>},
    {"multi", asOptionalBool<&Field::Multi>},
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind. A value outside the enum gets an empty span, which leaves only the common keys.
std::span<const Member<Field>> kindMembers(FieldKind k) {
  switch (k) {
  case FieldKind::Text:
    return kTextFieldMembers;
  case FieldKind::Date:
    return kDateFieldMembers;
  case FieldKind::CheckBox:
    return kCheckBoxMembers;
  case FieldKind::RadioGroup:
    return kRadioGroupMembers;
  case FieldKind::ComboBox:
    return kComboBoxMembers;
  case FieldKind::ListBox:
    return kListBoxMembers;
  }
  return {};
}

// Does the work of decodeRecord for fields, whose keys depend on the kind and not on the type
// alone. The kind comes from the list the field stands in, never from a key of the field itself.
template <FieldKind K> Error decodeField(const Decoder& d, const Node& n, Field& f) {
  f.Kind = K;
  return d.members(n, [&](std::string_view k, const Node& m) -> Error {
    using Table = std::span<const Member<Field>>;
    // The kind's table is searched before the common one, so a kind can give a common key its own
    // meaning. Wrapping kFieldMembers in Table is needed because both items of the braced list
    // must have the same type.
    for (Table table : {kindMembers(K), Table(kFieldMembers)}) {
      for (const Member<Field>& entry : table) {
        if (entry.key == k) {
          return entry.decode(d, m, f);
        }
      }
    }
    return {};
  });
}
// Carries both the kind and the target list as template arguments, since the function pointer can
// hold neither.
template <FieldKind K, auto M> Error asFields(const Decoder& d, const Node& n, RecordOf<M>& r) {
  return d.list(n, r.*M, decodeField<K>);
}

// Each kind fills its own list. Source order is kept within a list, but how fields of different
// kinds were interleaved is not recorded.
constexpr Member<FieldLists> kFieldListMembers[] = {
    {"textfield", asFields<FieldKind::Text, &FieldLists::TextFields>},
    {"datefield", asFields<FieldKind::Date, &FieldLists::DateFields>},
    {"checkbox", asFields<FieldKind::CheckBox, &FieldLists::CheckBoxes>},
    {"radiobuttongroup", asFields<FieldKind::RadioGroup, &FieldLists::RadioGroups>},
    {"combobox", asFields<FieldKind::ComboBox, &FieldLists::ComboBoxes>},
    {"listbox", asFields<FieldKind::ListBox, &FieldLists::ListBoxes>},
};

constexpr Member<FieldGroup> kFieldGroupMembers[] = {
    {"name", asText<&FieldGroup::Name>},         {"pos", asPosition<&FieldGroup::Position>},
    {"anchor", asText<&FieldGroup::Anchor>},     {"dx", asLength<&FieldGroup::Dx>},
    {"dy", asLength<&FieldGroup::Dy>},           {"width", asLength<&FieldGroup::Width>},
    {"height", asLength<&FieldGroup::Height>},   {"title", asText<&FieldGroup::Title>},
    {"font", asRecord<&FieldGroup::Font>},       {"border", asRecord<&FieldGroup::Border>},
    {"padding", asRecord<&FieldGroup::Padding>}, {"bgcol", asText<&FieldGroup::BgCol>},
    {"margin", asRecord<&FieldGroup::Margin>},   {"hide", asBool<&FieldGroup::Hide>},
};

// Written as lambdas because the targets lie inside Rec, which a single member pointer of
// CellFields cannot reach. They capture nothing and so convert to function pointers. A key added
// here for Rec must also go into the key built by sharedRecord and into the test in decodeCell;
// otherwise differing cells would share one record, or the setting would be dropped.
constexpr Member<CellFields> kCellMembers[] = {
    {"value", [](const Decoder& d, const Node& n, CellFields& c) { return d.text(n, c.Value); }},
    {"colspan",
     [](const Decoder& d, const Node& n, CellFields& c) { return d.integer(n, c.Rec.ColSpan); }},
    {"rowspan",
     [](const Decoder& d, const Node& n, CellFields& c) { return d.integer(n, c.Rec.RowSpan); }},
    {"font",
     [](const Decoder& d, const Node& n, CellFields& c) {
       return d.optional(n, c.Rec.Font, decodeRecord<FontDescription>);
     }},
    {"align",
     [](const Decoder& d, const Node& n, CellFields& c) { return d.text(n, c.Rec.Align); }},
    {"valign",
     [](const Decoder& d, const Node& n, CellFields& c) { return d.text(n, c.Rec.VAlign); }},
    {"bgcol",
     [](const Decoder& d, const Node& n, CellFields& c) { return d.text(n, c.Rec.BgCol); }},
    {"rtl",
     [](const Decoder& d, const Node& n, CellFields& c) -> Error {
       // Returns before the assignment, so a null does not turn an unset direction into an
       // explicit false.
       if (n.kind == Kind::Null) {
         return {};
       }
       bool v = false;
       if (Error e = d.boolean(n, v)) {
         return e;
       }
       c.Rec.RTL = v;
       return {};
     }},
};

// Header rows go through the same asRows and the same Decoder as body rows, so header and body
// cells with equal settings share one record.
constexpr Member<TableHeader> kTableHeaderMembers[] = {
    {"rows", asRows<&TableHeader::Rows>},
    {"font", asRecord<&TableHeader::Font>},
    {"bgcol", asText<&TableHeader::BgCol>},
    {"repeat", asBool<&TableHeader::Repeat>},
};

// "cols" uses asNumbers, so its entries are not held to the page limit and a null entry shortens
// the list instead of standing for 0.
constexpr Member<Table> kTableMembers[] = {
    {"name", asText<&Table::Name>},         {"pos", asPosition<&Table::Position>},
    {"anchor", asText<&Table::Anchor>},     {"dx", asLength<&Table::Dx>},
    {"dy", asLength<&Table::Dy>},           {"width", asLength<&Table::Width>},
    {"cols", asNumbers<&Table::Cols>},      {"rows", asRows<&Table::Rows>},
    {"header", asRecord<&Table::Header>},   {"font", asRecord<&Table::Font>},
    {"align", asText<&Table::Align>},       {"valign", asText<&Table::VAlign>},
    {"padding", asRecord<&Table::Padding>}, {"border", asRecord<&Table::Border>},
    {"bgcol", asText<&Table::BgCol>},       {"altcol", asText<&Table::AltCol>},
    {"rtl", asOptionalBool<&Table::RTL>},   {"hide", asBool<&Table::Hide>},
};

// The members that the document, a page and a content share, in one table.
constexpr Member<Declarations> kDeclarationMembers[] = {
    {"fonts", asTable<&Declarations::Fonts>},
    {"margin", asRecord<&Declarations::Margin>},
    {"margins", asTable<&Declarations::Margins>},
    {"texts", asTable<&Declarations::TextBoxPool>},
    {"bgcol", asText<&Declarations::BgCol>},
    {"border", asRecord<&Declarations::Border>},
    {"borders", asTable<&Declarations::Borders>},
    {"padding", asRecord<&Declarations::Padding>},
    {"paddings", asTable<&Declarations::Paddings>},
    {"images", asTable<&Declarations::ImagePool>},
    {"paddings", asTable<&Declarations::Paddings>},
    {"boxes", asTable<&Declarations::BoxPool>},
    {"fieldgroups", asTable<&Declarations::FieldGroupPool>},
    {"tables", asTable<&Declarations::TablePool>},
};

// The singular keys are lists of things in this content, while the plural ones among the shared
// keys ("texts", "images", "boxes", "tables", "fieldgroups") are tables by name: "text" fills
// TextBoxes and "texts" fills TextBoxPool. "regions" goes through asRegions and not asRecord,
// because each level has to be counted.
constexpr Member<Content> kContentMembers[] = {
    {"text", asList<&Content::TextBoxes>},
    {"guides", asGuides<&Content::Guides>},
    {"image", asList<&Content::Images>},
    {"bar", asList<&Content::Bars>},
    {"box", asList<&Content::Boxes>},
    {"table", asList<&Content::Tables>},
    {"regions", asRegions},
    {"fieldgroup", asList<&Content::FieldGroups>},
};

// "guides" is a list of guides here, as in a content.
constexpr Member<PageDescription> kPageMembers[] = {
    {"content", asRecord<&PageDescription::Content>},
    {"paper", asText<&PageDescription::Paper>},
    {"crop", asText<&PageDescription::Crop>},
    {"guides", asGuides<&PageDescription::Guides>},
    {"files", asTable<&PageDescription::Files>},
};

// "guides" is a boolean at this level, not a list, so a list of guides written here is a
// wrong-type error.
constexpr Member<Description> kDescriptionMembers[] = {
    {"paper", asText<&Description::Paper>},
    {"crop", asText<&Description::Crop>},
    {"origin", asText<&Description::Origin>},
    {"debug", asBool<&Description::Debug>},
    {"contentbox", asBool<&Description::ContentBox>},
    {"guides", asBool<&Description::Guides>},
    {"colors", asTable<&Description::Colors>},
    {"pages", asTable<&Description::Pages>},
    {"timestamp", asText<&Description::TimestampFormat>},
    {"dateformat", asText<&Description::DateFormat>},
    {"header", asRecord<&Description::Header>},
    {"footer", asRecord<&Description::Footer>},
    {"files", asTable<&Description::Files>},
    {"dirs", asTable<&Description::Dirs>},
};

// Defined after the tables they return. A new record type needs its table, an overload here and
// the matching declaration above memberDecoder. Field has none, because its table is chosen by
// kind in kindMembers.
std::span<const Member<FontDescription>> membersOf(const FontDescription*) { return kFontMembers; }
std::span<const Member<Margin>> membersOf(const Margin*) { return kMarginMembers; }
std::span<const Member<Border>> membersOf(const Border*) { return kBorderMembers; }
std::span<const Member<Box>> membersOf(const Box*) { return kBoxMembers; }
std::span<const Member<Bar>> membersOf(const Bar*) { return kBarMembers; }
std::span<const Member<TextBox>> membersOf(const TextBox*) { return kTextBoxMembers; }
std::span<const Member<ImageBox>> membersOf(const ImageBox*) { return kImageMembers; }
std::span<const Member<Band>> membersOf(const Band*) { return kBandMembers; }
std::span<const Member<Divider>> membersOf(const Divider*) { return kDividerMembers; }
std::span<const Member<Regions>> membersOf(const Regions*) { return kRegionsMembers; }
std::span<const Member<CellFields>> membersOf(const CellFields*) { return kCellMembers; }
std::span<const Member<TableHeader>> membersOf(const TableHeader*) { return kTableHeaderMembers; }
std::span<const Member<Table>> membersOf(const Table*) { return kTableMembers; }
std::span<const Member<Content>> membersOf(const Content*) { return kContentMembers; }
std::span<const Member<PageDescription>> membersOf(const PageDescription*) { return kPageMembers; }
std::span<const Member<Description>> membersOf(const Description*) { return kDescriptionMembers; }
std::span<const Member<Declarations>> membersOf(const Declarations*) { return kDeclarationMembers; }
std::span<const Member<FieldLabel>> membersOf(const FieldLabel*) { return kFieldLabelMembers; }
std::span<const Member<FieldGroup>> membersOf(const FieldGroup*) { return kFieldGroupMembers; }
std::span<const Member<FieldLists>> membersOf(const FieldLists*) { return kFieldListMembers; }

} // namespace

// The temporary Decoder lives until the call returns, so cell records are shared across the whole
// document. d is not cleared first: members the JSON leaves out keep what the caller put there.
// After an error d may be partly filled.
Error DecodeDescription(const json::Tree& tree, const json::Node& root, Description& d) {
  return decodeRecord(Decoder(tree), root, d);
}

} // namespace pagrino
