/*
 * Writes the JSON page description for an address and recognises one written that way.
 * DescriptionText sets the font name and the address between fixed pieces of text, with LabelFont
 * choosing the font from the address. IsOwnDescription goes the other way: it cuts the address
 * out, builds the description again and compares.
 */
#include "driver/descriptionFile.h"

#include "compose/compose.h"
#include "driver/jsonPath.h"

namespace wendmark {
namespace {

// clang-format off
constexpr std::string_view kHead =
    "{\n"
    "\t\"paper\": \"A4\",\n"
    "\t\"crop\": \"10\",\n"
    "\t\"origin\": \"UpperLeft\",\n"
    "\t\"debug\": false,\n"
    "\t\"contentBox\": false,\n"
    "\t\"guides\": true,\n"
    "\t\"colors\": {\n"
    "\t\t\"DarkOrange\": \"#FF8C00\"\n"
    "\t},\n"
    "\t\"fonts\": {\n"
    "\t\t\"label\": {\n"
    "\t\t\t\"name\": \"";

constexpr std::string_view kStandardFont = "Helvetica";

// The fixed pieces break inside JSON strings: this one closes the font name and ends just after
// the quotation mark that opens the address.
constexpr std::string_view kHeadAfterFont =
    "\",\n"
    "\t\t\t\"size\": 14,\n"
    "\t\t\t\"col\": \"#000000\"\n"
    "\t\t}\n"
    "\t},\n"
    "\t\"margin\": {\n"
    "\t\t\"width\": 60\n"
    "\t},\n"
    "\t\"pages\": {\n"
    "\t\t\"1\": {\n"
    "\t\t\t\"content\": {\n"
    "\t\t\t\t\"text\": [\n"
    "\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\"hide\": false,\n"
    "\t\t\t\t\t\t\"value\": \"";

constexpr std::string_view kTail =
    "\",\n"
    "\t\t\t\t\t\t\"anchor\": \"l\",\n"
    "\t\t\t\t\t\t\"dy\": -200,\n"
    "\t\t\t\t\t\t\"font\": {\n"
    "\t\t\t\t\t\t\t\"name\": \"$label\"\n"
    "\t\t\t\t\t\t}\n"
    "\t\t\t\t\t}\n"
    "\t\t\t\t]\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "}";
// clang-format on

static_assert(kHead.size() + kStandardFont.size() + kHeadAfterFont.size() == kDescriptionHeadSize);
// Changing the fixed text means changing the sizes in the header as well, or the build stops here.
static_assert(kTail.size() == kDescriptionTailSize);

} // namespace

std::string_view LabelFont(std::string_view address) {
  return pagrino::StandardFontCanShow(kStandardFont, DecodeJSONStringContent(address))
             ? kStandardFont
             : pagrino::BuiltinFontName();
}

std::string DescriptionText(std::string_view address) {
  const std::string_view font = LabelFont(address);
  std::string out;
  out.reserve(kDescriptionHeadSize + font.size() + address.size() + kTail.size());
  out += kHead;
  out += font;
  out += kHeadAfterFont;
  out += address;
  out += kTail;
  return out;
}

bool IsOwnDescription(std::string_view text) {
  for (const std::string_view font : {kStandardFont, pagrino::BuiltinFontName()}) {
    const size_t head = kHead.size() + font.size() + kHeadAfterFont.size();
    // The size test comes first: it keeps substr within the text and the length subtracted below
    // from wrapping round.
    if (text.size() >= head + kTail.size() && text.starts_with(kHead) &&
        text.substr(kHead.size(), font.size()) == font &&
        text.substr(kHead.size() + font.size()).starts_with(kHeadAfterFont) &&
        text.ends_with(kTail)) {
      // Rebuilding also checks the font: a text with the right frame but not the font that
      // LabelFont picks for its address is refused.
      return DescriptionText(text.substr(head, text.size() - head - kTail.size())) == text;
    }
  }
  return false;
}

} // namespace wendmark
