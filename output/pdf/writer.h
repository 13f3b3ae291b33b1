#pragma once

#include "output/error.h"
#include "output/pdf/document.h"
#include "output/platform/clock.h"
#include "output/platform/file.h"

#include <cstdint>
#include <string>

namespace pagrino::pdf {

// What a write takes from outside the document: the moment of writing (dates and the file
// identifier) and the byte length of the input document (0 when composing from nothing).
struct WriteContext {
  platform::LocalTime now;
  int64_t inputLength = 0;
};

// Writes the document to the sink in its final form (header, body, cross-reference section,
// closing lines), taking Eol, WriteObjectStream and WriteXRefStream from doc.conf.
Error Write(Document& doc, platform::Writer& sink, const WriteContext& ctx);

// Checks the document's structure; relaxed mode tolerates what viewers accept.
Error Validate(const Document& doc, Validation mode);

} // namespace pagrino::pdf
