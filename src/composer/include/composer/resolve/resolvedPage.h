#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "composer/forms/formFields.h"
#include "composer/resolve/checked.h"
#include "composer/resolve/resolvedFont.h"
#include "composer/resolve/resolvedShapes.h"
#include "composer/resolve/resolvedTable.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"
#include "fonts/catalogue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The second half of the resolve step: one page with inheritance and every reference applied,
// as values that the drawing takes as they are.
namespace pagrino {

struct ResolvedTextBox {
  std::string Place; // for failures: "page 1, text box 2"
  std::string Text;  // placeholders expanded
  ResolvedFont Font;
  Rectangle area; // the content box less the box's own margin
  bool anchored = false;
  pagrino::Anchor anchor = pagrino::Anchor::TopLeft;
  Point position; // of an unanchored box, relative to the area's lower-left corner
  double Width = 0;
  double Dx = 0, Dy = 0; // turned by the origin: positive is right and up
  HAlignment HAlign = HAlignment::AlignLeft;
  // Of an unanchored box: which edge of the block the position gives (its lower edge unless
  // told otherwise: a field's label may give its middle or its top).
  VAlignment VAlign = VAlignment::AlignBottom;
  double Rotation = 0;
  bool RTL = false;
  std::optional<SimpleColor> BackgroundCol; // fills the block box and its padding
  std::optional<ResolvedBorder> Border;     // around the padding
  CheckedMargin::Sides Padding;
  bool drawingAids = false; // the document's "debug"
};

struct ResolvedImage {
  std::string Src; // as written: the drawing finds it from the description's folder
  Rectangle area;  // the content box less the image's own margin
  bool anchored = false;
  pagrino::Anchor anchor = pagrino::Anchor::TopLeft;
  // Of an unanchored image: the corner nearest the origin corner, relative to the area's
  // lower-left corner.
  Point position;
  bool fromRight = false, fromTop = false; // which corner position gives
  double Width = 0, Height = 0; // as given: 0 takes the picture's proportions or its size
  double Dx = 0, Dy = 0;        // turned by the origin: positive is right and up
  double Rotation = 0;
  // Around the picture: its padding, then its border; the place is the picture's with both.
  std::optional<ResolvedBorder> Border;
  CheckedMargin::Sides Padding;
};

// A field group's frame: its background, then its border stroked inside the rectangle.
struct ResolvedFieldFrame {
  Rectangle rect;
  std::optional<SimpleColor> bgCol;
  std::optional<ResolvedBorder> border;
};

// The form fields of a content: the frames and texts drawn on the page, and the fields that
// become the widgets, their page set when the page objects are made.
struct ResolvedForm {
  std::vector<ResolvedFieldFrame> frames; // in list order
  std::vector<ResolvedTextBox> labels;    // group titles, field labels and button captions
  std::vector<FormField> fields;          // in reading order: the form's and the tab order
};

// A header or footer band of one page.
struct ResolvedBand {
  std::string Name; // "header" or "footer", for failures
  std::string Text; // placeholders expanded
  ResolvedFont Font;
  Rectangle rect; // across the crop box
  HAlignment align = HAlignment::AlignLeft;
  std::optional<SimpleColor> bgCol;
  std::optional<ResolvedBorder> Border; // along the band's edge
  CheckedMargin::Sides Padding;         // the text lies in the band less border and padding
};

// What one content shows: a page's, or a part of a content's regions.
struct ResolvedContent {
  Rectangle area;       // the content area
  Rectangle borderRect; // the content area less the margin and half the border
  Rectangle box;        // the content area less margin, border and padding
  std::optional<SimpleColor> contentBackground; // over the border rectangle
  std::optional<ResolvedBorder> border;         // stroked along the border rectangle
  std::vector<ResolvedBar> bars;                // in list order
  std::vector<ResolvedBox> shapes;              // the shown simple boxes, in list order
  std::vector<ResolvedTextBox> textBoxes;       // the shown ones, in list order
  std::vector<Point> guides;                    // hair crosses through the content box
  std::vector<ResolvedImage> images;            // the shown ones, in list order
  std::vector<ResolvedTable> tables;            // the shown ones, in list order
  ResolvedForm form;                            // field groups, labels and fields
  // A content with regions: its two parts (left and right, or top and bottom), each split off
  // the content box, and the divider between them when it is drawn.
  std::vector<ResolvedContent> parts;
  std::optional<ResolvedBar> divider;
};

struct ResolvedPage : ResolvedContent {
  int number = 0; // from 1, as the description numbers it: messages name it
  // What %p and %P print: the page's place among the pages of the file and their number, the
  // continuation pages of tables counted. A continuation page has its own, and the number of
  // the page it continues.
  int printedNumber = 0;
  int printedCount = 0;
  Rectangle MediaBox;
  Rectangle CropBox;
  std::optional<SimpleColor> background; // over the crop box
  // False for a number the description does not list: a blank page.
  bool hasContent = false;
  bool outlines = false; // the document's "contentBox": every content's area and box
  std::optional<ResolvedBand> header, footer;
  // The first element that could not be resolved (an unknown reference, a font that cannot
  // be read): the elements before it are drawn first, so that the composition fails with what
  // comes first on the page, as when each element is resolved as it is drawn.
  Error failure;
};

// A position measured from the origin corner of r, in page coordinates when absolute (else
// relative to r's lower-left corner). Negative values (the centre) pass through.
Point NormalizeCoord(double x, double y, const Rectangle& r, Corner origin, bool absolute);

// The description's pages resolved one at a time, in page-number order, so that a page's
// references fail when that page comes, as they would when it is drawn.
class PageResolver {
public:
  // d and fonts must outlive the resolver; now is the moment that %t prints; fonts are the
  // installed fonts (none when null).
  PageResolver(const CheckedDescription& d, const platform::LocalTime& now,
               const FontCatalogue* fonts);

  int pageCount() const { return doc_.pageCount; }
  // Page number nr (from 1 to pageCount()).
  [[nodiscard]] Result<ResolvedPage> page(int nr);

  // The continuation pages that follow each page (after[nr - 1] those after page nr): from
  // here on %p and %P count them.
  void setContinuations(std::vector<int> after);
  // What %p prints on page nr, and what %P prints.
  int printedNumber(int nr) const;
  int printedCount() const { return printedCount_; }
  // The tables that page nr shows, for counting the pages they take before any page is drawn:
  // the page's frame and its tables resolved, nothing else. An installed font read here gives
  // its warning (if any) with the page that draws it.
  [[nodiscard]] Result<std::vector<ResolvedTable>> tables(int nr);
  // The k-th continuation page (from 1) of a page: the page's boxes, backgrounds, frame and
  // the document's bands, nothing of its content.
  [[nodiscard]] Result<ResolvedPage> continuation(const ResolvedPage& of, int k);

private:
  enum class Mode { Page, Tables };
  [[nodiscard]] Result<ResolvedPage> resolve(int nr, Mode mode);
  [[nodiscard]] Result<FontCatalogue::Loaded> userFont(const std::string& name);
  [[nodiscard]] Result<ResolvedBand> band(const CheckedBand& b, std::string_view name, int printed);

  const CheckedDescription& doc_;
  platform::LocalTime now_;
  // The document's fonts with their references to each other applied.
  NamedTable<CheckedFont> docFonts_;
  const FontCatalogue* fonts_;
  // The installed fonts read so far: each once per composition.
  NamedTable<std::shared_ptr<const PreparedFont>> loaded_;
  // Warnings of fonts read while only tables were resolved, for the first page drawn with them.
  NamedTable<std::string> heldWarnings_;
  bool tablesOnly_ = false;
  // The continuation pages before each page (before_[nr - 1] + nr is what %p prints on page
  // nr); empty while there are none.
  std::vector<int> before_;
  int printedCount_ = 0;
};

} // namespace pagrino
