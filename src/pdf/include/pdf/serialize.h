#pragma once

#include "pdf/object.h"

#include <cstdint>
#include <string>
#include <string_view>

// The written forms of objects, appended to a text that the caller owns. Everything is
// appended in place so that a whole document can be written without temporary strings.
namespace pagrino::pdf {

void AppendInteger(std::string& out, int64_t value);
// Fixed point with twelve decimals; negative zero (also after rounding) is written as zero.
// False when the number has no written form (infinity, NaN); nothing is appended then.
[[nodiscard]] bool AppendReal(std::string& out, double value);
void AppendName(std::string& out, std::string_view name);
void AppendRef(std::string& out, Ref ref);

// The written form of a direct object. False when the object cannot be written: a
// non-finite number, or a stream held inside another object (streams are only ever
// written at the top level, see AppendStreamDict).
[[nodiscard]] bool AppendObject(std::string& out, const Object& obj);

// A stream's dictionary with Length set to the length of its data. A Length that the
// dictionary holds is replaced: the data is what goes into the file.
[[nodiscard]] bool AppendStreamDict(std::string& out, const Dict& dict, size_t length);

} // namespace pagrino::pdf
