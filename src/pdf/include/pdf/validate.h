#pragma once

#include "base/error.h"
#include "pdf/document.h"

namespace pagrino::pdf {

// How strictly a document is checked before it is written.
enum class Validation { Strict = 0, Relaxed = 1 };

// Checks the document's structure; relaxed mode tolerates what viewers accept.
Error Validate(const Document& doc, Validation mode);

} // namespace pagrino::pdf
