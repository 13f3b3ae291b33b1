#include "compose/compose.h"
#include "driver/application.h"
#include "settings/configuration.h"

#include <string>

namespace wendmark {

void Application::createCoverSheet() {
  if (!description.isOpen()) {
    return; // no description of this run's to compose
  }
  pagrino::Result<pagrino::Settings> settings = pagrino::NewDefaultConfiguration();
  if (!settings.ok()) {
    settingsProblem = settings.error().message();
    return;
  }
  if (pagrino::Error e = description.rewind()) {
    fail(e.message());
    return;
  }
  const pagrino::Composition c = pagrino::ComposeFileFrom(description, odsCode + ".pdf", *settings);
  // A sheet that does not show the address as written is a failed step, though it is made.
  for (const std::string& w : c.warnings) {
    fail(w);
  }
  if (c.error) {
    fail(c.error.message());
  }
}

} // namespace wendmark
