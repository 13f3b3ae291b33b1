/*
 * Checks a text box, fills its gaps from a named one and writes its text into the page's content
 * stream. validate parses the texts into values, and completeFrom copies those values, so both
 * boxes must have been validated by then. render settles the font, builds the text descriptor,
 * takes the margin off the content box and writes the text at an anchor or a position. It needs
 * the links to the document and the content, and the document's XRefTable.
 */
#include "composer/primitives/textBox.h"

#include "composer/color/parseColor.h"
#include "composer/font/font.h"
#include "composer/primitives/content.h"
#include "composer/primitives/guide.h"
#include "composer/primitives/pdf.h"
#include "composer/types/names.h"
#include "output/settings/userFonts.h"

namespace pagrino {

Error TextBox::validate() {
  // Missing coordinates count as 0.
  x = Position.size() > 0 ? Position[0] : 0;
  y = Position.size() > 1 ? Position[1] : 0;
  if (Name == "$") {
    return Error::msg("pagrino: invalid text reference $");
  }
  if (!Anchor.empty()) {
    // A position of 0, 0 counts as not given, so it may stand beside an anchor.
    if (x != 0 || y != 0) {
      return Error::msg("pagrino: Please supply \"pos\" or \"anchor\"");
    }
    Result<pagrino::Anchor> a = ParseAnchor(Anchor);
    if (!a.ok()) {
      return a.error();
    }
    anchor = *a;
    anchored = true;
  }
  if (Font) {
    Font->pdf = pdf;
    if (Error e = Font->validate()) {
      return e;
    }
  } else if (!isReference()) {
    // Only a reference may lack a font, since the named box can still supply it.
    return Error::msg("pagrino: textbox missing font definition");
  }
  if (Margin) {
    if (Error e = Margin->validate()) {
      return e;
    }
  }
  if (!BackgroundColor.empty()) {
    Result<SimpleColor> c = ParseColor(BackgroundColor, pdf != nullptr ? &pdf->colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    bgCol = *c;
  }
  if (!Alignment.empty()) {
    Result<HAlignment> h = ParseHorAlignment(Alignment);
    if (!h.ok()) {
      return h.error();
    }
    horAlign = *h;
  }
  return {};
}

void TextBox::completeFrom(const TextBox& other) {
  // Position and anchor are taken over together, and only if this box has neither; mixing them
  // would pair one box's anchor with the other's coordinates.
  if (!anchored && x == 0 && y == 0) {
    x = other.x;
    y = other.y;
    anchor = other.anchor;
    anchored = other.anchored;
  }
  // For the numbers here 0 means unset, so a written 0 is also replaced by the other box's value.
  if (Dx == 0) {
    Dx = other.Dx;
  }
  if (Dy == 0) {
    Dy = other.Dy;
  }
  if (Width == 0) {
    Width = other.Width;
  }
  if (Rotation == 0) {
    Rotation = other.Rotation;
  }
  if (Value.empty()) {
    Value = other.Value;
  }
  // A copy rather than a shared record: resolving this box's font or margin must not change
  // the named box, which other pages may complete from with their own named fonts.
  if (!Margin) {
    Margin = other.Margin;
  }
  // The font is taken whole or not at all; a box with its own font gets no single values from the
  // other's.
  if (!Font) {
    Font = other.Font;
  }
  // Left is also the value of a box that set no alignment, so it gives way to the other box's.
  if (horAlign == HAlignment::AlignLeft) {
    horAlign = other.horAlign;
  }
  if (!bgCol) {
    bgCol = other.bgCol;
  }
}

Error TextBox::calcFont() {
  if (!Font) {
    return Error::msg("pagrino: textbox missing font definition");
  }
  if (Font->isReference()) {
    const std::string_view name = std::string_view(Font->Name).substr(1);
    // The search starts at the box's content, so "$body" finds the nearest font "body" going
    // outward.
    const FormFont* named = content != nullptr ? content->namedFont(name) : nullptr;
    if (named == nullptr) {
      return Error::msg("pagrino: unknown font name " + std::string(name));
    }
    // The name is replaced here because completeFrom would keep the "$" text. The view called name
    // points into the old text and must not be used after this line.
    Font->Name = named->Name;
    Font->completeFrom(*named);
  }
  // Black is set last, once the named font has had its chance to supply a colour.
  if (!Font->col) {
    Font->col = Black;
  }
  return {};
}

Result<pagrino::Margin::Sides> TextBox::calcMargin() {
  if (!Margin) {
    return pagrino::Margin::Sides{};
  }
  if (Margin->isReference()) {
    const std::string_view name = std::string_view(Margin->Name).substr(1);
    const pagrino::Margin* named = content != nullptr ? content->namedMargin(name) : nullptr;
    if (named == nullptr) {
      return Error::msg("pagrino: unknown named margin " + std::string(name));
    }
    Margin->mergeIn(*named);
  }
  return Margin->sides();
}

Result<TextDescriptor> TextBox::prepareTextDescriptor(Page& p, int pageNr, FontMap& docFm) {
  TextDescriptor td;
  // This is the length of the page list, so the highest page number in the description, counting
  // skipped ones.
  const int pageCount = static_cast<int>(pdf->pages.size());
  td.Text = Text(Value, pdf->TimestampFormat, pageNr, pageCount);

  // Relies on calcFont having run: Font is set and a reference has been replaced.
  const FormFont& f = *Font;
  if (f.Name.empty()) {
    return Error::msg("pagrino: textbox missing font definition");
  }
  if (!IsCoreFont(f.Name)) {
    if (userfonts::Has(f.Name)) {
      // Embedding installed fonts is not done yet; refuse rather than write a broken page.
      return Error::msg("pagrino: user font " + f.Name + " cannot be drawn yet");
    }
    if (Error e = CheckFontName(f.Name)) {
      return e;
    }
  }
  // Enters the font in the page's map and the run's map; making the page objects later fails for a
  // font absent from the latter.
  td.FontKey = idForFontName(f.Name, f.Lang, p.Fm, docFm, pageNr);

  // Offsets count inward from the origin corner, while page coordinates grow right and up. For an
  // upper left origin, 10 and 20 become 10 and -20.
  switch (pdf->origin) {
  case Corner::LowerLeft:
    td.Dx = Dx;
    td.Dy = Dy;
    break;
  case Corner::LowerRight:
    td.Dx = -Dx;
    td.Dy = Dy;
    break;
  case Corner::UpperLeft:
    td.Dx = Dx;
    td.Dy = -Dy;
    break;
  case Corner::UpperRight:
    td.Dx = -Dx;
    td.Dy = -Dy;
    break;
  }

  td.HAlign = horAlign;
  td.FontName = f.Name;
  td.FontSize = f.Size;
  td.Rotation = Rotation;
  td.RTL = RTL;
  td.StrokeCol = f.col.value_or(Black);
  td.FillCol = td.StrokeCol;

  std::optional<SimpleColor> bg = bgCol;
  // The box's own background comes before the content's.
  if (!bg && content != nullptr) {
    bg = content->bgCol;
  }
  if (bg) {
    td.ShowTextBB = true;
    td.ShowBackground = true;
    td.BackgroundCol = bg;
  }
  return td;
}

Error TextBox::render(Page& p, int pageNr, FontMap& docFm) {
  if (Error e = calcFont()) {
    return e;
  }
  Result<TextDescriptor> td = prepareTextDescriptor(p, pageNr, docFm);
  if (!td.ok()) {
    return td.error();
  }
  Result<pagrino::Margin::Sides> m = calcMargin();
  if (!m.ok()) {
    return m.error();
  }
  // Box returns a copy, so taking the margin off here leaves the content's stored box unchanged
  // for the next text box. A box from 10 to 585 with 5 left and right leaves 15 to 580.
  Rectangle area = content->Box();
  area.LL.X += m->Left;
  area.LL.Y += m->Bottom;
  area.UR.X -= m->Right;
  area.UR.Y -= m->Top;

  if (pdf->Debug) {
    td->ShowPosition = true;
    td->HairCross = true;
    td->ShowLineBB = true;
  }

  // An anchored box is placed by its anchor within the area; x, y and Width play no part.
  if (anchored) {
    Result<Rectangle> r = WriteMultiLineAnchored(*pdf->XRefTable, p.Buf, area, anchor, *td);
    return r.ok() ? Error{} : r.error();
  }
  // The position is given relative to the document's origin corner and is converted within the
  // area left by the margin.
  const Point pos = NormalizeCoord(x, y, area, pdf->origin, false);
  td->X = pos.X;
  td->Y = pos.Y;
  Result<Rectangle> r = WriteColumn(*pdf->XRefTable, p.Buf, area, nullptr, Width, *td);
  return r.ok() ? Error{} : r.error();
}

} // namespace pagrino
