/*
 * Checks images and bands and builds their checked records, returning the first error instead of a
 * partial record. CheckImage and CheckBand share checkBorderAndPadding, so both treat a border and
 * a padding alike. CheckedImage::completeFrom later fills what an image left unset from another
 * image.
 */
#include "composer/resolve/checkImages.h"

#include "composer/messages.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

namespace pagrino {

// Name and Hide stay the image's own. Margin, border and padding are each taken whole when unset,
// not merged part by part.
void CheckedImage::completeFrom(const CheckedImage& other) {
  if (Src.empty()) {
    Src = other.Src;
  }
  completePlacement(other);
  // The two sides go together: a box that sets one keeps the picture's proportions with it.
  if (Width == 0 && Height == 0) {
    // Example: an own size of 100 by 0 against 200 by 50 stays 100 by 0, and an own 0 by 0 becomes
    // 200 by 50.
    Width = other.Width;
    Height = other.Height;
  }
  if (!Margin) {
    Margin = other.Margin;
  }
  if (!Border) {
    Border = other.Border;
  }
  if (!Padding) {
    Padding = other.Padding;
  }
}

namespace {

// An element's border and padding, as every kind that has them checks them (each an optional
// record, held or in place).
template <class OptionalBorder, class OptionalPadding, class CheckedBorderOut,
          class CheckedPaddingOut>
Error checkBorderAndPadding(const OptionalBorder& b, const OptionalPadding& p,
                            const ColorTable* colors, CheckedBorderOut& border,
                            CheckedPaddingOut& padding) {
  // An absent record leaves its output untouched. If the padding fails, the border is already
  // written, which does no harm as both callers drop their record on an error.
  if (b) {
    Result<CheckedBorder> r = CheckBorder(*b, colors);
    if (!r.ok()) {
      return r.error();
    }
    border = *r;
  }
  if (p) {
    Result<CheckedMargin> r = CheckPadding(*p);
    if (!r.ok()) {
      return r.error();
    }
    padding = *r;
  }
  return {};
}

} // namespace

Result<CheckedImage> CheckImage(const ImageBox& im, const ColorTable* colors) {
  if (im.Name == "$") {
    return msg::InvalidImageReference();
  }
  CheckedImage out;
  out.Src = im.Src;
  out.Width = im.Width;
  out.Height = im.Height;
  out.Hide = im.Hide;
  out.Name = im.Name;
  // One message covers both sides; a side of 0 passes and counts as not given in completeFrom.
  if (im.Width < 0 || im.Height < 0) {
    return msg::NegativeImageSize();
  }
  Result<CheckedPlacement> at = CheckPlacement(im.Position, im.Anchor, im.Dx, im.Dy, im.Rotation);
  if (!at.ok()) {
    return at.error();
  }
  // Sets only the placement part and keeps the fields filled above.
  static_cast<CheckedPlacement&>(out) = *at;
  if (im.Margin) {
    Result<CheckedMargin> m = CheckMargin(*im.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.Margin = *m;
  }
  if (Error e = checkBorderAndPadding(im.Border, im.Padding, colors, out.Border, out.Padding)) {
    return e;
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
    // The alignment is read only after a successful parse. Justified text is refused for a band,
    // with the same message as an unknown alignment.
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
    // A font is needed only for text: a band with just a background or a border passes without
    // one.
    return msg::BandWithoutFont(band);
  }
  if (!b.BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(b.BgCol, colors);
    if (!c.ok()) {
      return c.error();
    }
    out.bgCol = *c;
  }
  if (Error e = checkBorderAndPadding(b.Border, b.Padding, colors, out.Border, out.Padding)) {
    return e;
  }
  return out;
}

} // namespace pagrino
