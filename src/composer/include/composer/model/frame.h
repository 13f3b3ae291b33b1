#pragma once

#include "base/error.h"
#include "composer/model/namedTable.h"

#include <optional>

namespace pagrino {

// A border and a padding, as the document, a page and a content may give them: their records
// are read (an object each) and a level may not give both the single record and the table,
// but they are not drawn yet, and the content box leaves them out.
struct Border {};
struct Padding {};

// A level's single record ("border") beside a non-empty table of the same kind ("borders")
// fails with the level's message.
template <class T>
[[nodiscard]] Error CheckOneOrTable(const std::optional<T>& one, const NamedTable<T>& table,
                                    Error (*both)()) {
  return one && !table.empty() ? both() : Error();
}

} // namespace pagrino
