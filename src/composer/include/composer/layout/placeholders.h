#pragma once

#include "base/clock.h"
#include "base/error.h"

#include <cstddef>

#include <string>

namespace pagrino {

// Placeholder expansion of a text value: %p the page number, %P the page count, %t the moment
// now in the layout tsLayout, %v the version label, %% a percent sign (so a text with every "%"
// doubled prints as it stands); any other "%" is dropped.
//
// The expansion is bounded, so that a short text cannot ask for gigabytes: a layout used by %t
// may be at most kMaxTimestampLayout bytes long, and the expanded text at most
// kMaxExpansionFactor times the value's length or kMaxExpandedText bytes, whichever is more.
// The other placeholders grow a text by less than that factor.
inline constexpr size_t kMaxTimestampLayout = 1024;
inline constexpr size_t kMaxExpansionFactor = 8;
inline constexpr size_t kMaxExpandedText = size_t{1} << 20;
Result<std::string> ExpandPlaceholders(const std::string& value, const std::string& tsLayout,
                                       const platform::LocalTime& now, int pageNr, int pageCount);

} // namespace pagrino
