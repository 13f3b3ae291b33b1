#pragma once

#include <map>
#include <string>

namespace pagrino {

// Named declarations of one level (document, page or content), names compared exactly.
template <class T> using NamedTable = std::map<std::string, T, std::less<>>;

} // namespace pagrino
