#pragma once

#include "composer/model/frame.h"
#include "composer/model/margin.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// A rectangle, as read: an entry of a content's "box" or of a "boxes" table.
struct Box {
  std::string Name;             // "$" and a named box
  std::vector<double> Position; // "pos": the corner nearest the origin corner
  std::string Anchor;
  double Dx = 0, Dy = 0;
  double Width = 0, Height = 0;
  std::string FillColor; // "fillCol"; no fill when empty
  std::optional<pagrino::Border> Border;
  std::optional<pagrino::Margin> Margin;
  double Rotation = 0; // degrees, about the centre
  bool Hide = false;
};

// A straight rule across a content box, as read: an entry of a content's "bar".
struct Bar {
  std::optional<double> X, Y;  // exactly one: vertical at x, horizontal at y
  std::optional<double> Width; // line width; 1 when not given
  std::string Color;
  std::string Style; // "solid" (when empty), "dashed" or "dotted"
};

} // namespace pagrino
