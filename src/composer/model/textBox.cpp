/*
 * Takes a text box from its raw attributes to drawn text. validate() parses them into derived,
 * completeFrom() fills gaps from a box of the same name further out, and render() then resolves
 * "$" references to fonts and margins, builds a text descriptor and writes it into the page
 * buffer. References wait until render() because the named fonts and margins are looked up through
 * the content, after inheritance has completed them. The document's font map is shared by all
 * pages, while each page has its own.
 */
#include "composer/model/textBox.h"

#include "composer/fonts/standardFonts.h"
#include "composer/layout/placeholders.h"
#include "composer/messages.h"
#include "composer/model/content.h"
#include "composer/model/description.h"
#include "composer/model/guide.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

#include <functional>

namespace pagrino {

Error TextBox::validate() {
  Derived& d = derived;
  d.x = Position.size() > 0 ? Position[0] : 0;
  d.y = Position.size() > 1 ? Position[1] : 0;
  if (Name == "$") {
    return msg::InvalidTextReference();
  }
  if (!Anchor.empty()) {
    // An explicit position of 0, 0 can't be told from a missing one, so it passes together with an
    // anchor.
    if (d.x != 0 || d.y != 0) {
      return msg::PosAndAnchor();
    }
    Result<pagrino::Anchor> a = ParseAnchor(Anchor);
    if (!a.ok()) {
      return a.error();
    }
    d.anchor = *a;
    d.anchored = true;
  }
  if (Font) {
    Font->description = description;
    if (Error e = Font->validate()) {
      return e;
    }
  } else if (!isReference()) {
    // Only a reference may lack a font here, since it can still receive one in completeFrom();
    // calcFont() tests again at drawing time.
    return msg::TextBoxWithoutFont();
  }
  if (Margin) {
    if (Error e = Margin->validate()) {
      return e;
    }
  }
  if (!BackgroundColor.empty()) {
    Result<SimpleColor> c = ParseColor(
        BackgroundColor, description != nullptr ? &description->derived.colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    d.bgCol = *c;
  }
  if (!Alignment.empty()) {
    Result<HAlignment> h = ParseHorAlignment(Alignment);
    if (!h.ok()) {
      return h.error();
    }
    d.horAlign = *h;
  }
  return {};
}

void TextBox::completeFrom(const TextBox& other) {
  Derived& d = derived;
  // Position and anchor are taken as one unit. Copying only x and y could leave this box with a
  // position from one level and an anchor from another.
  if (!d.anchored && d.x == 0 && d.y == 0) {
    d.x = other.derived.x;
    d.y = other.derived.y;
    d.anchor = other.derived.anchor;
    d.anchored = other.derived.anchored;
  }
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
  if (!Font) {
    Font = other.Font;
  }
  // AlignLeft doubles as the unset value, so a box that asks for left still takes another
  // alignment from the outer box.
  if (d.horAlign == HAlignment::AlignLeft) {
    d.horAlign = other.derived.horAlign;
  }
  if (!d.bgCol) {
    d.bgCol = other.derived.bgCol;
  }
}

Error TextBox::calcFont() {
  if (!Font) {
    return msg::TextBoxWithoutFont();
  }
  if (Font->isReference()) {
    const std::string_view name = std::string_view(Font->Name).substr(1);
    const FontDescription* named = content != nullptr ? content->namedFont(name) : nullptr;
    if (named == nullptr) {
      return msg::UnknownFontName(name);
    }
    // The name has to be replaced by hand, because completeFrom() fills only empty fields and "$x"
    // is not empty. Size, colour, language and script given on this box win over the named font's.
    Font->Name = named->Name;
    Font->completeFrom(*named);
  }
  if (!Font->derived.col) {
    Font->derived.col = Black;
  }
  return {};
}

Result<pagrino::Margin::Sides> TextBox::calcMargin() {
  // No margin is no error: the text then gets the whole content box.
  if (!Margin) {
    return pagrino::Margin::Sides{};
  }
  if (Margin->isReference()) {
    const std::string_view name = std::string_view(Margin->Name).substr(1);
    const pagrino::Margin* named = content != nullptr ? content->namedMargin(name) : nullptr;
    if (named == nullptr) {
      return msg::UnknownNamedMargin(name);
    }
    Margin->mergeIn(*named);
  }
  return Margin->sides();
}

// Needs calcFont() to have succeeded, as Font is dereferenced without a test. Adds the font to the
// page's and, if new, the document's font map as a side effect.
Result<TextDescriptor> TextBox::prepareTextDescriptor(DrawnPage& p, int pageNr, FontMap& docFm) {
  const Description& doc = *description;
  TextDescriptor td;
  // The box's number in its content's list, counted from 1, names it in failures.
  size_t boxNr = 0;
  if (content != nullptr && !content->TextBoxes.empty()) {
    const TextBox* first = content->TextBoxes.data();
    // std::less orders pointers even when they belong to different arrays, where a plain < would
    // not be reliable. A box that lies outside the list keeps number 0.
    const std::less<const TextBox*> before;
    if (!before(this, first) && before(this, first + content->TextBoxes.size())) {
      boxNr = static_cast<size_t>(this - first) + 1;
    }
  }
  td.Place = msg::TextBoxPlace(pageNr, boxNr, Name);
  const int pageCount = static_cast<int>(doc.derived.pages.size());
  Result<std::string> text =
      ExpandPlaceholders(Value, doc.TimestampFormat, doc.context->now, pageNr, pageCount);
  if (!text.ok()) {
    return msg::InTextBox(td.Place, text.error());
  }
  td.Text = std::move(*text);

  const FontDescription& f = *Font;
  if (f.Name.empty()) {
    return msg::TextBoxWithoutFont();
  }
  // An installed font must be opened before IdForFontName() runs: that call copies the document's
  // entry into the page's, and the opened font has to be in it by then.
  if (!IsCoreFont(f.Name)) {
    if (Error e = CheckFontName(f.Name)) {
      return e;
    }
    if (Error e = OpenUserFont(f.Name, f.Lang, docFm, doc.context->warnings)) {
      return e;
    }
  }
  td.FontKey = IdForFontName(f.Name, f.Lang, p.Fm, docFm);
  td.UserFont = p.Fm[f.Name].User.get();
  td.Lang = f.Lang;

  // Offsets are given as seen from the origin corner, while the descriptor counts right and up.
  // With the origin at the upper left, Dx = 10 and Dy = 5 become 10 and -5.
  switch (doc.derived.origin) {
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

  td.HAlign = derived.horAlign;
  td.FontName = f.Name;
  td.FontSize = f.Size;
  td.Rotation = Rotation;
  td.RTL = RTL;
  td.StrokeCol = f.derived.col.value_or(Black);
  td.FillCol = td.StrokeCol;

  td.BackgroundCol = derived.bgCol;
  // The box's own background wins; the content's is only the fallback.
  if (!td.BackgroundCol && content != nullptr) {
    td.BackgroundCol = content->derived.bgCol;
  }
  return td;
}

Error TextBox::render(DrawnPage& p, int pageNr, FontMap& docFm) {
  // Comes first because the descriptor below is built from the resolved font.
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
  // The margin shrinks the area on all four sides: a box from 0 to 400 with Left 20 and Right 30
  // leaves 20 to 370.
  Rectangle area = content->box();
  area.LL.X += m->Left;
  area.LL.Y += m->Bottom;
  area.UR.X -= m->Right;
  area.UR.Y -= m->Top;

  if (description->Debug) {
    td->ShowPosition = true;
    td->HairCross = true;
    td->ShowLineBB = true;
  }

  std::vector<char32_t> missing;
  // The descriptor only points at this local list, so the list must outlive the writing calls
  // below.
  td->MissingChars = &missing;
  Result<Rectangle> r = [&] {
    if (derived.anchored) {
      return WriteMultiLineAnchored(p.Buf, area, derived.anchor, *td);
    }
    // The position stays relative to the area, hence false for absolute; the area itself is passed
    // on to WriteColumn().
    const Point pos =
        NormalizeCoord(derived.x, derived.y, area, description->derived.origin, false);
    td->X = pos.X;
    td->Y = pos.Y;
    return WriteColumn(p.Buf, area, Width, *td);
  }();
  if (!r.ok()) {
    return r.error();
  }
  // Once per text box: the characters that did not come out as written.
  if (!missing.empty() && description->context != nullptr &&
      description->context->warnings != nullptr) {
    description->context->warnings->push_back(msg::CannotShow(pageNr, td->FontName, missing));
  }
  return {};
}

} // namespace pagrino
