/*
 * Turns the paper and crop texts of a page into its media and crop rectangles. ApplyPageBoxes sets
 * both from the paper, then hands the crop text to ApplyCropSpec, where ParseBox reads a single
 * margin and ApplyBox insets the media box by it. The media box is passed by reference because a
 * negative margin enlarges it. CheckPageBoxes tests the two finished boxes against the side
 * limits.
 */
#include "composer/values/cropBox.h"

#include "composer/messages.h"
#include "composer/values/paper.h"

#include "composer/values/number.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pagrino {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The views point into s, so they last only as long as its characters; repeated or trailing white
// space yields no empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < s.size() && !isSpace(s[i])) {
      ++i;
    }
    if (i > start) {
      out.push_back(s.substr(start, i - start));
    }
  }
  return out;
}

Error invalidBox(std::string_view spec) { return msg::InvalidBox(spec); }

} // namespace

Result<std::optional<double>> ParseBox(std::string_view spec) {
  const std::vector<std::string_view> w = words(spec);
  if (w.empty()) {
    return std::optional<double>{};
  }
  if (w.size() == 1) {
    std::string_view v = w[0];
    if (v.size() > 1 && v.back() == '%') {
      v.remove_suffix(1);
      Result<double> n = ParseNumber(v);
      if (!n.ok()) {
        return n.error();
      }
      // Opposite sides each lose the margin, so 50 would leave nothing of the page; "10%" returns
      // 0.1.
      if (*n <= -50 || *n >= 50) {
        return msg::InvalidMarginPercentage(v);
      }
      return std::optional<double>(*n / 100);
    }
    if (v == "%" || v == "abs" || v == "rel") {
      return invalidBox(spec);
    }
    Result<double> n = ParseNumber(v);
    if (!n.ok()) {
      return n.error();
    }
    return std::optional<double>(*n);
  }
  if (w.size() == 2 && (w[1] == "abs" || w[1] == "rel")) {
    Result<double> n = ParseNumber(w[0]);
    if (!n.ok()) {
      return n.error();
    }
    // Unlike a percentage, a rel margin can be neither zero nor negative.
    if (w[1] == "rel" && (*n <= 0 || *n >= 0.5)) {
      return msg::InvalidRelativeBoxMargin(*n);
    }
    return std::optional<double>(*n);
  }
  // Rectangles, several margin values and placement forms are not supported.
  return invalidBox(spec);
}

Rectangle ApplyBox(double margin, Rectangle& media) {
  double mx = margin;
  double my = margin;
  // The margin carries no unit: strictly between -1 and 1 it is a share of each dimension,
  // otherwise a length. On a 600 by 800 page 0.1 gives 60 and 80, while 20 gives 20 both ways.
  if (margin != 0 && margin > -1 && margin < 1) {
    mx = margin * media.Width();
    my = margin * media.Height();
  }
  const Rectangle crop = Rect(media.LL.X + mx, media.LL.Y + my, media.UR.X - mx, media.UR.Y - my);
  // A negative margin puts the crop box outside the media box, which grows to contain it: -20 on
  // 600 by 800 makes both 640 by 840.
  media.LL.X = std::min(media.LL.X, crop.LL.X);
  media.LL.Y = std::min(media.LL.Y, crop.LL.Y);
  media.UR.X = std::max(media.UR.X, crop.UR.X);
  media.UR.Y = std::max(media.UR.Y, crop.UR.Y);
  return crop;
}

Error ApplyCropSpec(std::string_view spec, Rectangle& media, Rectangle& crop) {
  Result<std::optional<double>> m = ParseBox(spec);
  if (!m.ok()) {
    return m.error();
  }
  if (!m->has_value()) {
    crop = media;
    return {};
  }
  crop = ApplyBox(**m, media);
  return {};
}

Error ApplyPageBoxes(std::string_view paper, std::string_view crop, Rectangle& media,
                     Rectangle& cropBox) {
  if (!paper.empty()) {
    Result<Dim> dim = ParsePageFormat(paper);
    if (!dim.ok()) {
      return dim.error();
    }
    media = Rect(0, 0, dim->Width, dim->Height);
    cropBox = media;
  }
  // A crop text of blanks alone is not empty here, so it resets the crop box to the media box; an
  // empty one keeps the crop box as it stands.
  if (!crop.empty()) {
    return ApplyCropSpec(crop, media, cropBox);
  }
  return {};
}

Error CheckPageBoxes(const Rectangle& media, const Rectangle& crop) {
  auto fits = [](const Rectangle& r) {
    // Written so that a NaN side fails too.
    return r.Width() >= MinPageSide && r.Width() <= MaxPageSide && r.Height() >= MinPageSide &&
           r.Height() <= MaxPageSide;
  };
  if (!fits(media)) {
    return msg::PageBoxOutOfRange("media", media.Width(), media.Height(), MinPageSide, MaxPageSide);
  }
  if (!fits(crop)) {
    return msg::PageBoxOutOfRange("crop", crop.Width(), crop.Height(), MinPageSide, MaxPageSide);
  }
  return {};
}

} // namespace pagrino
