// Written forms of single objects and the pieces of the cross-reference section.
#include "pdf/info.h"
#include "pdf/serialize.h"
#include "pdf/xref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace pagrino::pdf {
namespace {

// A refused object is reported as a failure, yet the text so far is still returned, so the
// caller's comparison shows it as well.
std::string Written(const Object& obj) {
  std::string out;
  EXPECT_TRUE(AppendObject(out, obj));
  return out;
}

// A text is not a value by itself: a name or a string says which it is. A pointer once became
// the boolean true, so that {"Type", "Catalog"} was written /Type true.
static_assert(!std::is_constructible_v<Object, const char*>);
// A literal has an array type, const char (&)[8] here, and not a pointer type, so a constructor
// could accept one and refuse the other.
static_assert(!std::is_constructible_v<Object, decltype("Catalog")>);
// This pair has the shape of a dictionary entry, the place where the mistake would be made.
static_assert(
    !std::is_constructible_v<std::pair<const std::string, Object>, const char*, const char*>);
// Real booleans must still be accepted; without this line, refusing them too would go unnoticed.
static_assert(std::is_constructible_v<Object, bool>);

TEST(WrittenForm, Scalars) {
  // The C++ type decides the form: the int 0 is written without decimals, the double 595.0 with
  // twelve. Large doubles get no exponent. -4e-13 is 0.4 of the last decimal place and rounds to
  // zero, while -6e-13 rounds to one whole unit and keeps its sign.
  struct Row {
    Object obj;
    const char* want;
  } rows[] = {
      {Object(0), "0"},
      {Object(-17), "-17"},
      {Object(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Object(595.0), "595.000000000000"},
      {Object(10.5), "10.500000000000"},
      {Object(-2.25), "-2.250000000000"},
      {Object(0.1), "0.100000000000"},
      {Object(1.0 / 3.0), "0.333333333333"},
      {Object(2.0 / 3.0), "0.666666666667"}, // rounded, not cut
      {Object(-0.0), "0.000000000000"},      // no "-0"
      {Object(-4e-13), "0.000000000000"},    // rounds to zero: no sign either
      {Object(-6e-13), "-0.000000000001"},
      {Object(1e15), "1000000000000000.000000000000"},
      {Object(true), "true"},
      {Object(false), "false"},
      {Object(Null{}), "null"},
      {Object(Ref{12, 0}), "12 0 R"},
      {Object(LiteralString{"a\\(b) c"}), "(a\\(b) c)"}, // as held: no escapes added
      {Object(HexString{"00FFab"}), "<00FFab>"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Written(r.obj), r.want);
  }
}

TEST(WrittenForm, NamesEscapeDelimitersAndBytesOutsidePrintable) {
  // Bytes from ! to ~ stand for themselves, except the delimiters and # itself, which begins an
  // escape. All others become # and two lower-case hex digits. The last name contains a zero byte,
  // so it is built with its length; as a C string it would end up empty.
  struct Row {
    std::string name;
    const char* want;
  } rows[] = {
      {"Type", "/Type"},
      {"", "/"},
      {"A B", "/A#20B"},
      {"#%()/<>[]{}", "/#23#25#28#29#2f#3c#3e#5b#5d#7b#7d"},
      {"!~.-_;", "/!~.-_;"},
      {"\xc3\xa9", "/#c3#a9"},
      {std::string("\x00\x7f\n", 3), "/#00#7f#0a"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Written(Name{r.name}), r.want);
  }
}

TEST(WrittenForm, ArraysPutBlanksOnlyWhereTokensWouldRunTogether) {
  EXPECT_EQ(Written(Array{}), "[]");
  EXPECT_EQ(Written(Array{Ref{5, 0}}), "[5 0 R]");
  // Names, arrays and dictionaries begin with a delimiter and follow directly, as in 1/B and
  // <ab>[3]. Numbers, words and references get a blank before them, and inside an array strings do
  // too: null (s) <ab>.
  EXPECT_EQ(Written(Array{Name{"A"}, 1, Name{"B"}, 2.0, true, Null{}, LiteralString{"s"},
                          HexString{"ab"}, Array{3}, Dict{{"K", 4}}, Ref{7, 0}}),
            "[/A 1/B 2.000000000000 true null (s) <ab>[3]<</K 4>> 7 0 R]");
  EXPECT_EQ(Written(Array{Array{}, Array{Name{"X"}}}), "[[][/X]]");
}

TEST(WrittenForm, DictionariesInKeyByteOrderWithBlanksOnlyBeforeNumbersAndWords) {
  EXPECT_EQ(Written(Dict{}), "<<>>");
  // Byte order puts capitals before small letters and a shorter key before a longer one it begins:
  // AA, B, Z, a.
  EXPECT_EQ(Written(Dict{{"a", 1}, {"B", 2}, {"Z", 3}, {"AA", 4}}), "<</AA 4/B 2/Z 3/a 1>>");
  // Unlike in an array, a string follows its key without a blank: /L(x) and /H<0a>.
  EXPECT_EQ(Written(Dict{{"I", 1},
                         {"R", 1.5},
                         {"T", true},
                         {"N", Null{}},
                         {"Ref", Ref{3, 0}},
                         {"D", Dict{}},
                         {"A", Array{}},
                         {"Nm", Name{"X"}},
                         {"L", LiteralString{"x"}},
                         {"H", HexString{"0a"}}}),
            "<</A[]/D<<>>/H<0a>/I 1/L(x)/N null/Nm/X/R 1.500000000000/Ref 3 0 R/T true>>");
  // Keys are escaped in the same way as name values.
  EXPECT_EQ(Written(Dict{{"a b", 1}}), "<</a#20b 1>>");
}

TEST(WrittenForm, ValuesWithoutWrittenFormAreRefused) {
  // PDF has no notation for infinity or for a value that is not a number, and a stream must be an
  // object of its own, not a value inside another. The nested rows show that a refusal deep inside
  // refuses the whole object.
  const Object bad[] = {
      Object(std::nan("")),
      Object(std::numeric_limits<double>::infinity()),
      Object(Array{1, -std::numeric_limits<double>::infinity()}),
      Object(Dict{{"S", Stream{}}}),
      Object(Stream{}),
  };
  for (const auto& obj : bad) {
    std::string out;
    EXPECT_FALSE(AppendObject(out, obj)) << out;
  }
}

TEST(WrittenForm, StreamDictionaryTakesLengthFromTheData) {
  // Length is put at its place in key order: after LastModified, before Lengthy. An entry already
  // there is replaced, even a reference, so the dictionary cannot disagree with the data.
  struct Row {
    Dict dict;
    const char* want;
  } rows[] = {
      {Dict{}, "<</Length 42>>"},
      {Dict{{"Filter", Name{"FlateDecode"}}}, "<</Filter/FlateDecode/Length 42>>"},
      {Dict{{"N", 3}, {"A", 1}}, "<</A 1/Length 42/N 3>>"},
      {Dict{{"Length", 7}, {"Type", Name{"X"}}}, "<</Length 42/Type/X>>"}, // stale one replaced
      {Dict{{"Length", Ref{9, 0}}}, "<</Length 42>>"},
      {Dict{{"Lengthy", 1}}, "<</Length 42/Lengthy 1>>"},
      {Dict{{"LastModified", LiteralString{"x"}}}, "<</LastModified(x)/Length 42>>"},
  };
  for (const auto& r : rows) {
    std::string out;
    // 42 stands for the size of the data, which the function takes as a number and not from the
    // dictionary.
    ASSERT_TRUE(AppendStreamDict(out, r.dict, 42));
    EXPECT_EQ(out, r.want);
  }
}

TEST(CrossReference, FieldWidthIsTheBytesOfTheValue) {
  // 255 is the last value that fits one byte, and 256 needs two. Zero still takes one byte, and 1
  // << 40 has 41 bits and so takes six.
  const std::pair<int64_t, int> rows[] = {{0, 1},        {9, 1},        {255, 1},
                                          {256, 2},      {65535, 2},    {65536, 3},
                                          {16777215, 3}, {16777216, 4}, {int64_t{1} << 40, 6}};
  for (const auto& [value, width] : rows) {
    EXPECT_EQ(FieldWidth(value), width) << value;
  }
}

TEST(CrossReference, IndexRecordsAndTableCoverOnlyListedEntries) {
  using K = XRefEntry::Kind;
  // The position in the vector is the object number. Entries left as constructed count as not
  // written, and they split the numbers into the ranges 0 to 2 and 4 to 6.
  std::vector<XRefEntry> e(8);
  e[0] = {K::Free, 0, 65535};
  e[1] = {K::TopLevel, 15, 0};
  // Object 2 is the member with index 1 in object stream 6; for this kind the two numbers are no
  // offset and generation.
  e[2] = {K::InObjectStream, 6, 1};
  e[4] = {K::TopLevel, 300, 0};
  e[5] = {K::TopLevel, 70000, 0};
  e[6] = {K::TopLevel, 1234, 0};
  // 3 and 7 were never written.
  EXPECT_EQ(XRefIndex(e), (Array{0, 3, 4, 3}));

  // A record has one byte of kind, three of the second field as asked for here, and two of the
  // third, so six entries give 36 bytes. 70000 is 0x011170 and needs all three.
  const std::string rec = XRefStreamRecords(e, 3);
  // The length is given because the text contains zero bytes, at the first of which it would
  // otherwise end.
  EXPECT_EQ(rec, std::string("\x00\x00\x00\x00\xff\xff"
                             "\x01\x00\x00\x0f\x00\x00"
                             "\x02\x00\x00\x06\x00\x01"
                             "\x01\x00\x01\x2c\x00\x00"
                             "\x01\x01\x11\x70\x00\x00"
                             "\x01\x00\x04\xd2\x00\x00",
                             36));

  std::string table;
  // The classic table has no form for a member of an object stream, so this entry becomes an
  // ordinary one first.
  e[2] = {K::TopLevel, 99, 0};
  // With CR LF an entry line is 20 bytes long, the fixed size by which readers find an entry.
  AppendXRefTable(table, e, "\r\n", "\r\n");
  EXPECT_EQ(table, "xref\r\n0 3\r\n"
                   "0000000000 65535 f\r\n"
                   "0000000015 00000 n\r\n"
                   "0000000099 00000 n\r\n"
                   "4 3\r\n"
                   "0000000300 00000 n\r\n"
                   "0000070000 00000 n\r\n"
                   "0000001234 00000 n\r\n");
}

TEST(InformationDictionary, DateHasZoneOffsetWithSign) {
  struct Row {
    // The last field is the offset from UTC in seconds: 20700 is +05'45' and -12600 is -03'30',
    // with one sign for both parts. The field before it, 999 in one row, does not appear in the
    // date.
    platform::LocalTime t;
    const char* want;
  } rows[] = {
      {{2026, 3, 14, 15, 9, 26, 0, 3600}, "D:20260314150926+01'00'"},
      {{2026, 12, 1, 0, 0, 0, 999, 0}, "D:20261201000000+00'00'"},
      {{2025, 1, 31, 23, 59, 59, 0, -(3 * 3600 + 30 * 60)}, "D:20250131235959-03'30'"},
      {{1999, 7, 4, 8, 5, 3, 0, 5 * 3600 + 45 * 60}, "D:19990704080503+05'45'"},
  };
  for (const auto& r : rows) {
    // The clock time is written as it stands; the offset is added to the text, not to the time.
    EXPECT_EQ(PdfDate(r.t), r.want);
  }
}

} // namespace
} // namespace pagrino::pdf
