/*
 * Checks borders, paddings, boxes and bars and turns their words and color strings into typed
 * values, stopping at the first error. CheckBorder and CheckPadding also serve the other element
 * kinds, so a change to their rules reaches tables, images and fields. The mergeIn and
 * completeFrom methods fill the gaps of a checked record from another one.
 */
#include "composer/messages.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

namespace pagrino {
// Zero width, no color and Miter count as not given. An own width of 2 without a color keeps the 2
// and takes the other's color. Name is not merged.
void CheckedBorder::mergeIn(const CheckedBorder& other) {
  if (Width == 0) {
    Width = other.Width;
  }
  if (!col) {
    col = other.col;
  }
  if (style == LineJoinStyle::Miter) {
    style = other.style;
  }
}

// Each side is filled by itself, unlike for an image: an own 100 by 0 against 200 by 50 becomes
// 100 by 50.
void CheckedBox::completeFrom(const CheckedBox& other) {
  completePlacement(other);
  if (Width == 0) {
    Width = other.Width;
  }
  if (Height == 0) {
    Height = other.Height;
  }
  if (!fill) {
    fill = other.fill;
  }
  if (!Border) {
    Border = other.Border;
  }
  if (!Margin) {
    Margin = other.Margin;
  }
}

// The lone "$" is caught here so that the message speaks of a padding; the remaining rules are
// those of a margin.
Result<CheckedMargin> CheckPadding(const Padding& p) {
  if (p.Name == "$") {
    return msg::InvalidPaddingReference();
  }
  return CheckMargin(p);
}

Result<CheckedBorder> CheckBorder(const Border& b, const ColorTable* colors) {
  if (b.Name == "$") {
    return msg::InvalidBorderReference();
  }
  if (b.Width < 0) {
    return msg::NegativeBorderWidth(b.Width);
  }
  CheckedBorder out;
  out.Name = b.Name;
  out.Width = b.Width;
  if (Error e = ParseOptionalColor(b.Color, colors, out.col)) {
    return e;
  }
  // An empty style and "miter" both leave the default, which mergeIn reads as not given.
  const std::string style = LowerASCII(b.Style);
  if (style == "round") {
    out.style = LineJoinStyle::Round;
  } else if (style == "bevel") {
    out.style = LineJoinStyle::Bevel;
  } else if (!style.empty() && style != "miter") {
    return msg::UnknownBorderStyle(b.Style);
  }
  return out;
}

Result<CheckedBox> CheckBox(const Box& b, const ColorTable* colors) {
  CheckedBox out;
  out.Name = b.Name;
  if (b.Name == "$") {
    return msg::InvalidBoxReference();
  }
  Result<CheckedPlacement> at = CheckPlacement(b.Position, b.Anchor, b.Dx, b.Dy, b.Rotation);
  if (!at.ok()) {
    return at.error();
  }
  // Copies the placement part only, so the Name set above is kept.
  static_cast<CheckedPlacement&>(out) = *at;
  if (b.Width < 0) {
    return msg::NegativeBoxSize("width", b.Width);
  }
  if (b.Height < 0) {
    return msg::NegativeBoxSize("height", b.Height);
  }
  out.Width = b.Width;
  out.Height = b.Height;
  out.Hide = b.Hide;
  if (Error e = ParseOptionalColor(b.FillColor, colors, out.fill)) {
    return e;
  }
  if (b.Border) {
    Result<CheckedBorder> r = CheckBorder(*b.Border, colors);
    if (!r.ok()) {
      return r.error();
    }
    out.Border = *r;
  }
  if (b.Margin) {
    Result<CheckedMargin> m = CheckMargin(*b.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.Margin = *m;
  }
  return out;
}

Result<CheckedBar> CheckBar(const Bar& b, const ColorTable* colors) {
  // Exactly one of X and Y must be given: the two flags are equal when both or neither are.
  if (b.X.has_value() == b.Y.has_value()) {
    return msg::BarPosition();
  }
  CheckedBar out;
  // X makes the bar vertical at that x, Y makes it horizontal. Presence decides, not the value, so
  // an X of 0 is a valid position.
  out.vertical = b.X.has_value();
  out.at = out.vertical ? *b.X : *b.Y;
  if (b.Width) {
    if (*b.Width < 0) {
      return msg::NegativeBarWidth(*b.Width);
    }
    out.width = *b.Width;
  }
  if (!b.Color.empty()) {
    Result<SimpleColor> c = ParseColor(b.Color, colors);
    if (!c.ok()) {
      return c.error();
    }
    out.col = *c;
  }
  const std::string style = LowerASCII(b.Style);
  if (style == "dashed") {
    out.style = BarStyle::Dashed;
  } else if (style == "dotted") {
    out.style = BarStyle::Dotted;
  } else if (!style.empty() && style != "solid") {
    return msg::UnknownBarStyle(b.Style);
  }
  return out;
}

} // namespace pagrino
