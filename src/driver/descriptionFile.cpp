#include "driver/descriptionFile.h"

#include "base/file.h"
#include "base/utf8.h"
#include "composer/fonts/standardFonts.h"
#include "driver/application.h"
#include "driver/jsonPath.h"
#include "driver/logger.h"
#include "run/createFile.h"
#include "settings/builtinFont.h"
#include "settings/configuration.h"

#include <chrono>
#include <random>
#include <thread>

namespace wendmark {
namespace {

// clang-format off
constexpr std::string_view kHead =
    "{\n"
    "\t\"paper\": \"A4\",\n"
    "\t\"crop\": \"10\",\n"
    "\t\"origin\": \"UpperLeft\",\n"
    "\t\"debug\": false,\n"
    "\t\"contentBox\": false,\n"
    "\t\"guides\": true,\n"
    "\t\"colors\": {\n"
    "\t\t\"DarkOrange\": \"#FF8C00\"\n"
    "\t},\n"
    "\t\"fonts\": {\n"
    "\t\t\"label\": {\n"
    "\t\t\t\"name\": \"";

constexpr std::string_view kStandardFont = "Helvetica";

constexpr std::string_view kHeadAfterFont =
    "\",\n"
    "\t\t\t\"size\": 14,\n"
    "\t\t\t\"col\": \"#000000\"\n"
    "\t\t}\n"
    "\t},\n"
    "\t\"margin\": {\n"
    "\t\t\"width\": 60\n"
    "\t},\n"
    "\t\"pages\": {\n"
    "\t\t\"1\": {\n"
    "\t\t\t\"content\": {\n"
    "\t\t\t\t\"text\": [\n"
    "\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\"hide\": false,\n"
    "\t\t\t\t\t\t\"value\": \"";

constexpr std::string_view kTail =
    "\",\n"
    "\t\t\t\t\t\t\"anchor\": \"l\",\n"
    "\t\t\t\t\t\t\"dy\": -200,\n"
    "\t\t\t\t\t\t\"font\": {\n"
    "\t\t\t\t\t\t\t\"name\": \"$label\"\n"
    "\t\t\t\t\t\t}\n"
    "\t\t\t\t\t}\n"
    "\t\t\t\t]\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "}";
// clang-format on

static_assert(kHead.size() + kStandardFont.size() + kHeadAfterFont.size() == kDescriptionHeadSize);
static_assert(kTail.size() == kDescriptionTailSize);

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

std::string_view LabelFont(std::string_view address) {
  const std::string text = DecodeJSONStringContent(address);
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    const int32_t rune = pagrino::DecodeRune(text, i, len);
    if (rune < 0) {
      // Not UTF-8: the standard font shows the bytes as they are.
      return kStandardFont;
    }
    if (!pagrino::CoreEncodingHas(static_cast<char32_t>(rune))) {
      return pagrino::kBuiltinFontName;
    }
    i += len;
  }
  return kStandardFont;
}

std::string DescriptionText(std::string_view address) {
  const std::string_view font = LabelFont(address);
  std::string out;
  out.reserve(kDescriptionHeadSize + font.size() + address.size() + kTail.size());
  out += kHead;
  out += font;
  out += kHeadAfterFont;
  out += address;
  out += kTail;
  return out;
}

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

void Application::createCoverSheet() {
  if (!description.isOpen()) {
    return; // no description of this run's to compose
  }
  // The settings are prepared on the first composition of the process. A font file they leave
  // out is told of, but the sheet does not need it: the step goes on and does not fail.
  std::vector<std::string> settingsWarnings;
  pagrino::Result<pagrino::Configuration> conf =
      pagrino::NewDefaultConfiguration(&settingsWarnings);
  for (const std::string& w : settingsWarnings) {
    Warn(w);
  }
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
