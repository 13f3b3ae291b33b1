// The wendmark program: banner, command line, then the run's fixed steps.
#include "base/commandLine.h"
#include "base/memory.h"
#include "driver/application.h"
#include "driver/logger.h"
#include "driver/options.h"
#include "driver/steps.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  pagrino::platform::SetBinaryStdStreams();
  // A closed standard error must not end a run between writing its description and removing
  // it: the warning is lost, the run goes on and ends with status 1.
  pagrino::platform::FailWritesToClosedPipes();
  // A large composition readies its heap at once rather than take a page fault per page.
  pagrino::platform::AllowHeapTuning();
  wendmark::PrintBanner();

  const std::vector<std::string> commandLine = pagrino::platform::CommandLineArgs(argc, argv);
  wendmark::Application app;
  wendmark::OptionSet options(commandLine.empty() ? "" : commandLine[0]);
  options.addString("ods", "ODS CODE", "QVX", &app.odsCode);
  options.addString("address", "ADDRESS OVERRIDE", "", &app.AddressOverride);

  const std::vector<std::string> args(commandLine.begin() + (commandLine.empty() ? 0 : 1),
                                      commandLine.end());
  const auto parsed = options.parse(args);
  if (parsed.outcome != wendmark::OptionSet::Outcome::Ok) {
    std::string text;
    if (parsed.outcome == wendmark::OptionSet::Outcome::Error) {
      text = parsed.message + "\n";
    }
    text += options.usage();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    if (parsed.outcome == wendmark::OptionSet::Outcome::Error) {
      return 2;
    }
    // Help asked for, but the banner was lost: not a success either.
    if (const auto lost = wendmark::StandardOutputFailure()) {
      wendmark::Warn(*lost);
      return 1;
    }
    return 0;
  }
  return wendmark::RunSteps(app);
}
