#include "driver/run.h"

#include "driver/logger.h"
#include "driver/upper.h"
#include "settings/messages.h"

namespace wendmark {

void Application::fail(const std::string& text) {
  Warn(text);
  hasError = true;
}

void PrintBanner(std::FILE* out) {
  std::fwrite(kBanner, 1, sizeof kBanner - 1, out);
  std::fflush(out);
}

int RunSteps(Application& app) {
  app.hasError = false;
  app.tempFilename = kTempFilename;
  app.odsEndpoint = kOdsEndpoint;
  app.odsCode = UpperCase(app.odsCode);

  if (app.AddressOverride.empty()) {
    app.lookupOrganisation();
    app.parseResponse();
  }
  // These run whatever happened before: the description is removed even after a failure.
  app.tempFileWrite();
  app.createCoverSheet();
  if (app.settingsProblem) {
    // The run ends here, as when the composer ends the process: no warning line and no
    // removal of the description.
    std::fflush(stdout);
    const std::string line = pagrino::msg::ConfigDirProblem(*app.settingsProblem);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
  }
  app.tempFileDelete();

  std::fflush(stdout);
  std::fflush(stderr);
  return app.hasError ? 1 : 0;
}

} // namespace wendmark
