/*
 * Builds the wording of the composer's errors, plus the place texts that say where on a page an
 * error arose. The functions share no state: each puts its arguments into a fixed sentence and
 * returns a new Error or string. Errors can be wrapped on the way up: InTextBox, InTable and
 * InFormField take an inner error, cut its leading "pagrino: " and put that prefix back once,
 * ahead of the place. The place builders therefore leave the prefix out. InTable also matches the
 * opening words of the table errors, so those wordings and its list have to change together.
 */
#include "composer/messages.h"

#include "base/utf8.h"

#include <cstdio>
#include <string>

namespace pagrino::msg {
namespace {

// The + operator used throughout joins std::string with strings and literals but, before C++26,
// takes no string_view. The copy uses the view's length, so the view needs no terminating zero.
std::string s(std::string_view v) { return std::string(v); }

// Indexed by the part argument of the two intensity errors, which do not check it: part has to be
// 0, 1 or 2.
const char* const kParts[] = {"red", "green", "blue"};

} // namespace

Error InvalidJSON() { return Error::msg("pagrino: invalid JSON encoding detected."); }

// The key goes through ToValidUTF8, while want and got are inserted as they come. Key width, want
// "a number" and got "a string" give: cannot read "width": want a number, got a string.
Error JsonWrongType(std::string_view key, std::string_view want, std::string_view got) {
  return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(key) + "\": want " + s(want) +
                    ", got " + s(got));
}

// The number arrives as text, so the message shows the digits just as the caller holds them and
// not a reprinted double.
Error JsonNotInteger(std::string_view key, std::string_view number) {
  return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(key) +
                    "\": want an integer, got " + s(number));
}

Error JsonNumberOutOfRange(std::string_view key, std::string_view number) {
  return Error::msg("pagrino: json: cannot read \"" + ToValidUTF8(key) + "\": number " + s(number) +
                    " out of range");
}

Error JsonDescriptionNotObject(std::string_view got) {
  return Error::msg("pagrino: json: cannot read the description: want an object, got " + s(got));
}

Error CannotReadNumber(std::string_view text) {
  return Error::msg("pagrino: cannot read number: " + s(text));
}

Error NumberOutOfRange(std::string_view text) {
  return Error::msg("pagrino: number out of range: " + s(text));
}

Error InvalidBox(std::string_view spec) {
  return Error::msg("pagrino: invalid box definition: " + s(spec));
}

// The percent sign is meant literally. In Error::format, which takes printf conversions, it would
// have to be doubled.
Error InvalidMarginPercentage(std::string_view number) {
  return Error::msg("pagrino: invalid margin percentage: " + s(number) + " must be < 50%");
}

// %f prints six decimals, so a value of 0.6 appears as 0.600000.
Error InvalidRelativeBoxMargin(double value) {
  return Error::format("pagrino: invalid relative box margin: %f must be positive < 0.5", value);
}

// The closing newline belongs to the message text. The wrappers further down copy it along, as
// they change only the front.
Error UnsupportedPageFormat(std::string_view name) {
  return Error::msg("pagrino: page format " + s(name) + " is unsupported.\n");
}

Error UnknownOrigin(std::string_view name) {
  return Error::msg("pagrino: unknown origin (ll, lr, ul, ur): " + s(name));
}

Error UnknownAnchor(std::string_view name) {
  return Error::msg("pagrino: unknown anchor: " + s(name));
}

Error UnknownAlignment(std::string_view name) {
  return Error::msg("pagrino: unknown textfield alignment (left, center, right, justify): " +
                    s(name));
}

Error InvalidHexColor(std::string_view text) {
  return Error::msg("pagrino: invalid hex color string: #FFFFFF, " + s(text) + "\n");
}

Error InvalidColorConstant() { return Error::msg("pagrino: invalid color constant"); }

// Part 0 gives "red must be a float value: x", part 1 gives "pagrino: green must be a float value:
// x". The wrappers cope with both, because they cut the prefix only where it is present and then
// add their own.
Error IntensityNotFloat(int part, std::string_view text) {
  // The first of the three lacks the prefix.
  const std::string prefix = part == 0 ? "" : "pagrino: ";
  return Error::msg(prefix + kParts[part] + " must be a float value: " + s(text) + "\n");
}

Error IntensityOutOfRange(int part) {
  // Two plain char pointers cannot be added, so the first piece is made a std::string to start the
  // chain.
  return Error::msg(std::string("pagrino: ") + kParts[part] +
                    ": a color value is an intensity between 0.0 and 1.0");
}

Error IllegalColorString(std::string_view text) {
  return Error::msg("pagrino: illegal color string: 3 intensities 0.0 <= i <= 1.0 or #FFFFFF, " +
                    s(text) + "\n");
}

Error PagesMissing() { return Error::msg("pagrino: Please supply \"pages\""); }

Error InvalidPageNumber(std::string_view key) {
  return Error::msg("pagrino: invalid page number: " + s(key));
}

Error PageNumberOverLimit(std::string_view key, int limit) {
  return Error::msg("pagrino: page number " + s(key) + " exceeds the limit of " +
                    std::to_string(limit));
}

// Both keys are shown beside the number because two different spellings can stand for one number:
// keys 1 and 01 for page 1 would read "page number 1 given twice: 1, 01".
Error PageNumberTwice(int number, std::string_view key, std::string_view other) {
  return Error::msg("pagrino: page number " + std::to_string(number) + " given twice: " + s(key) +
                    ", " + s(other));
}

Error PageBoxOutOfRange(std::string_view which, double width, double height, double minSide,
                        double maxSide) {
  // %.*s takes a length and a pointer, which suits a string_view that may lack a terminating zero.
  // The length has to be passed as int, hence the cast. %g drops needless zeros, so 612.0 prints
  // as 612.
  return Error::format("pagrino: %.*s box of %g x %g points is out of range: each side from %g "
                       "to %g points",
                       static_cast<int>(which.size()), which.data(), width, height, minSide,
                       maxSide);
}

// The range is symmetric around zero and only its upper end is passed in: a limit of 1000 prints
// as "-1000 to 1000". The temporary string behind c_str() lives until the whole format call is
// done.
Error LengthOutOfRange(std::string_view key, std::string_view number, double limit) {
  return Error::format("pagrino: json: cannot read \"%s\": number %.*s out of range %g to %g",
                       ToValidUTF8(key).c_str(), static_cast<int>(number.size()), number.data(),
                       -limit, limit);
}

Error BorderAndBorders() {
  return Error::msg("pagrino: Please supply either \"border\" or \"borders\"");
}

Error PageBorderAndBorders() {
  return Error::msg("pagrino: Please supply either page \"border\" or \"borders\"");
}

// Content::validate hands this function to ValidateSpacing by name, together with the content
// variants for margins and paddings. The three therefore share one signature: no arguments, an
// Error as result.
Error ContentBorderAndBorders() {
  return Error::msg("pagrino: Please supply either content \"border\" or \"borders\"");
}

Error PaddingAndPaddings() {
  return Error::msg("pagrino: Please supply either \"padding\" or \"paddings\"");
}

Error PagePaddingAndPaddings() {
  return Error::msg("pagrino: Please supply either page \"padding\" or \"paddings\"");
}

Error ContentPaddingAndPaddings() {
  return Error::msg("pagrino: Please supply either content \"padding\" or \"paddings\"");
}

Error MarginAndMargins() {
  return Error::msg("pagrino: Please supply either \"margin\" or \"margins\"");
}

Error PageMarginAndMargins() {
  return Error::msg("pagrino: Please supply either page \"margin\" or \"margins\"");
}

Error ContentMarginAndMargins() {
  return Error::msg("pagrino: Please supply either content \"margin\" or \"margins\"");
}

Error PageContentMissing() { return Error::msg("pagrino: Please supply page \"content\""); }

Error InvalidTextReference() { return Error::msg("pagrino: invalid text reference $"); }

Error PosAndAnchor() { return Error::msg("pagrino: Please supply \"pos\" or \"anchor\""); }

Error TextBoxWithoutFont() { return Error::msg("pagrino: textbox missing font definition"); }

Error InvalidFontReference() { return Error::msg("pagrino: invalid font reference $"); }

Error UnsupportedFont(std::string_view name) {
  return Error::msg("pagrino: font " + s(name) +
                    " is unsupported, please refer to \"pagrino fonts list\".\n");
}

Error InvalidFontSize(int size) { return Error::format("pagrino: invalid font size: %d", size); }

Error InvalidMarginReference() { return Error::msg("pagrino: invalid margin reference $"); }

Error IndividualMarginsWithWidth(double width) {
  return Error::format("pagrino: individual margins not allowed for width: %f", width);
}

Error UnknownFontName(std::string_view name) {
  return Error::msg("pagrino: unknown font name " + s(name));
}

Error UnknownNamedMargin(std::string_view name) {
  return Error::msg("pagrino: unknown named margin " + s(name));
}

Error UnknownNamedText(std::string_view name) {
  return Error::msg("pagrino: unknown named text " + s(name));
}

Error UserFontNotDrawable(std::string_view name, std::string_view reason) {
  return Error::msg("pagrino: user font " + s(name) + " cannot be drawn: " + s(reason));
}

// Puts a place in front of an error. With the place "page 2, text box 1" and the inner text
// "pagrino: unknown anchor: x" the result is "pagrino: page 2, text box 1: unknown anchor: x".
Error InTextBox(std::string_view place, const Error& e) {
  constexpr std::string_view prefix = "pagrino: ";
  // rest only borrows the message text and is narrowed in place; the copy is made by s(rest) in
  // the return statement.
  std::string_view rest = e.message();
  // substr stops at the end of a shorter text, so a message of fewer characters than the prefix
  // just compares unequal.
  if (rest.substr(0, prefix.size()) == prefix) {
    rest.remove_prefix(prefix.size());
  }
  // The prefix is added whether or not one was cut, so an inner error that had none also comes out
  // with exactly one in front.
  return Error::msg(s(prefix) + s(place) + ": " + s(rest));
}

// Page 2, box 1 and the name title give: page 2, text box 1 "title". Both numbers are printed as
// passed, with no shift from index to count, so the caller has to count the way the reader should.
std::string TextBoxPlace(int pageNr, size_t boxNr, std::string_view name) {
  std::string place = "page " + std::to_string(pageNr) + ", text box " + std::to_string(boxNr);
  // A box without a name is identified by its number alone, without a pair of empty quotes.
  if (!name.empty()) {
    place += " \"" + ToValidUTF8(name) + "\"";
  }
  return place;
}

// Both figures count bytes, not characters. %t is literal text here and would be taken for a
// conversion by Error::format.
Error TimestampLayoutTooLong(size_t length, size_t limit) {
  return Error::msg("pagrino: the timestamp layout for %t is " + std::to_string(length) +
                    " bytes long; it may have at most " + std::to_string(limit));
}

Error ExpandedTextTooLong(size_t limit) {
  return Error::msg("pagrino: the text's placeholders expand it past " + std::to_string(limit) +
                    " bytes");
}

// Returns a plain string and not an Error. The characters appear as code points, since the font in
// question has no way to show them: 0x41 and 0x1F600 give "cannot show U+0041, U+1F600". An empty
// list leaves the sentence ending at "cannot show".
std::string CannotShow(int pageNr, std::string_view font, const std::vector<char32_t>& chars) {
  std::string text = "pagrino: page " + std::to_string(pageNr) + ": " + s(font) + " cannot show";
  // The longest piece is a comma, a space, "U+" and eight hex digits, 12 characters in all, so 16
  // bytes leave room for the terminating zero.
  char code[16];
  for (size_t i = 0; i < chars.size(); ++i) {
    // %04X pads to at least four digits but does not cut longer values. It expects an unsigned
    // int, hence the cast from char32_t. The first character follows a space, later ones a comma
    // and a space.
    std::snprintf(code, sizeof code, "%sU+%04X", i == 0 ? " " : ", ",
                  static_cast<unsigned>(chars[i]));
    text += code;
  }
  return text;
}

Error MissingGlobalFont(std::string_view name) {
  return Error::msg("pagrino: missing global font: " + s(name));
}

Error MultipleFontObjects(std::string_view name) {
  return Error::msg("pagrino: multiple objstreams for font: " + s(name) + " detected: ");
}

Error CorruptPageTreeRoot() { return Error::msg("pagrino: corrupt page tree root"); }

namespace {
// Common frame of the image errors that know their file. The reason is appended unchanged, so it
// should come without a "pagrino: " of its own.
Error imageMessage(std::string_view file, std::string_view reason) {
  return Error::msg("pagrino: image " + s(file) + ": " + s(reason));
}
} // namespace

// The file seam's own text ("open logo.png: No such file or directory") says what went wrong.
Error ImageFileProblem(std::string_view file, const Error& platform) {
  return imageMessage(file, platform.message());
}

Error ImageNotPngOrJpeg(std::string_view file) {
  return imageMessage(file, "not a PNG or JPEG file");
}

Error ImageOutOfMemory(std::string_view file) { return imageMessage(file, "out of memory"); }

// The format is the word the reader sees: PNG and logo.png give "pagrino: image logo.png: PNG file
// ends early".
Error ImageTruncated(std::string_view file, std::string_view format) {
  return imageMessage(file, s(format) + " file ends early");
}

Error ImageCorrupt(std::string_view file, std::string_view format, std::string_view detail) {
  return imageMessage(file, "corrupt " + s(format) + " file (" + s(detail) + ")");
}

Error ImageUnsupported(std::string_view file, std::string_view what) {
  return imageMessage(file, s(what) + " is not supported");
}

// Width and height are printed separately and never multiplied here, so even the largest 64-bit
// values cannot overflow while the message is built.
Error ImageTooManyPixels(std::string_view file, uint64_t width, uint64_t height, uint64_t limit) {
  return imageMessage(file, std::to_string(width) + " x " + std::to_string(height) +
                                " pixels, more than the " + std::to_string(limit) +
                                " an image may have");
}

Error InvalidImageReference() { return Error::msg("pagrino: invalid image reference $"); }

Error ImageWithoutSource() { return Error::msg("pagrino: image missing \"src\""); }

Error NegativeImageSize() {
  return Error::msg("pagrino: image \"width\" and \"height\" must not be negative");
}

Error UnknownNamedImage(std::string_view name) {
  return Error::msg("pagrino: unknown named image " + s(name));
}

Error NoDocumentForImages() {
  return Error::msg("pagrino: images can only be drawn into a document");
}

// The band is named by the caller's own word, inserted as it is, so one function serves the header
// and the footer alike.
Error BandWithoutFont(std::string_view band) {
  return Error::msg("pagrino: " + s(band) + " missing font definition");
}

// Unlike the band, the rejected align value goes through ToValidUTF8 before it enters the text.
Error BandAlignment(std::string_view band, std::string_view align) {
  return Error::msg("pagrino: invalid " + s(band) + " align " + ToValidUTF8(align) +
                    ": use \"l\", \"c\" or \"r\"");
}

Error NegativeBand(std::string_view band) {
  return Error::msg("pagrino: " + s(band) + " \"height\" and \"dy\" must not be negative");
}

// Names both bands because it is their heights taken together that use up the page, not one of
// them alone.
Error BandsFillPage(int pageNr) {
  return Error::msg("pagrino: page " + std::to_string(pageNr) +
                    ": header and footer leave no room for the content");
}

Error UnknownFont(std::string_view name) { return Error::msg("pagrino: unknown font " + s(name)); }

Error BandTextDoesNotFit(std::string_view band, int pageNr, double needW, double needH,
                         double width, double height) {
  // snprintf never writes past the buffer and always ends it with a zero, so a very long text is
  // cut at 199 characters. A need of 120.5 by 14 points prints as "120.50 x 14.00 points".
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "pagrino: page %d: the %s text (%.2f x %.2f points) does not fit its band "
                "of %.2f x %.2f points",
                pageNr, std::string(band).c_str(), needW, needH, width, height);
  return Error::msg(buf);
}

// Borders, paddings, simple boxes and bars.

Error InvalidBorderReference() { return Error::msg("pagrino: invalid border reference $"); }

Error InvalidPaddingReference() { return Error::msg("pagrino: invalid padding reference $"); }

Error InvalidBoxReference() { return Error::msg("pagrino: invalid box reference $"); }

Error NegativeBorderWidth(double width) {
  return Error::format("pagrino: border width %g must not be negative", width);
}

Error UnknownBorderStyle(std::string_view name) {
  return Error::msg("pagrino: unknown border style (miter, round, bevel): " + ToValidUTF8(name));
}

// One function covers several size keys. %s needs a terminated string, so the view is copied
// first, and the copy lasts until the format call has returned.
Error NegativeBoxSize(std::string_view key, double value) {
  return Error::format("pagrino: box %s %g must not be negative", s(key).c_str(), value);
}

Error BarPosition() {
  return Error::msg("pagrino: a bar takes either \"x\" (vertical) or \"y\" (horizontal)");
}

Error NegativeBarWidth(double width) {
  return Error::format("pagrino: bar width %g must not be negative", width);
}

Error UnknownBarStyle(std::string_view name) {
  return Error::msg("pagrino: unknown bar style (solid, dashed, dotted): " + ToValidUTF8(name));
}

Error UnknownNamedBorder(std::string_view name) {
  return Error::msg("pagrino: unknown named border " + s(name));
}

Error UnknownNamedPadding(std::string_view name) {
  return Error::msg("pagrino: unknown named padding " + s(name));
}

Error UnknownNamedBox(std::string_view name) {
  return Error::msg("pagrino: unknown named box " + s(name));
}

Error TableWithoutColumns() { return Error::msg("pagrino: table has no columns"); }

// Zero is refused along with negative weights, as the wording "must be positive" says.
Error TableColumnWeight(int col, double weight) {
  return Error::format("pagrino: table column %d has weight %g: column weights must be positive",
                       col, weight);
}

Error TableWidthNotPositive(double width) {
  return Error::format("pagrino: table width %.2f must be positive", width);
}

Error TableTooWide(double width, double room) {
  return Error::format("pagrino: table width %.2f is wider than its content box (%.2f from the "
                       "table's position)",
                       width, room);
}

// row is a phrase such as "row 3" or "header" and not a bare number. The text then opens with
// "table row" or "table header", which InTable recognises and shortens.
Error TableRowTooManyCells(std::string_view row, size_t cols) {
  return Error::msg("pagrino: table " + s(row) + " has more cells than the table's " +
                    std::to_string(cols) + " columns");
}

namespace {
// Start of the errors about a single cell, with the prefix and the closing colon already in it:
// "row 3" and cell 2 give "pagrino: table row 3, cell 2: ". Callers append the reason only.
std::string cellPlace(std::string_view row, size_t cell) {
  return "pagrino: table " + s(row) + ", cell " + std::to_string(cell) + ": ";
}
} // namespace

Error TableSpanBelowOne(std::string_view row, size_t cell) {
  return Error::msg(cellPlace(row, cell) + "a span must be at least 1");
}

// Concerns the table's outer edge; a clash with another span inside the table has its own message,
// TableSpanOverSpan.
Error TableSpanPastEdge(std::string_view row, size_t cell) {
  return Error::msg(cellPlace(row, cell) + "its span runs past the table's edge");
}

Error TableSpanOverSpan(std::string_view row, size_t cell) {
  return Error::msg(cellPlace(row, cell) + "its span runs over another span");
}

Error TableCellTooNarrow(std::string_view row, size_t cell) {
  return Error::msg(cellPlace(row, cell) + "the cell is too narrow for its padding and border");
}

Error TableRowTallerThanPage(std::string_view row, double height, double page) {
  return Error::format("pagrino: table %.*s is taller than a page (%.2f > %.2f)",
                       static_cast<int>(row.size()), row.data(), height, page);
}

// The row numbers are size_t and are turned into text first, so that %s prints them whatever the
// width of that type. The opening "table rows" also matches "table row" in InTable, which leaves
// "rows 3 to 5, tied by a row span".
Error TableRowsTallerThanPage(size_t first, size_t last, double height, double page) {
  return Error::format("pagrino: table rows %s to %s, tied by a row span, are taller than a page "
                       "(%.2f > %.2f)",
                       std::to_string(first).c_str(), std::to_string(last).c_str(), height, page);
}

Error TableHeaderTallerThanPage(double height, double page) {
  return Error::format("pagrino: table header is taller than a page (%.2f > %.2f)", height, page);
}

// Same idea as InTextBox, but working on its own copy of the message and naming the field by its
// id: city and "pagrino: invalid border width -1" give "pagrino: form field city: invalid border
// width -1".
Error InFormField(std::string_view id, const Error& e) {
  std::string rest = e.message();
  constexpr std::string_view prefix = "pagrino: ";
  if (rest.starts_with(prefix)) {
    rest.erase(0, prefix.size());
  }
  return Error::msg("pagrino: form field " + ToValidUTF8(id) + ": " + rest);
}

Error FormFieldWithoutID() { return Error::msg("pagrino: form field without id"); }

// PDF joins the names of nested fields with periods, so an id a.b would read as field b below a
// parent a.
Error FormFieldIDWithPeriod(std::string_view id) {
  return Error::msg("pagrino: form field id " + ToValidUTF8(id) +
                    " holds a period, which viewers read as a parent field's name before it");
}

Error DuplicateFormFieldID(std::string_view id) {
  return Error::msg("pagrino: duplicate form field id " + ToValidUTF8(id));
}

Error FieldNotStandardFont(std::string_view font) {
  return Error::msg("pagrino: font " + ToValidUTF8(font) +
                    " is not a standard font; form fields take the 14 standard fonts only");
}

Error FieldInvalidRectangle() { return Error::msg("pagrino: invalid field rectangle"); }

Error FieldInvalidBorderWidth(double width) {
  return Error::format("pagrino: invalid border width %g", width);
}

// The number is that of a PDF object and not a page's position in the document.
Error FieldNoPage(int number) {
  return Error::format("pagrino: object %d is not a page of the document", number);
}

Error FieldRadioValueNotButton(std::string_view value) {
  return Error::msg("pagrino: radio value " + ToValidUTF8(value) + " is not among its buttons");
}

Error FieldRadioWithoutButtons() { return Error::msg("pagrino: radio group without buttons"); }

Error FieldButtonLabelEmpty() { return Error::msg("pagrino: radio button without label"); }

// PDF uses the name Off for a button that is not chosen, so a button labelled Off could not be
// told from an unchosen one.
Error FieldButtonLabelOff() {
  return Error::msg("pagrino: radio button label Off names the state of no button chosen");
}

Error FieldButtonLabelTwice(std::string_view label) {
  return Error::msg("pagrino: radio button label " + ToValidUTF8(label) + " given twice");
}

Error FieldValueNotOption(std::string_view value) {
  return Error::msg("pagrino: value " + ToValidUTF8(value) + " is not among its options");
}

Error FieldSeveralValuesNotMulti() {
  return Error::msg("pagrino: several values for a list box that is not multi");
}

Error FieldValueOverMaxLen(int maxLen) {
  return Error::format("pagrino: value longer than maxLen %d", maxLen);
}

Error FieldDateNotMatching(std::string_view value, std::string_view layout) {
  return Error::msg("pagrino: default " + ToValidUTF8(value) + " does not match the date format " +
                    ToValidUTF8(layout));
}

Error DateFormatNotDeclarable(std::string_view layout, std::string_view reason) {
  return Error::msg("pagrino: date format " + ToValidUTF8(layout) +
                    " cannot be declared to viewers: " + s(reason));
}

// As in FieldNoPage, this is the object number of the page, not its place in the page order.
Error CorruptAnnots(int pageNumber) {
  return Error::format("pagrino: the annotations of page object %d are not an array", pageNumber);
}

Error CorruptCatalog() { return Error::msg("pagrino: corrupt catalog"); }

Error RegionsTooDeep(int limit) {
  return Error::format("pagrino: regions lie more than %d deep inside each other", limit);
}

Error RegionsBeside(std::string_view key) {
  return Error::msg("pagrino: a content with \"regions\" holds nothing else: \"" + s(key) +
                    "\" given beside them");
}

Error RegionsWithoutOrient() {
  return Error::msg("pagrino: regions need an \"orient\": \"vert\" or \"hor\"");
}

Error UnknownRegionsOrient(std::string_view orient) {
  return Error::msg("pagrino: unknown regions orient (vert, hor): " + ToValidUTF8(orient));
}

// Names the two parts that the orient does take: "hor" with the part "left" gives: regions "hor"
// take "top" and "bottom", not "left".
Error RegionPartNotOfOrient(std::string_view orient, std::string_view part) {
  // An exact comparison, so any orient other than "vert" is answered with the top and bottom pair.
  const bool vert = orient == "vert";
  return Error::msg("pagrino: regions \"" + s(orient) + "\" take " +
                    (vert ? "\"left\" and \"right\"" : "\"top\" and \"bottom\"") + ", not \"" +
                    s(part) + "\"");
}

Error DividerAtOutOfRange(double at) {
  return Error::format("pagrino: divider \"at\" %g must lie between 0 and 1", at);
}

Error NegativeDividerWidth(double width) {
  return Error::format("pagrino: divider width %g must not be negative", width);
}

// TextBoxPlace with the region between page and box: page 1, region left, text box 2 "note". The
// box number needs the region beside it to be understood.
std::string RegionTextBoxPlace(int pageNr, std::string_view region, size_t boxNr,
                               std::string_view name) {
  std::string place = "page " + std::to_string(pageNr) + ", region " + s(region) + ", text box " +
                      std::to_string(boxNr);
  if (!name.empty()) {
    place += " \"" + ToValidUTF8(name) + "\"";
  }
  return place;
}

// Cuts the prefix like InTextBox, then also the word "table" where the place already says it. With
// the place "page 1, table 2", the inner text "pagrino: table row 3, cell 2: a span must be at
// least 1" becomes "pagrino: page 1, table 2: row 3, cell 2: a span must be at least 1".
Error InTable(std::string_view place, const Error& e) {
  constexpr std::string_view prefix = "pagrino: ";
  std::string_view rest = e.message();
  if (rest.starts_with(prefix)) {
    rest.remove_prefix(prefix.size());
  }
  // "table row 3 ...", "table column 2 ...": after the place, the part of the table alone.
  for (std::string_view part : {"table row", "table header", "table column", "table width"}) {
    // Only these four openings still read well without "table". Others stay whole: "table has no
    // columns" would otherwise turn into "has no columns".
    if (rest.starts_with(part)) {
      // Six characters are "table" and the space after it, which leaves "row", "header", "column"
      // or "width" at the front.
      rest.remove_prefix(6);
      break;
    }
  }
  return Error::msg(s(prefix) + s(place) + ": " + s(rest));
}

// where is a finished place text, such as "page 4", and the table's number and name are added to
// it. The result fits the place argument of InTable.
std::string TablePlace(std::string_view where, size_t tableNr, std::string_view name) {
  std::string place = s(where) + ", table " + std::to_string(tableNr);
  if (!name.empty()) {
    place += " \"" + ToValidUTF8(name) + "\"";
  }
  return place;
}

Error InvalidFileReference(std::string_view src) {
  return Error::msg("pagrino: invalid file reference " + ToValidUTF8(src));
}

Error UnknownNamedFile(std::string_view name) {
  return Error::msg("pagrino: unknown named file " + ToValidUTF8(name));
}

Error UnknownNamedFolder(std::string_view name) {
  return Error::msg("pagrino: unknown named folder " + ToValidUTF8(name));
}

// Shows both names, since the two spellings that lead to one entry need not look alike.
Error NamedTwice(std::string_view table, std::string_view name, std::string_view other) {
  return Error::msg("pagrino: \"" + s(table) + "\" names one entry twice: " + ToValidUTF8(name) +
                    ", " + ToValidUTF8(other));
}

// An id takes precedence over the running number: "page 1", the kind "textfield" and number 2 give
// "page 1, textfield 2", but with the id city "page 1, textfield city".
std::string FieldPlace(std::string_view where, std::string_view kind, size_t nr,
                       std::string_view id) {
  std::string place(where);
  // Without an outer place the text starts with the kind, so no stray comma comes first.
  if (!place.empty()) {
    place += ", ";
  }
  return place + s(kind) + " " + (id.empty() ? std::to_string(nr) : ToValidUTF8(id));
}

// InTextBox has nothing in it that is particular to text boxes; the place alone decides what the
// error is said to concern.
Error InField(std::string_view place, const Error& e) { return InTextBox(place, e); }

Error FieldWithoutID() { return Error::msg("pagrino: a form field needs an \"id\""); }

// Says more than DuplicateFormFieldID: the page of the first use helps to find the other field.
Error DuplicateFieldID(std::string_view id, int firstPage) {
  return Error::msg("pagrino: duplicate form field id " + ToValidUTF8(id) +
                    ", first given on page " + std::to_string(firstPage));
}

Error InvalidFieldReference(std::string_view kind) {
  return Error::msg("pagrino: invalid " + s(kind) + " reference $");
}

// kind is the word for the sort of field, so one wording serves them all.
Error UnknownNamedField(std::string_view kind, std::string_view name) {
  return Error::msg("pagrino: unknown named " + s(kind) + " " + s(name));
}

Error NegativeFieldKey(std::string_view key, double value) {
  return Error::format("pagrino: \"%s\" %g must not be negative", s(key).c_str(), value);
}

Error UnknownLabelPos(std::string_view pos) {
  return Error::msg("pagrino: unknown label pos (left, right, top, bottom): " + ToValidUTF8(pos));
}

Error UnknownOrient(std::string_view orient) {
  return Error::msg("pagrino: unknown orient (hor, vert): " + ToValidUTF8(orient));
}

Error NoDateFormat() {
  return Error::msg("pagrino: a date field needs a date format: give the description a "
                    "\"dateFormat\" (or config.yml its dateFormat)");
}

// For errors in a table definition that belongs to no page yet. InTable shortens only the inner
// message, so the word "table" in this place remains.
std::string NamedTablePlace(std::string_view name) {
  return "named table \"" + ToValidUTF8(name) + "\"";
}

Error InvalidTableReference() { return Error::msg("pagrino: invalid table reference $"); }

Error TableWithoutFont() { return Error::msg("pagrino: table missing font definition"); }

Error TableNegativeWidth(double width) {
  return Error::format("pagrino: table width %g must not be negative", width);
}

Error UnknownVerticalAlignment(std::string_view name) {
  return Error::msg("pagrino: unknown vertical alignment (top, middle, bottom): " + s(name));
}

Error UnknownNamedTable(std::string_view name) {
  return Error::msg("pagrino: unknown named table " + s(name));
}

// The count that fits comes first: 5 and 12 give "5 of its 12 rows fit".
Error TableDoesNotFitArea(size_t rowsThatFit, size_t rows) {
  return Error::msg("pagrino: table does not fit its area: " + std::to_string(rowsThatFit) +
                    " of its " + std::to_string(rows) +
                    " rows fit, and only a table of a page's content continues on further pages");
}

// The parameters come as counted, drawn, but the sentence names drawn first, so the format call
// passes them the other way round. Both are int, so a mix-up would compile. Counted 2 and drawn 3
// read "on 3 continuation pages, not on the 2 counted".
Error TablePagesMiscounted(int pageNr, int counted, int drawn) {
  return Error::format("pagrino: page %d: its tables came out on %d continuation pages, not on "
                       "the %d counted before drawing",
                       pageNr, drawn, counted);
}

} // namespace pagrino::msg
