#include "composer/layout/lineBreak.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace pagrino {
namespace {

// The classes in the order of the generated table.
enum Cls : uint8_t {
  XX,
  BK,
  CR,
  LF,
  NL,
  SP,
  ZW,
  ZWJ,
  CM,
  WJ,
  GL,
  BA,
  BB,
  B2,
  HY,
  CB,
  CL,
  CP,
  EX,
  IN,
  NS,
  OP,
  QU,
  IS,
  NU,
  PO,
  PR,
  SY,
  AI,
  AL,
  CJ,
  EB,
  EM,
  H2,
  H3,
  HL,
  ID,
  JL,
  JV,
  JT,
  RI,
  SA,
  SG
};
constexpr uint8_t kClassMask = 0x3F;
constexpr uint8_t kEastAsianWide = 0x40;  // OP or CP of East Asian width F, W or H
constexpr uint8_t kPictUnassigned = 0x80; // unassigned Extended_Pictographic

struct Range {
  char32_t first;
  uint8_t value;
};

constexpr Range kRanges[] = {
#include "lineBreakTable.inc"
};

uint8_t valueOf(char32_t c) {
  const auto* it = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                    [](char32_t cp, const Range& r) { return cp < r.first; });
  return it == std::begin(kRanges) ? static_cast<uint8_t>(AL) : std::prev(it)->value;
}

// Most text is ASCII: its values straight from a table.
const std::array<uint8_t, 128>& asciiValues() {
  static const std::array<uint8_t, 128> table = [] {
    std::array<uint8_t, 128> t{};
    for (char32_t c = 0; c < 128; ++c) {
      t[c] = valueOf(c);
    }
    return t;
  }();
  return table;
}

uint8_t lookUp(char32_t c) { return c < 128 ? asciiValues()[c] : valueOf(c); }

bool in(uint8_t c, std::initializer_list<uint8_t> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

} // namespace

bool ExtendsCluster(char32_t c) {
  const uint8_t v = lookUp(c) & kClassMask;
  return v == CM || v == ZWJ;
}

std::vector<BreakAction> LineBreaks(std::u32string_view text) {
  const size_t n = text.size();
  std::vector<BreakAction> out(n + 1, BreakAction::None);
  if (n == 0) {
    return out;
  }
  // raw: the class of each character; cls and flags: the class it acts with once a combining
  // mark takes its base's (LB9) or, with no base, acts as a letter (LB10).
  std::vector<uint8_t> raw(n), cls(n), flags(n);
  std::vector<bool> attached(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t v = lookUp(text[i]);
    raw[i] = v & kClassMask;
    cls[i] = raw[i];
    flags[i] = v & ~kClassMask;
    if (raw[i] == CM || raw[i] == ZWJ) {
      if (i > 0 && !in(cls[i - 1], {BK, CR, LF, NL, SP, ZW})) {
        cls[i] = cls[i - 1], flags[i] = flags[i - 1], attached[i] = true;
      } else {
        cls[i] = AL, flags[i] = 0;
      }
    }
  }
  // The start of the character (with its marks) that ends just before i.
  auto baseBefore = [&](size_t i) {
    size_t k = i - 1;
    while (k > 0 && attached[k]) {
      --k;
    }
    return k;
  };
  // The class before i once spaces are passed over; SP when there is only space.
  auto beforeSpaces = [&](size_t i) {
    size_t k = i;
    while (k > 0 && cls[k - 1] == SP) {
      --k;
    }
    return k == 0 ? static_cast<uint8_t>(SP) : cls[k - 1];
  };
  // Whether the run of NU, SY and IS that ends at k holds a NU (LB25: NU (NU | SY | IS)*).
  auto numberEndsAt = [&](size_t k) {
    for (;;) {
      if (!in(cls[k], {NU, SY, IS})) {
        return false;
      }
      if (cls[k] == NU) {
        return true;
      }
      if (k == 0) {
        return false;
      }
      k = baseBefore(k);
    }
  };

  for (size_t i = 1; i < n; ++i) {
    const uint8_t ra = raw[i - 1], rb = raw[i];
    BreakAction& act = out[i];
    if (ra == BK) { // LB4
      act = BreakAction::Mandatory;
      continue;
    }
    if (ra == CR && rb == LF) { // LB5
      continue;
    }
    if (in(ra, {CR, LF, NL})) {
      act = BreakAction::Mandatory;
      continue;
    }
    if (in(rb, {BK, CR, LF, NL, SP, ZW})) { // LB6, LB7
      continue;
    }
    {
      size_t k = i;
      while (k > 0 && raw[k - 1] == SP) {
        --k;
      }
      if (k > 0 && raw[k - 1] == ZW) { // LB8
        act = BreakAction::Allowed;
        continue;
      }
    }
    if (ra == ZWJ || attached[i]) { // LB8a, LB9
      continue;
    }
    const uint8_t a = cls[i - 1], b = cls[i];
    const uint8_t s = beforeSpaces(i);
    bool keep = false;
    if (a == WJ || b == WJ || a == GL) { // LB11, LB12
      keep = true;
    } else if (b == GL && !in(a, {SP, BA, HY})) { // LB12a
      keep = true;
    } else if (in(b, {CL, CP, EX, IS, SY})) { // LB13
      keep = true;
    } else if (s == OP || (s == QU && b == OP) || (in(s, {CL, CP}) && b == NS) ||
               (s == B2 && b == B2)) { // LB14 to LB17
      keep = true;
    } else if (a == SP) { // LB18
      keep = false;
    } else if (a == QU || b == QU) { // LB19
      keep = true;
    } else if (a == CB || b == CB) { // LB20
      keep = false;
    } else if (in(b, {BA, HY, NS}) || a == BB) { // LB21
      keep = true;
    } else if (in(a, {HY, BA}) && baseBefore(i) > 0 && cls[baseBefore(i) - 1] == HL) { // LB21a
      keep = true;
    } else if (a == SY && b == HL) { // LB21b
      keep = true;
    } else if (b == IN) { // LB22
      keep = true;
    } else if ((in(a, {AL, HL}) && b == NU) || (a == NU && in(b, {AL, HL}))) { // LB23
      keep = true;
    } else if ((a == PR && in(b, {ID, EB, EM})) || (in(a, {ID, EB, EM}) && b == PO)) { // LB23a
      keep = true;
    } else if ((in(a, {PR, PO}) && in(b, {AL, HL})) ||
               (in(a, {AL, HL}) && in(b, {PR, PO}))) { // LB24
      keep = true;
    } else {
      // LB25, numbers: (PR | PO) × (OP | HY)? NU; (OP | HY) × NU;
      // NU (NU | SY | IS)* × (NU | SY | IS | CL | CP); NU (NU | SY | IS)* (CL | CP)? × (PO | PR).
      size_t next = i + 1;
      while (next < n && attached[next]) {
        ++next;
      }
      const bool nuNext = next < n && cls[next] == NU;
      const size_t ka = baseBefore(i);
      if (in(a, {PR, PO}) && (b == NU || (in(b, {OP, HY}) && nuNext))) {
        keep = true;
      } else if (in(a, {OP, HY}) && b == NU) {
        keep = true;
      } else if (in(b, {NU, SY, IS, CL, CP}) && numberEndsAt(ka)) {
        keep = true;
      } else if (in(b, {PO, PR})) {
        size_t k = ka;
        bool ok = true;
        if (in(cls[k], {CL, CP})) {
          ok = k > 0;
          if (ok) {
            k = baseBefore(k);
          }
        }
        keep = ok && numberEndsAt(k);
      }
      if (!keep) {
        const std::initializer_list<uint8_t> jamo = {JL, JV, JT, H2, H3};
        if ((a == JL && in(b, {JL, JV, H2, H3})) || (in(a, {JV, H2}) && in(b, {JV, JT})) ||
            (in(a, {JT, H3}) && b == JT)) { // LB26
          keep = true;
        } else if ((in(a, jamo) && b == PO) || (a == PR && in(b, jamo))) { // LB27
          keep = true;
        } else if (in(a, {AL, HL}) && in(b, {AL, HL})) { // LB28
          keep = true;
        } else if (a == IS && in(b, {AL, HL})) { // LB29
          keep = true;
        } else if ((in(a, {AL, HL, NU}) && b == OP && (flags[i] & kEastAsianWide) == 0) ||
                   (a == CP && (flags[i - 1] & kEastAsianWide) == 0 &&
                    in(b, {AL, HL, NU}))) { // LB30
          keep = true;
        } else if (a == RI && b == RI) { // LB30a: regional indicators pair up
          size_t count = 0;
          size_t k = i;
          while (k > 0) {
            k = baseBefore(k);
            if (cls[k] != RI) {
              break;
            }
            ++count;
          }
          keep = count % 2 == 1;
        } else if (b == EM && (a == EB || (flags[i - 1] & kPictUnassigned) != 0)) { // LB30b
          keep = true;
        }
      }
    }
    act = keep ? BreakAction::None : BreakAction::Allowed; // LB31
  }
  out[n] = BreakAction::Mandatory; // LB3
  return out;
}

} // namespace pagrino
