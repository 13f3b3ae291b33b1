#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendmark {

// The text of the value at a dotted path of object keys ("Organisation.GeoLoc.Location.Town")
// in a JSON text, or an empty text when there is none.
//
// The search starts at the first "{" or "[" byte; what stands before it is skipped unread and
// a first "[" means no value at all. Members are visited in order. For an inner key, a
// matching member whose value is an object is searched for the rest of the path, and when the
// rest is not there the search goes on with the following members. For the last key, the
// first matching member gives the result.
//
// The result by kind: a string decoded (escapes, surrogate pairs; a lone surrogate gives
// U+FFFD); a number as written when it is an optional minus and digits only, otherwise in its
// shortest decimal form without exponent ("0" when it cannot be read); "true" or "false"; null
// empty; an object or array as written, from its bracket to the matching one.
//
// Any bytes are accepted. The scan is iterative and linear in the length of the text, so deep
// nesting, truncation and binary data give a text rather than a crash.
std::string JsonPathQuery(std::string_view json, std::string_view path);

// Where the JSON value that begins at the text's first "{" or "[" ends: the offset just after
// its closing bracket. npos when the text has neither byte, or when the value does not close:
// every string in it must end with its quotation mark and every object and array with the
// bracket of its own kind. Nothing else of the value is checked, and what follows it is not
// looked at.
size_t JsonValueEnd(std::string_view json);

// The text holds no "{" or "[", or the value that begins at the first of them closes. An
// answer cut off in the middle fails this, wherever the cut falls.
bool JsonValueComplete(std::string_view json);

// The elements of the array that begins at the first non-blank byte of the text, each as
// written; empty when no array begins there. An element that is cut off ends the list.
std::vector<std::string_view> JsonArrayElements(std::string_view array);

// The text that JSON string content stands for, decoded by the rule above; the content ends
// at a quotation mark that no reverse solidus escapes.
std::string DecodeJSONStringContent(std::string_view content);

// The text of a JSON number token by the rule above ("1e3" gives "1000", "007" stays).
std::string JsonNumberText(std::string_view token);

} // namespace wendmark
