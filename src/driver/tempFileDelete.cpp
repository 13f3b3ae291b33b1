#include "driver/application.h"

namespace wendmark {

void Application::tempFileDelete() {
  if (!description.isOpen()) {
    return;
  }
  const pagrino::Error removed = description.removeName();
  // Read-only to this run from here on: a failure to close loses nothing.
  (void)description.close();
  if (removed) {
    fail(removed.message());
  }
}

} // namespace wendmark
