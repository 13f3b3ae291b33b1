#include "composer/resolve/checkImages.h"

#include "composer/messages.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

namespace pagrino {

void CheckedImage::completeFrom(const CheckedImage& other) {
  if (Src.empty()) {
    Src = other.Src;
  }
  if (!anchored && x == 0 && y == 0) {
    x = other.x;
    y = other.y;
    anchor = other.anchor;
    anchored = other.anchored;
  }
  if (Dx == 0) {
    Dx = other.Dx;
  }
  if (Dy == 0) {
    Dy = other.Dy;
  }
  // The two sides go together: a box that sets one keeps the picture's proportions with it.
  if (Width == 0 && Height == 0) {
    Width = other.Width;
    Height = other.Height;
  }
  if (!Margin) {
    Margin = other.Margin;
  }
  if (Rotation == 0) {
    Rotation = other.Rotation;
  }
}

Result<CheckedImage> CheckImage(const ImageBox& im) {
  if (im.Name == "$") {
    return msg::InvalidImageReference();
  }
  CheckedImage out;
  out.Src = im.Src;
  out.x = im.Position.size() > 0 ? im.Position[0] : 0;
  out.y = im.Position.size() > 1 ? im.Position[1] : 0;
  out.Dx = im.Dx;
  out.Dy = im.Dy;
  out.Width = im.Width;
  out.Height = im.Height;
  out.Rotation = im.Rotation;
  out.Hide = im.Hide;
  out.Name = im.Name;
  if (im.Width < 0 || im.Height < 0) {
    return msg::NegativeImageSize();
  }
  if (!im.Anchor.empty()) {
    if (out.x != 0 || out.y != 0) {
      return msg::PosAndAnchor();
    }
    Result<Anchor> a = ParseAnchor(im.Anchor);
    if (!a.ok()) {
      return a.error();
    }
    out.anchor = *a;
    out.anchored = true;
  }
  if (im.Margin) {
    Result<CheckedMargin> m = CheckMargin(*im.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.Margin = *m;
  }
  return out;
}

Result<CheckedBand> CheckBand(const Band& b, std::string_view band, const ColorTable* colors,
                              const FontCatalogue* fonts) {
  CheckedBand out;
  out.Value = b.Value;
  if (b.Height < 0 || b.Dy < 0) {
    return msg::NegativeBand(band);
  }
  out.Height = b.Height;
  out.Dy = b.Dy;
  if (!b.Align.empty()) {
    Result<HAlignment> h = ParseHorAlignment(b.Align);
    if (!h.ok() || *h == HAlignment::AlignJustify) {
      return msg::BandAlignment(band, b.Align);
    }
    out.align = *h;
  }
  if (b.Font) {
    Result<CheckedFont> f = checkFont(*b.Font, colors, fonts);
    if (!f.ok()) {
      return f.error();
    }
    out.Font = std::move(*f);
  } else if (!b.Value.empty()) {
    return msg::BandWithoutFont(band);
  }
  if (!b.BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(b.BgCol, colors);
    if (!c.ok()) {
      return c.error();
    }
    out.bgCol = *c;
  }
  return out;
}

} // namespace pagrino
