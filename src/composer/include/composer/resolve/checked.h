#pragma once

#include "base/error.h"
#include "composer/model/description.h"
#include "composer/model/guide.h"
#include "composer/model/heldRecord.h"
#include "composer/model/margin.h"
#include "composer/model/namedTable.h"
#include "composer/resolve/checkedFields.h"
#include "composer/resolve/checkedFont.h"
#include "composer/resolve/checkedRegions.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/resolve/checkedTable.h"
#include "composer/resolve/placement.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "composer/values/simpleColor.h"
#include "fonts/catalogue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The first half of the resolve step: every check of the description, in the order its
// messages are promised, giving the records' values (colours parsed, names looked up, page
// boxes applied). The read records are not changed and nothing links back to them.
namespace pagrino {

struct CheckedTextBox : CheckedPlacement {
  std::string Value;
  bool Hide = false;
  std::optional<CheckedFont> Font;
  std::string Name; // "$" and a named text box
  double Width = 0;
  HeldRecord<CheckedMargin> Margin;
  HeldRecord<CheckedBorder> Border;
  HeldRecord<CheckedMargin> Padding;
  bool RTL = false;
  HAlignment horAlign = HAlignment::AlignLeft;
  // Whether "align" was given (here or by the named box): a right-to-left text without one
  // starts at the right.
  bool alignGiven = false;
  std::optional<SimpleColor> bgCol;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset attributes of a named text box.
  void completeFrom(const CheckedTextBox& other);
};

struct CheckedImage : CheckedPlacement {
  std::string Src;
  double Width = 0, Height = 0;
  HeldRecord<CheckedMargin> Margin;
  HeldRecord<CheckedBorder> Border;
  HeldRecord<CheckedMargin> Padding;
  bool Hide = false;
  std::string Name; // "$" and a named image

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset attributes of a named image.
  void completeFrom(const CheckedImage& other);
};

// A header or footer band as checked; its font is looked up when the pages are resolved.
struct CheckedBand {
  std::string Value;
  std::optional<CheckedFont> Font;
  HAlignment align = HAlignment::AlignLeft;
  double Height = 0;
  double Dy = 0;
  std::optional<SimpleColor> bgCol;
  std::optional<CheckedBorder> Border;
  std::optional<CheckedMargin> Padding;
};

// The named resources and the background of one level (document, page or content). The
// level's "margin", "border" and "padding" are the entries of those names in its tables.
struct CheckedLevel {
  NamedTable<CheckedFont> fonts;
  NamedTable<CheckedMargin> margins;
  NamedTable<CheckedBorder> borders;
  NamedTable<CheckedMargin> paddings;
  NamedTable<CheckedTextBox> texts;
  NamedTable<CheckedImage> images;
  NamedTable<CheckedBox> boxes;
  NamedTable<CheckedFieldGroup> fieldGroups; // "fieldgroups"
  NamedTable<CheckedTable> tables;
  std::optional<SimpleColor> bgCol;
};

struct CheckedContent : CheckedLevel {
  std::vector<CheckedTextBox> textBoxes;
  std::vector<Guide> guides;
  std::vector<CheckedImage> imageBoxes; // "image"
  std::vector<CheckedBar> bars;
  std::vector<CheckedBox> shapes; // "box"
  std::optional<CheckedRegions> regions;
  std::vector<CheckedFieldGroup> groupList; // "fieldgroup"
  std::vector<CheckedField> fields;         // the kinds in the order of FieldLists
  std::vector<CheckedTable> tableList;      // "table"
};

// Named files of image sources, by lower-cased name.
using FileTable = std::map<std::string, std::string, std::less<>>;

struct CheckedPage : CheckedLevel {
  int number = 0;
  FileTable files;
  Rectangle mediaBox;
  Rectangle cropBox;
  CheckedContent content;
};

struct CheckedDescription : CheckedLevel {
  Rectangle mediaBox;
  Rectangle cropBox;
  Corner origin = Corner::LowerLeft;
  bool debug = false;
  bool contentBox = false;
  bool guides = false;
  ColorTable colors; // by lower-cased name
  std::string timestampFormat;
  std::string dateFormat; // the layout of date fields; empty when none is given
  // The pages the description lists, in page-number order; the numbers between them and
  // up to pageCount are blank pages.
  std::vector<CheckedPage> pages;
  int pageCount = 0;
  std::optional<CheckedBand> header;
  std::optional<CheckedBand> footer;
  FileTable files, dirs;
};

// A name that is not a reference must be a standard font or an installed user font of fonts
// (none when null).
[[nodiscard]] Error CheckFontName(const std::string& name, const FontCatalogue* fonts);
// A size from 1 to MaxPageSide points.
[[nodiscard]] Error CheckFontSize(int size);

// A font record, as every level and element checks it.
[[nodiscard]] Result<CheckedFont> checkFont(const FontDescription& f, const ColorTable* colors,
                                            const FontCatalogue* fonts);

// Every check, in order. timestampFormat is the layout of %t and dateFormat that of date fields
// when the description names none; fonts are the installed fonts (none when null). The records
// are taken by value: their texts move into the checked ones.
[[nodiscard]] Result<CheckedDescription> Check(Description d, const std::string& timestampFormat,
                                               const FontCatalogue* fonts,
                                               const std::string& dateFormat = "%Y-%m-%d");

} // namespace pagrino
