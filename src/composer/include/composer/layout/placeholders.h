#pragma once

#include "base/clock.h"

#include <string>

namespace pagrino {

// Placeholder expansion of a text value: %p the page number, %P the page count, %t the moment
// now in the layout tsLayout, %v the version label, %% a percent sign (so a text with every "%"
// doubled prints as it stands); any other "%" is dropped.
std::string ExpandPlaceholders(const std::string& value, const std::string& tsLayout,
                               const platform::LocalTime& now, int pageNr, int pageCount);

} // namespace pagrino
