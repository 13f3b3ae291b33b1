#include "composer/layout/bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace pagrino {

std::vector<BidiRun> VisualRuns(std::u32string_view line, bool rtl) {
  std::vector<BidiRun> runs;
  const size_t n = line.size();
  if (n == 0) {
    return runs;
  }
  // Below U+0590 no character is right to left or an explicit direction: a left-to-right line
  // of them is one run.
  if (!rtl && std::all_of(line.begin(), line.end(), [](char32_t c) { return c < 0x590; })) {
    runs.push_back(BidiRun{0, n, false});
    return runs;
  }
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* chars = reinterpret_cast<const FriBidiChar*>(line.data());
  const auto len = static_cast<FriBidiStrIndex>(n);
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(chars, len, types.data());
  fribidi_get_bracket_types(chars, len, types.data(), brackets.data());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  const FriBidiLevel max =
      fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data());
  const FriBidiLevel baseLevel = rtl ? 1 : 0;
  // The call gives the highest level plus one, and 0 when it fails.
  if (max == 0 ||
      std::all_of(levels.begin(), levels.end(), [&](auto l) { return l == baseLevel; })) {
    runs.push_back(BidiRun{0, n, rtl});
    return runs;
  }
  // Rule L1 (spaces at the line's end take the base level) comes with the reordering; the map
  // itself is not needed, only the levels.
  if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, base, levels.data(),
                           nullptr, nullptr) == 0) {
    runs.push_back(BidiRun{0, n, rtl});
    return runs;
  }
  struct LevelRun {
    BidiRun run;
    FriBidiLevel level;
  };
  std::vector<LevelRun> lr;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && levels[j] == levels[i]) {
      ++j;
    }
    lr.push_back(LevelRun{BidiRun{i, j - i, (levels[i] & 1) != 0}, levels[i]});
    i = j;
  }
  // Rule L2: from the highest level down to the lowest odd one, every sequence of runs at that
  // level or higher is reversed.
  int highest = 0, lowestOdd = 1000;
  for (const LevelRun& r : lr) {
    highest = std::max(highest, static_cast<int>(r.level));
    if ((r.level & 1) != 0) {
      lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
    }
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < lr.size();) {
      if (lr[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < lr.size() && lr[j].level >= level) {
        ++j;
      }
      std::reverse(lr.begin() + static_cast<std::ptrdiff_t>(i),
                   lr.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  runs.reserve(lr.size());
  for (const LevelRun& r : lr) {
    runs.push_back(r.run);
  }
  return runs;
}

char32_t Mirrored(char32_t c) {
  FriBidiChar m = 0;
  return fribidi_get_mirror_char(c, &m) ? static_cast<char32_t>(m) : c;
}

} // namespace pagrino
