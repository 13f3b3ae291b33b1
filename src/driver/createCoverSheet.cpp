#include "compose/createFile.h"
#include "driver/application.h"
#include "settings/configuration.h"

#include <string>
#include <vector>

namespace wendmark {

void Application::createCoverSheet() {
  if (!description.isOpen()) {
    return; // no description of this run's to compose
  }
  // The settings are prepared on the first composition of the process.
  pagrino::Result<pagrino::Configuration> conf = pagrino::NewDefaultConfiguration();
  if (!conf.ok()) {
    settingsProblem = conf.error().message();
    return;
  }
  if (pagrino::Error e = description.rewind()) {
    fail(e.message());
    return;
  }
  std::vector<std::string> warnings;
  const pagrino::Error e = pagrino::CreateFileFrom(description, odsCode + ".pdf", *conf, &warnings);
  // A sheet that does not show the address as written is a failed step, though it is made.
  for (const std::string& w : warnings) {
    fail(w);
  }
  if (e) {
    fail(e.message());
  }
}

} // namespace wendmark
