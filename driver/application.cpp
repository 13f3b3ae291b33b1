#include "driver/run.h"

#include "driver/logger.h"
#include "driver/upper.h"

namespace wendmark {

void Application::fail(const std::string& text) {
  warn(text);
  hasError = true;
}

void printBanner(std::FILE* out) {
  std::fwrite(kBanner, 1, sizeof kBanner - 1, out);
  std::fflush(out);
}

int runSteps(Application& app) {
  app.hasError = false;
  app.tempFilename = kTempFilename;
  app.odsEndpoint = kOdsEndpoint;
  app.odsCode = upperCase(app.odsCode);

  if (app.AddressOverride.empty()) {
    app.lookupOrganisation();
    app.parseResponse();
  }
  // These run whatever happened before: the description is removed even after a failure.
  app.tempFileWrite();
  app.createCoverSheet();
  app.tempFileDelete();

  std::fflush(stdout);
  std::fflush(stderr);
  return app.hasError ? 1 : 0;
}

} // namespace wendmark
