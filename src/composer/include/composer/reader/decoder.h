#pragma once

#include "base/error.h"
#include "composer/model/description.h"
#include "composer/reader/jsonTree.h"

// Decoding a JSON tree into the description's records. Keys match members without regard to
// case (simple case folding: besides ASCII, KELVIN SIGN folds to "k" and LONG S to "s");
// unknown keys are ignored; a JSON null leaves the member as it is. A value of the wrong JSON
// type for its member fails with the reader's own message.
namespace pagrino {

[[nodiscard]] Error DecodeDescription(const json::Tree& tree, const json::Node& root,
                                      Description& d);

} // namespace pagrino
