#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "base/file.h"
#include "settings/configuration.h"

#include <string>
#include <vector>

namespace pagrino {

// The composition run from a description file to a PDF file with the given settings. The
// output is written at the moment the clock shows. A failed run leaves no output file. The
// composition's warnings (text that did not come out as written) are appended to warnings,
// one line each without a line feed, when it is given; they do not fail the run.
[[nodiscard]] Error CreateFile(const std::string& descriptionFile, const std::string& outFile,
                               const Configuration& conf,
                               std::vector<std::string>* warnings = nullptr);

// The composition over opened streams: the description is read from rd to its end and the PDF
// is written to out. now is the moment of the run: the dates, the file identifier and the text
// placeholder %t show it.
[[nodiscard]] Error Create(platform::Reader& rd, platform::Writer& out, const Configuration& conf,
                           const platform::LocalTime& now,
                           std::vector<std::string>* warnings = nullptr);

} // namespace pagrino
