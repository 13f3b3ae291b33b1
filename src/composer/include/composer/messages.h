#pragma once

#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The composer's messages about a description, in one place. Several keep quirks that callers
// match on: a trailing line feed, "red must be a float value" without the "pagrino: " of its
// two siblings, "%%" printed as one "%".
namespace pagrino::msg {

// Reading.
Error InvalidJSON();
Error JsonWrongType(std::string_view key, std::string_view want, std::string_view got);
Error JsonNotInteger(std::string_view key, std::string_view number);
Error JsonNumberOutOfRange(std::string_view key, std::string_view number);
Error JsonDescriptionNotObject(std::string_view got);

// Values.
Error CannotReadNumber(std::string_view text);
Error NumberOutOfRange(std::string_view text);
Error InvalidBox(std::string_view spec);
Error InvalidMarginPercentage(std::string_view number);
Error InvalidRelativeBoxMargin(double value);
Error UnsupportedPageFormat(std::string_view name);
Error UnknownOrigin(std::string_view name);
Error UnknownAnchor(std::string_view name);
Error UnknownAlignment(std::string_view name);
Error InvalidHexColor(std::string_view text);
Error InvalidColorConstant();
// part: 0 red, 1 green, 2 blue.
Error IntensityNotFloat(int part, std::string_view text);
Error IntensityOutOfRange(int part);
Error IllegalColorString(std::string_view text);

// Checks of the records.
Error PagesMissing();
Error InvalidPageNumber(std::string_view key);
Error PageNumberOverLimit(std::string_view key, int limit);
Error PageNumberTwice(int number, std::string_view key, std::string_view other);
// The page limits come from the caller: the messages stand below every other part of the
// composer.
Error PageBoxOutOfRange(std::string_view which, double width, double height, double minSide,
                        double maxSide);
Error LengthOutOfRange(std::string_view key, std::string_view number, double limit);
Error BorderAndBorders();
Error PageBorderAndBorders();
Error ContentBorderAndBorders();
Error MarginAndMargins();
Error PageMarginAndMargins();
Error ContentMarginAndMargins();
Error PaddingAndPaddings();
Error PagePaddingAndPaddings();
Error ContentPaddingAndPaddings();
Error PageContentMissing();
Error InvalidTextReference();
Error PosAndAnchor();
Error TextBoxWithoutFont();
Error InvalidFontReference();
Error UnsupportedFont(std::string_view name);
Error InvalidFontSize(int size);
Error InvalidMarginReference();
Error IndividualMarginsWithWidth(double width);

// Resolution and drawing.
Error UnknownFontName(std::string_view name);
Error UnknownNamedMargin(std::string_view name);
Error UnknownNamedText(std::string_view name);
Error UserFontNotDrawable(std::string_view name, std::string_view reason);
// A failure of one text box, its place ("page 1, text box 2") put after the "pagrino: ".
Error InTextBox(std::string_view place, const Error& e);
std::string TextBoxPlace(int pageNr, size_t boxNr, std::string_view name);
Error TimestampLayoutTooLong(size_t length, size_t limit);
Error ExpandedTextTooLong(size_t limit);
// A warning, not a failure: characters of a text box that its font cannot show, each named as
// U+XXXX, in order of first use.
std::string CannotShow(int pageNr, std::string_view font, const std::vector<char32_t>& chars);

// Page objects.
Error MissingGlobalFont(std::string_view name);
Error MultipleFontObjects(std::string_view name);
Error CorruptPageTreeRoot();

// Image files; each message names the file.
Error ImageFileProblem(std::string_view file, const Error& platform);
Error ImageNotPngOrJpeg(std::string_view file);
Error ImageOutOfMemory(std::string_view file);
Error ImageTruncated(std::string_view file, std::string_view format);
Error ImageCorrupt(std::string_view file, std::string_view format, std::string_view detail);
Error ImageUnsupported(std::string_view file, std::string_view what);
Error ImageTooManyPixels(std::string_view file, uint64_t width, uint64_t height, uint64_t limit);

// Images placed by a description, and the header and footer bands.
Error InvalidImageReference();
Error ImageWithoutSource();
Error NegativeImageSize();
Error UnknownNamedImage(std::string_view name);
Error NoDocumentForImages();
Error BandWithoutFont(std::string_view band);
Error BandAlignment(std::string_view band, std::string_view align);
Error NegativeBand(std::string_view band);
Error BandsFillPage(int pageNr);
Error UnknownFont(std::string_view name);
Error BandTextDoesNotFit(std::string_view band, int pageNr, double needW, double needH,
                         double width, double height);
// Borders, paddings, simple boxes and bars.
Error InvalidBorderReference();
Error InvalidPaddingReference();
Error InvalidBoxReference();
Error NegativeBorderWidth(double width);
Error UnknownBorderStyle(std::string_view name);
Error NegativeBoxSize(std::string_view key, double value);
Error BarPosition();
Error NegativeBarWidth(double width);
Error UnknownBarStyle(std::string_view name);
Error UnknownNamedBorder(std::string_view name);
Error UnknownNamedPadding(std::string_view name);
Error UnknownNamedBox(std::string_view name);

// Form fields. A field's failures name it: InFormField puts "form field <id>: " after the
// "pagrino: " of the failure.
Error InFormField(std::string_view id, const Error& e);
Error FormFieldWithoutID();
Error FormFieldIDWithPeriod(std::string_view id);
Error DuplicateFormFieldID(std::string_view id);
Error FieldNotStandardFont(std::string_view font);
Error FieldInvalidRectangle();
Error FieldInvalidBorderWidth(double width);
Error FieldNoPage(int number);
Error FieldRadioValueNotButton(std::string_view value);
Error FieldRadioWithoutButtons();
Error FieldButtonLabelEmpty();
Error FieldButtonLabelOff();
Error FieldButtonLabelTwice(std::string_view label);
Error FieldValueNotOption(std::string_view value);
Error FieldSeveralValuesNotMulti();
Error FieldValueOverMaxLen(int maxLen);
Error FieldDateNotMatching(std::string_view value, std::string_view layout);
Error DateFormatNotDeclarable(std::string_view layout, std::string_view reason);
Error CorruptAnnots(int pageNumber);
Error CorruptCatalog();

// Tables. A row is named "row 3" (body rows from 1) or "header row 1".
Error TableWithoutColumns();
Error TableColumnWeight(int col, double weight);
Error TableWidthNotPositive(double width);
Error TableTooWide(double width, double room);
Error TableRowTooManyCells(std::string_view row, size_t cols);
Error TableSpanBelowOne(std::string_view row, size_t cell);
Error TableSpanPastEdge(std::string_view row, size_t cell);
Error TableSpanOverSpan(std::string_view row, size_t cell);
Error TableCellTooNarrow(std::string_view row, size_t cell);
Error TableRowTallerThanPage(std::string_view row, double height, double page);
Error TableRowsTallerThanPage(size_t first, size_t last, double height, double page);
Error TableHeaderTallerThanPage(double height, double page);

// Regions, and the named files and folders of image sources.
Error RegionsTooDeep(int limit);
Error RegionsBeside(std::string_view key);
Error RegionsWithoutOrient();
Error UnknownRegionsOrient(std::string_view orient);
Error RegionPartNotOfOrient(std::string_view orient, std::string_view part);
Error DividerAtOutOfRange(double at);
Error NegativeDividerWidth(double width);
// "page 1, region left/top, text box 2": a text box's place inside a region's part.
std::string RegionTextBoxPlace(int pageNr, std::string_view region, size_t boxNr,
                               std::string_view name);
Error InvalidFileReference(std::string_view src);
Error UnknownNamedFile(std::string_view name);
Error UnknownNamedFolder(std::string_view name);
Error NamedTwice(std::string_view table, std::string_view name, std::string_view other);
// Form fields read from descriptions. A field's place names its page and its id, or its number
// in its list when it has none: "page 1, textfield dob", "page 2, fieldgroup 1, checkbox 3".
std::string FieldPlace(std::string_view where, std::string_view kind, size_t nr,
                       std::string_view id);
// The failure of one field or group, its place put after the "pagrino: ".
Error InField(std::string_view place, const Error& e);
Error FieldWithoutID();
Error DuplicateFieldID(std::string_view id, int firstPage);
Error InvalidFieldReference(std::string_view kind);
Error UnknownNamedField(std::string_view kind, std::string_view name);
Error NegativeFieldKey(std::string_view key, double value);
Error UnknownLabelPos(std::string_view pos);
Error UnknownOrient(std::string_view orient);
Error NoDateFormat();
// Tables placed by descriptions. A table's failures name it: InTable puts its place ("page 1,
// table 2") after the "pagrino: " of the failure, and drops the "table " of "table row 3",
// "table header ...", "table column 2" and "table width" after it.
Error InTable(std::string_view place, const Error& e);
// "page 1, table 2", with its name in quotation marks when it has one; where names the content
// ("page 1", "page 1, region left").
std::string TablePlace(std::string_view where, size_t tableNr, std::string_view name);
// "named table \"prices\"".
std::string NamedTablePlace(std::string_view name);
Error InvalidTableReference();
Error TableWithoutFont();
Error TableNegativeWidth(double width);
Error UnknownVerticalAlignment(std::string_view name);
Error UnknownNamedTable(std::string_view name);
Error TableDoesNotFitArea(size_t rowsThatFit, size_t rows);
Error TablePagesMiscounted(int pageNr, int counted, int drawn);

} // namespace pagrino::msg
