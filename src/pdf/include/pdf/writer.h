#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "base/file.h"
#include "pdf/document.h"

#include <cstdint>
#include <string>

namespace pagrino::pdf {

// The form of the written file.
struct WriteOptions {
  // Line end of the file's own syntax: "\n", "\r" or "\r\n".
  std::string eol = "\n";
  // Objects that are not streams go into object streams (only with a cross-reference stream).
  bool objectStreams = true;
  // A cross-reference stream; else a cross-reference table and trailer.
  bool xrefStream = true;
};

// Writes the document to the sink in its final form (header, body, cross-reference section,
// closing lines). now is the moment of writing: the dates and the file identifier come from it.
Error Write(Document& doc, platform::Writer& sink, const WriteOptions& options,
            const platform::LocalTime& now);

} // namespace pagrino::pdf
