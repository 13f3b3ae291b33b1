#pragma once

#include <string_view>

namespace pagrino::cli {

// docs/description.schema.json as it stood when the program was built.
std::string_view DescriptionSchema();

} // namespace pagrino::cli
