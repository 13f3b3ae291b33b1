#pragma once

namespace pagrino {

// A border and a padding, as the document, a page and a content may give them: their records
// are read (an object each) and a level may not give both the single record and the table,
// but they are not drawn yet, and the content box leaves them out.
struct Border {};
struct Padding {};

} // namespace pagrino
