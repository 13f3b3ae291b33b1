#include "base/file.h"
#include "driver/application.h"
#include "driver/descriptionFile.h"

#include <chrono>
#include <random>
#include <thread>

namespace wendmark {
namespace {

constexpr unsigned kDescriptionMode = 0644;
// Another run in the same folder holds its description from writing it to removing it, a few
// milliseconds; this is how long a run waits for it to go.
constexpr std::chrono::seconds kWaitForOtherRun{5};

// Makes the description file new. A regular file of that name may be another run's, so the
// run waits for it to go; anything else there (a link, a FIFO, a folder) is no run's and
// fails at once. Nothing at the name is ever opened, truncated or followed.
pagrino::Result<pagrino::platform::File> createDescription(const std::string& name) {
  using pagrino::platform::FileKind;
  const auto deadline = std::chrono::steady_clock::now() + kWaitForOtherRun;
  std::minstd_rand jitter(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
  for (;;) {
    auto file = pagrino::platform::File::createNew(name, kDescriptionMode);
    if (file.ok()) {
      return file;
    }
    const FileKind kind = pagrino::platform::KindOf(name);
    if ((kind != FileKind::Regular && kind != FileKind::Missing) ||
        std::chrono::steady_clock::now() >= deadline) {
      return file;
    }
    // Unequal pauses, so that runs started together do not keep meeting.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + jitter() % 19));
  }
}

} // namespace

void Application::tempFileWrite() {
  const std::string text = DescriptionText(AddressOverride);
  auto file = createDescription(tempFilename);
  if (!file.ok()) {
    fail(file.error().message());
    return;
  }
  if (pagrino::Error e = file->write(text.data(), text.size())) {
    // The part written is this run's own and goes again.
    (void)file->removeName();
    fail(e.message());
    return;
  }
  description = std::move(*file);
}

} // namespace wendmark
