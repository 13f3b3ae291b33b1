#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "base/file.h"
#include "settings/configuration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pagrino {

// The largest description a run reads: far above any page description written by hand or by a
// program, and small enough that the document made from it fits in memory.
inline constexpr uint64_t kDescriptionLimit = 32u << 20;

// The composition run from a description file to a PDF file with the given settings, at the
// moment the clock shows. The description must be a regular file of at most kDescriptionLimit
// bytes ("open <name>: <reason>" when it cannot be opened). The output is opened as
// platform::OutputFile: a new file in the output's folder that takes the output's name only
// when the PDF in it is complete, so that a failed or interrupted run leaves an older file of
// that name as it was and a link at the name is replaced rather than written through; a
// device or FIFO is written in place. A description and an output that are the same file are
// refused before anything is touched.
// The composition's warnings (text that did not come out as written) are appended to warnings,
// one line each without a line feed, when it is given; they do not fail the run.
[[nodiscard]] Error CreateFile(const std::string& descriptionFile, const std::string& outFile,
                               const Configuration& conf,
                               std::vector<std::string>* warnings = nullptr);

// The same with the description already open, read from where it stands.
[[nodiscard]] Error CreateFileFrom(platform::File& description, const std::string& outFile,
                                   const Configuration& conf,
                                   std::vector<std::string>* warnings = nullptr);

// The composition over opened streams: the description is read from rd to its end and the PDF
// is written to out. now is the moment of the run: the dates, the file identifier and the text
// placeholder %t show it.
[[nodiscard]] Error Create(platform::Reader& rd, platform::Writer& out, const Configuration& conf,
                           const platform::LocalTime& now,
                           std::vector<std::string>* warnings = nullptr);

} // namespace pagrino
