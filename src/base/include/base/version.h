#pragma once

namespace pagrino {

// The composer's short version text: the settings file header, the Producer entry of every
// written file and the %v text placeholder all show it.
inline constexpr const char* kVersionLabel = "v0.9.0 dev";

} // namespace pagrino
