#include "compose/compose.h"
#include "driver/application.h"
#include "driver/logger.h"
#include "settings/configuration.h"

#include <string>

namespace wendmark {

void Application::createCoverSheet() {
  if (!description.isOpen()) {
    return; // no description of this run's to compose
  }
  // A font file the settings leave out is told of, but the sheet does not need it: the step
  // goes on and does not fail.
  pagrino::Result<pagrino::Settings> settings = pagrino::NewDefaultConfiguration();
  if (settings.ok()) {
    for (const std::string& w : settings->warnings) {
      Warn(w);
    }
  }
  if (!settings.ok()) {
    settingsProblem = settings.error().message();
    return;
  }
  if (pagrino::Error e = description.rewind()) {
    fail(e.message());
    return;
  }
  const pagrino::Composition c = pagrino::ComposeFileFrom(description, odsCode + ".pdf", *settings);
  // The built-in font drawn from the program's own copy prints the address as written.
  for (const std::string& n : c.notes) {
    Warn(n);
  }
  // A sheet that does not show the address as written is a failed step, though it is made.
  for (const std::string& w : c.warnings) {
    fail(w);
  }
  if (c.error) {
    fail(c.error.message());
  }
}

} // namespace wendmark
