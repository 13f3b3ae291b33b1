/*
 * Holds a compile-time table of paper sizes in whole points and finds entries by name.
 * LookupPaperSize compares names exactly, letter case included, and returns the size as stored,
 * which for some papers is wider than tall. ParsePageFormat builds on it: it takes an orientation
 * letter off the end, looks up the rest and turns a copy of the size to suit. The table has static
 * storage, so the span and the pointers given out stay valid for the whole run.
 */
#include "composer/values/paper.h"

#include "composer/messages.h"

#include <array>
#include <string>

namespace pagrino {

namespace {

// Rounds a positive length to whole points, halves away from zero, as std::round does.
constexpr double whole(double v) { return static_cast<double>(static_cast<long long>(v + 0.5)); }

// An inch is 25.4 mm or 72 points. For A4, 210 mm is 595.28 points and 297 mm is 841.89, stored as
// 595 by 842.
constexpr Dim mm(double w, double h) { return Dim{whole(w * 72 / 25.4), whole(h * 72 / 25.4)}; }

// Letter, 8.5 by 11 inches, gives 612 by 792. A quarter inch is 18 points, so rounding changes
// none of the inch sizes listed below.
constexpr Dim in(double w, double h) { return Dim{whole(w * 72), whole(h * 72)}; }

// Built by the compiler: a run looks up one name and should not build a table to do so.
constexpr PaperSize kPaperSizes[] = {
    // ISO 216 A series
    {"4A0", mm(1682, 2378)},
    {"2A0", mm(1189, 1682)},
    {"A0", mm(841, 1189)},
    {"A1", mm(594, 841)},
    {"A2", mm(420, 594)},
    {"A3", mm(297, 420)},
    {"A4", mm(210, 297)},
    {"A5", mm(148, 210)},
    {"A6", mm(105, 148)},
    {"A7", mm(74, 105)},
    {"A8", mm(52, 74)},
    {"A9", mm(37, 52)},
    {"A10", mm(26, 37)},
    // ISO 216 B series
    {"B0+", mm(1118, 1580)},
    {"B0", mm(1000, 1414)},
    {"B1+", mm(720, 1020)},
    {"B1", mm(707, 1000)},
    {"B2+", mm(520, 720)},
    {"B2", mm(500, 707)},
    {"B3", mm(353, 500)},
    {"B4", mm(250, 353)},
    {"B5", mm(176, 250)},
    {"B6", mm(125, 176)},
    {"B7", mm(88, 125)},
    {"B8", mm(62, 88)},
    {"B9", mm(44, 62)},
    {"B10", mm(31, 44)},
    // ISO 269 C series (envelopes)
    {"C0", mm(917, 1297)},
    {"C1", mm(648, 917)},
    {"C2", mm(458, 648)},
    {"C3", mm(324, 458)},
    {"C4", mm(229, 324)},
    {"C5", mm(162, 229)},
    {"C6", mm(114, 162)},
    {"C7", mm(81, 114)},
    {"C8", mm(57, 81)},
    {"C9", mm(40, 57)},
    {"C10", mm(28, 40)},
    // ISO 217 raw formats
    {"RA0", mm(860, 1220)},
    {"RA1", mm(610, 860)},
    {"RA2", mm(430, 610)},
    {"RA3", mm(305, 430)},
    {"RA4", mm(215, 305)},
    {"SRA0", mm(900, 1280)},
    {"SRA1", mm(640, 900)},
    {"SRA2", mm(450, 640)},
    {"SRA3", mm(320, 450)},
    {"SRA4", mm(225, 320)},
    {"SRA1+", mm(660, 920)},
    {"SRA2+", mm(480, 650)},
    {"SRA3+", mm(320, 460)},
    {"SRA3++", mm(320, 464)},
    // Oversize printing formats
    {"SuperB", in(13, 19)},
    {"B+", mm(329, 483)},
    // North American sizes
    {"Tabloid", in(11, 17)},
    {"ExtraTabloid", in(12, 18)},
    {"Ledger", in(17, 11)},
    {"Legal", in(8.5, 14)},
    {"GovLegal", in(8.5, 13)},
    {"Oficio", mm(216, 340)},
    {"Folio", mm(216, 330)},
    {"Letter", in(8.5, 11)},
    {"Carta", mm(216, 279)},
    {"AmericanQuarto", in(8, 10)},
    {"DobleCarta", mm(279, 432)},
    {"GovLetter", in(8, 10.5)},
    {"Executive", in(7.25, 10.5)},
    {"HalfLetter", in(5.5, 8.5)},
    {"Memo", in(5.5, 8.5)},
    {"Statement", in(5.5, 8.5)},
    {"Stationary", in(5.5, 8.5)},
    {"JuniorLegal", in(5, 8)},
    {"IndexCard", in(3, 5)},
    {"Photo", in(4, 6)},
    // ANSI/ASME Y14.1
    {"ANSIA", in(8.5, 11)},
    {"ANSIB", in(11, 17)},
    {"ANSIC", in(17, 22)},
    {"ANSID", in(22, 34)},
    {"ANSIE", in(34, 44)},
    {"ANSIF", in(28, 40)},
    // Architectural
    {"ARCHA", in(9, 12)},
    {"ARCHB", in(12, 18)},
    {"ARCHC", in(18, 24)},
    {"ARCHD", in(24, 36)},
    {"ARCHE", in(36, 48)},
    {"ARCHE1", in(30, 42)},
    {"ARCHE2", in(26, 38)},
    {"ARCHE3", in(27, 39)},
    {"Arch1", in(9, 12)},
    {"Arch2", in(12, 18)},
    {"Arch3", in(18, 24)},
    {"Arch4", in(24, 36)},
    {"Arch5", in(30, 42)},
    {"Arch6", in(36, 48)},
    // Traditional American basis sizes, stored wider than tall
    {"Bond", in(22, 17)},
    {"Book", in(38, 25)},
    {"Cover", in(26, 20)},
    {"Index", in(30.5, 25.5)},
    {"Newsprint", in(36, 24)},
    {"Tissue", in(36, 24)},
    {"Offset", in(38, 25)},
    {"Text", in(38, 25)},
    // Imperial (British traditional)
    {"Crown", in(15, 20)},
    {"DoubleCrown", in(20, 30)},
    {"Quad", in(30, 40)},
    {"Demy", in(17.5, 22.5)},
    {"DoubleDemy", in(22.5, 35)},
    {"Medium", in(18, 23)},
    {"Royal", in(20, 25)},
    {"SuperRoyal", in(21, 27)},
    {"DoublePott", in(15, 25)},
    {"DoublePost", in(19, 30.5)},
    {"Foolscap", in(13.5, 17)},
    {"DoubleFoolscap", in(17, 27)},
    {"F4", in(8.25, 13)},
    // Chinese D and RD series
    {"D0", mm(764, 1064)},
    {"D1", mm(532, 760)},
    {"D2", mm(380, 528)},
    {"D3", mm(264, 376)},
    {"D4", mm(188, 260)},
    {"D5", mm(130, 184)},
    {"D6", mm(92, 126)},
    {"RD0", mm(787, 1092)},
    {"RD1", mm(546, 787)},
    {"RD2", mm(393, 546)},
    {"RD3", mm(273, 393)},
    {"RD4", mm(196, 273)},
    {"RD5", mm(136, 196)},
    {"RD6", mm(98, 136)},
    // Japanese JIS B series
    {"JIS-B0", mm(1030, 1456)},
    {"JIS-B1", mm(728, 1030)},
    {"JIS-B2", mm(515, 728)},
    {"JIS-B3", mm(364, 515)},
    {"JIS-B4", mm(257, 364)},
    {"JIS-B5", mm(182, 257)},
    {"JIS-B6", mm(128, 182)},
    {"JIS-B7", mm(91, 128)},
    {"JIS-B8", mm(64, 91)},
    {"JIS-B9", mm(45, 64)},
    {"JIS-B10", mm(32, 45)},
    {"JIS-B11", mm(22, 32)},
    {"JIS-B12", mm(16, 22)},
    // Other Japanese formats
    {"Shirokuban4", mm(264, 379)},
    {"Shirokuban5", mm(189, 262)},
    {"Shirokuban6", mm(127, 188)},
    {"Kiku4", mm(227, 306)},
    {"Kiku5", mm(151, 227)},
    {"AB", mm(210, 257)},
    {"B40", mm(103, 182)},
    {"Shikisen", mm(84, 148)},
};

} // namespace

// The span views the table itself, in the order listed and with the stored orientation; nothing is
// copied.
std::span<const PaperSize> PaperSizes() { return kPaperSizes; }

// Scans from the top, so the first of two equal names would win. "A4" is found but "a4" is not,
// and an orientation letter is not understood here. The caller must check for null before using
// the result, which points into the table.
const Dim* LookupPaperSize(std::string_view name) {
  for (const PaperSize& p : kPaperSizes) {
    if (p.Name == name) {
      return &p.Size;
    }
  }
  return nullptr;
}

// Without a letter the result is portrait, just as with P, even for papers stored wider than tall.
// "A4" gives 595 by 842 and "A4L" gives 842 by 595; "Ledger", stored as 1224 by 792, gives 792 by
// 1224, and "LedgerL" keeps the stored order.
Result<Dim> ParsePageFormat(std::string_view name) {
  bool landscape = false;
  // The letter is cut off before any lookup, so a table name that ended in a capital L or P could
  // not be reached through this function. "Legal" and "Royal" end in a small letter and stay
  // whole. Just one letter is removed: "A4LP" looks up "A4L" and fails, and "L" alone leaves an
  // empty name, which matches no entry.
  if (!name.empty() && name.back() == 'L') {
    name.remove_suffix(1);
    landscape = true;
  } else if (!name.empty() && name.back() == 'P') {
    name.remove_suffix(1);
  }
  const Dim* d = LookupPaperSize(name);
  if (d == nullptr) {
    // The name has already lost its orientation letter, so the error for "FooL" speaks of "Foo".
    return msg::UnsupportedPageFormat(name);
  }
  // A copy, because the swap below must not reach the shared table.
  Dim dim = *d;
  const bool portrait = dim.Height > dim.Width;
  const bool wide = dim.Width > dim.Height;
  // Swaps when the stored orientation differs from the wanted one. A square sheet is neither
  // portrait nor wide and is left alone.
  if ((portrait && landscape) || (wide && !landscape)) {
    std::swap(dim.Width, dim.Height);
  }
  return dim;
}

} // namespace pagrino
