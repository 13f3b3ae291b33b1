#include "composer/draw/drawImages.h"

#include "base/folders.h"
#include "composer/layout/draw.h"
#include "composer/layout/textLayout.h"
#include "composer/messages.h"

#include <cmath>
#include <numbers>

namespace pagrino {
namespace {

bool isLeft(Anchor a) {
  return a == Anchor::TopLeft || a == Anchor::Left || a == Anchor::BottomLeft;
}
bool isRight(Anchor a) {
  return a == Anchor::TopRight || a == Anchor::Right || a == Anchor::BottomRight;
}
bool isTop(Anchor a) {
  return a == Anchor::TopLeft || a == Anchor::TopCenter || a == Anchor::TopRight;
}
bool isBottom(Anchor a) {
  return a == Anchor::BottomLeft || a == Anchor::BottomCenter || a == Anchor::BottomRight;
}

// "q a b c d e f cm /Im0 Do Q ": the unit square of the picture onto its place, turned by
// the rotation (degrees, counter-clockwise) about the place's centre.
void showImage(std::string& buf, std::string_view resource, const Rectangle& r, double rotation) {
  const double w = r.Width(), h = r.Height();
  double m[6] = {w, 0, 0, h, r.LL.X, r.LL.Y};
  if (rotation != 0) {
    const double rad = rotation * std::numbers::pi / 180;
    const double c = std::cos(rad), s = std::sin(rad);
    const double cx = r.LL.X + w / 2, cy = r.LL.Y + h / 2;
    m[0] = w * c;
    m[1] = w * s;
    m[2] = -h * s;
    m[3] = h * c;
    m[4] = cx - (m[0] + m[2]) / 2;
    m[5] = cy - (m[1] + m[3]) / 2;
  }
  buf += "q ";
  for (double v : m) {
    // Adding 0.0 turns -0.0 into 0.0, so no "-0.00000" is written.
    AppendFixed(buf, v + 0.0, 5);
    buf += ' ';
  }
  buf += "cm /";
  buf += resource;
  buf += " Do Q ";
}

} // namespace

Error DrawPlacedImage(const ResolvedImage& im, RunImages* run, DrawnPage& p) {
  if (run == nullptr || run->doc == nullptr) {
    return msg::NoDocumentForImages();
  }
  Result<ImageResource> res = run->images.use(*run->doc, platform::PathFrom(run->folder, im.Src));
  if (!res.ok()) {
    return res.error();
  }
  // One side given: the other keeps the picture's proportions; neither: its own size.
  double w = im.Width, h = im.Height;
  if (w == 0 && h == 0) {
    w = res->Width;
    h = res->Height;
  } else if (w == 0) {
    w = h * res->Width / res->Height;
  } else if (h == 0) {
    h = w * res->Height / res->Width;
  }
  // The padding and the border enclose the picture; the place is that of the whole.
  const CheckedMargin::Sides& pad = im.Padding;
  const double bw = im.Border ? im.Border->Width : 0;
  const double pictureW = w, pictureH = h;
  w += pad.Left + pad.Right + 2 * bw;
  h += pad.Top + pad.Bottom + 2 * bw;
  const Rectangle& a = im.area;
  double x = 0, y = 0;
  if (im.anchored) {
    x = isLeft(im.anchor) ? a.LL.X : isRight(im.anchor) ? a.UR.X - w : a.LL.X + (a.Width() - w) / 2;
    y = isBottom(im.anchor) ? a.LL.Y
        : isTop(im.anchor)  ? a.UR.Y - h
                            : a.LL.Y + (a.Height() - h) / 2;
  } else {
    // A negative position stands for the centre, as for text boxes.
    x = im.position.X < 0 ? a.LL.X + (a.Width() - w) / 2
                          : a.LL.X + im.position.X - (im.fromRight ? w : 0);
    y = im.position.Y < 0 ? a.LL.Y + (a.Height() - h) / 2
                          : a.LL.Y + im.position.Y - (im.fromTop ? h : 0);
  }
  x += im.Dx;
  y += im.Dy;
  if (!im.Border && pad.Top == 0 && pad.Right == 0 && pad.Bottom == 0 && pad.Left == 0) {
    showImage(p.Buf, res->Name, Rect(x, y, x + w, y + h), im.Rotation);
  } else {
    // Turned as one about the centre of the whole, the border stroked on its middle line so
    // that its outer edge is the place's.
    const Rectangle outer = Rect(x, y, x + w, y + h);
    p.Buf += "q ";
    if (im.Rotation != 0) {
      const double rad = im.Rotation * std::numbers::pi / 180;
      const double c = std::cos(rad), s = std::sin(rad);
      const double cx = x + w / 2, cy = y + h / 2;
      for (double v : {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy}) {
        AppendFixed(p.Buf, v + 0.0, 5);
        p.Buf += ' ';
      }
      p.Buf += "cm ";
    }
    const double px = x + bw + pad.Left, py = y + bw + pad.Bottom;
    showImage(p.Buf, res->Name, Rect(px, py, px + pictureW, py + pictureH), 0);
    if (im.Border) {
      DrawRect(
          p.Buf,
          Rect(outer.LL.X + bw / 2, outer.LL.Y + bw / 2, outer.UR.X - bw / 2, outer.UR.Y - bw / 2),
          im.Border->Color, im.Border->Join, bw);
    }
    p.Buf += "Q ";
  }
  p.Im.insert_or_assign(res->Name, res->IndRef);
  return {};
}

namespace {
Error drawBandText(ResolvedBand& band, int pageNr, DrawnPage& p, FontMap& docFm);
} // namespace

Error DrawBand(ResolvedBand& band, int pageNr, DrawnPage& p, FontMap& docFm) {
  if (band.bgCol) {
    FillRectNoBorder(p.Buf, band.rect, *band.bgCol);
  }
  Error e = drawBandText(band, pageNr, p, docFm);
  // The border over the background and the text, its outer edge on the band's.
  if (!e && band.Border) {
    const double bw = band.Border->Width;
    const Rectangle& r = band.rect;
    DrawRect(p.Buf, Rect(r.LL.X + bw / 2, r.LL.Y + bw / 2, r.UR.X - bw / 2, r.UR.Y - bw / 2),
             band.Border->Color, band.Border->Join, bw);
  }
  return e;
}

namespace {

// The band's text within the band less its border and padding, aligned across it and centred
// from top to bottom; a text that does not fit there fails.
Error drawBandText(ResolvedBand& band, int pageNr, DrawnPage& p, FontMap& docFm) {
  if (band.Text.empty()) {
    return {};
  }
  const ResolvedFont& f = band.Font;
  if (!f.warning.empty()) {
    p.Warnings.push_back(f.warning);
  }
  if (f.User) {
    if (Error e = OpenUserFont(f.Name, f.Lang, f.User, docFm)) {
      return e;
    }
  }
  TextDescriptor td;
  td.Place = "page " + std::to_string(pageNr) + ", " + band.Name;
  td.Text = std::move(band.Text);
  td.FontKey = IdForFontName(f.Name, f.Lang, p.Fm, docFm);
  td.UserFont = p.Fm[f.Name].User.get();
  td.Lang = f.Lang;
  td.HAlign = band.align;
  td.FontName = f.Name;
  td.FontSize = f.Size;
  td.StrokeCol = f.Color;
  td.FillCol = f.Color;
  std::vector<char32_t> missing;
  td.MissingChars = &missing;
  const Anchor anchor = band.align == HAlignment::AlignCenter  ? Anchor::Center
                        : band.align == HAlignment::AlignRight ? Anchor::Right
                                                               : Anchor::Left;
  const double bw = band.Border ? band.Border->Width : 0;
  const CheckedMargin::Sides& pad = band.Padding;
  const Rectangle& b = band.rect;
  const Rectangle area = Rect(b.LL.X + bw + pad.Left, b.LL.Y + bw + pad.Bottom,
                              b.UR.X - bw - pad.Right, b.UR.Y - bw - pad.Top);
  Result<Rectangle> r = WriteMultiLineAnchored(p.Buf, area, anchor, std::move(td));
  if (!r.ok()) {
    return r.error();
  }
  // A hundredth of a point is below what the page shows.
  constexpr double kSlack = 0.01;
  if (r->Width() > area.Width() + kSlack || r->Height() > area.Height() + kSlack) {
    return msg::BandTextDoesNotFit(band.Name, pageNr, r->Width(), r->Height(), area.Width(),
                                   area.Height());
  }
  if (!missing.empty()) {
    p.Warnings.push_back(msg::CannotShow(pageNr, f.Name, missing));
  }
  return {};
}

} // namespace

} // namespace pagrino
