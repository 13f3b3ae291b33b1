#include "driver/steps.h"

#include "driver/logger.h"
#include "driver/optionChecks.h"
#include "driver/upper.h"
#include "settings/messages.h"

namespace wendmark {

void Application::fail(const std::string& text) {
  Warn(text);
  hasError = true;
}

void PrintBanner() { PrintOut(std::string_view(kBanner, sizeof kBanner - 1)); }

int RunSteps(Application& app) {
  app.hasError = false;
  app.tempFilename = kTempFilename;
  app.odsEndpoint = kOdsEndpoint;
  app.odsCode = UpperCase(app.odsCode);

  // A code that would name anything but a plain file here, or a typed address that would be
  // more than the one text of the description, ends the run before anything is asked or made.
  if (const auto problem = CodeProblem(app.odsCode)) {
    app.fail(*problem);
  }
  if (const auto problem = AddressProblem(app.AddressOverride)) {
    app.fail(*problem);
  }
  if (!app.hasError && app.AddressOverride.empty()) {
    app.lookupOrganisation();
    if (!app.hasError) {
      app.parseResponse();
    }
  }
  // A failed look-up leaves nothing to put on a sheet: no description, no PDF, and an older
  // sheet of the code stays as it is.
  if (!app.hasError) {
    app.tempFileWrite();
    app.createCoverSheet();
    if (app.settingsProblem) {
      // The run ends here with the settings line alone; the description goes with it.
      if (app.description.isOpen()) {
        (void)app.description.removeName();
        (void)app.description.close();
      }
      std::fflush(stdout);
      const std::string line = pagrino::msg::ConfigDirProblem(*app.settingsProblem);
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
      return 1;
    }
    app.tempFileDelete();
  }
  if (const auto lost = StandardOutputFailure()) {
    app.fail(*lost);
  }

  std::fflush(stdout);
  std::fflush(stderr);
  return app.hasError ? 1 : 0;
}

} // namespace wendmark
