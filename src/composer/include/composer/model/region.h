#pragma once

#include <memory>
#include <optional>
#include <string>

namespace pagrino {

struct Content;

// How deep regions may lie in each other: a page's content with regions is the first level.
// Reading, checking and drawing recurse once per level, so the limit bounds their stack.
inline constexpr int MaxRegionDepth = 8;

// The line between the two parts of a content with regions, as read.
struct Divider {
  std::optional<double> At; // the fraction of the width (vert) or height (hor) before the split
  double Width = 0;         // drawn when above 0
  std::string Color;
};

// A content's "regions", as read: its content box split in two, each part a content of its
// own. A part's key that was not given is null.
struct Regions {
  std::string Orient; // "vert": left and right; "hor": top and bottom
  std::optional<pagrino::Divider> Divider;
  std::unique_ptr<Content> Left, Right, Top, Bottom;
};

} // namespace pagrino
