#pragma once

#include "output/error.h"
#include "output/platform/file.h"
#include "output/settings/configuration.h"

#include <string>

namespace pagrino {

// The composition run from description file to PDF file. An empty or missing input name
// composes a new document. Without settings the process's default settings are used.
Error CreateFile(const std::string& inFile, const std::string& inFileJSON,
                 const std::string& outFile, const Configuration* conf);

// The composition over opened streams. rs is the input document (nullptr: a new document).
Error Create(platform::Reader* rs, platform::Reader* rd, platform::File& w,
             const Configuration* conf);

} // namespace pagrino
