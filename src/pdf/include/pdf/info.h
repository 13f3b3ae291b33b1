#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "pdf/document.h"

#include <cstdint>
#include <string>

// The document information dictionary and the file identifier, both made when writing starts.
namespace pagrino::pdf {

// "D:YYYYMMDDHHmmSS+HH'mm'" (a "-" for zones west of UTC).
std::string PdfDate(const platform::LocalTime& t);

// Sets Producer, CreationDate and ModDate, making the dictionary when the document has none.
[[nodiscard]] Error SetInfo(Document& doc, const platform::LocalTime& now);

// 32 lower-case hex digits: MD5 of the time with fraction and zone, the length of the input
// document ("0": there is none) and the literal forms of the information dictionary's values.
[[nodiscard]] Result<std::string> FileIdDigest(const Document& doc, const platform::LocalTime& now);

// Makes (or renews the second half of) the document's file identifier.
[[nodiscard]] Error SetFileId(Document& doc, const platform::LocalTime& now);

} // namespace pagrino::pdf
