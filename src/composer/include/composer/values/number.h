#pragma once

#include "base/error.h"

#include <string_view>

namespace pagrino {

// Reads a plain decimal number: optional sign, digits with an optional fraction, optional
// exponent. Words such as "NaN" or "Inf" and hexadecimal forms are not numbers here.
Result<double> ParseNumber(std::string_view s);
// The same syntax, held in 32-bit precision (colour intensities).
Result<float> ParseNumber32(std::string_view s);

// True when s is an optional sign followed by one or more decimal digits.
bool IsDecimalInteger(std::string_view s);

} // namespace pagrino
