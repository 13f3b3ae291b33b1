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
// Far above any description a run writes (the address of an answer is at most a few times the
// answer's 8 MiB): a larger file is no description of ours.
constexpr uint64_t kLargestDescription = 64 << 20;

// Whether the text is a description as this program writes it, for whatever address.
bool isOwnDescription(std::string_view text) {
  for (const std::string_view font : {kStandardFont, std::string_view(pagrino::kBuiltinFontName)}) {
    const size_t head = kHead.size() + font.size() + kHeadAfterFont.size();
    if (text.size() >= head + kTail.size() && text.starts_with(kHead) &&
        text.substr(kHead.size(), font.size()) == font &&
        text.substr(kHead.size() + font.size()).starts_with(kHeadAfterFont) &&
        text.ends_with(kTail)) {
      return DescriptionText(text.substr(head, text.size() - head - kTail.size())) == text;
    }
  }
  return false;
}

enum class Found {
  Removed, // a description that no live run holds, now gone
  Other,   // anything that is no description of ours, left as it is
  Waiting, // held by a live run, or gone meanwhile: tried again
};

// Looks at the regular file that has the description's name. A live run holds a lock on its
// description from before it has the name until after the name is removed, so a description
// that no one holds was left by a run that is no longer alive (killed before it could remove
// it) and would otherwise keep every later run out. Only the name that was checked is removed.
Found removeIfLeftBehind(const std::string& name) {
  auto other = pagrino::platform::File::openRead(name);
  if (!other.ok()) {
    return Found::Waiting;
  }
  pagrino::Result<bool> locked = other->tryLock();
  // A lock that cannot be taken at all (a file system without locks) tells nothing: waited for.
  if (!locked.ok() || !*locked || !other->isNamedBy(name)) {
    return Found::Waiting;
  }
  pagrino::Result<std::string> text = other->readAll(kLargestDescription);
  if (!text.ok() || !isOwnDescription(*text)) {
    return Found::Other;
  }
  return other->removeName() ? Found::Waiting : Found::Removed;
}

// Makes the description file new, holding the text and the run's lock. A regular file of that
// name may be another run's, so the run waits for it to go, up to wait; one that no live run
// holds is replaced; anything else there (a link, a FIFO, a folder) is no run's and fails at
// once. Nothing at the name is ever truncated or followed, and only a description of ours
// that no one holds is removed.
pagrino::Result<pagrino::platform::File>
createDescription(const std::string& name, std::string_view text, std::chrono::milliseconds wait) {
  using pagrino::platform::FileKind;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::minstd_rand jitter(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
  bool otherFile = false; // the file there is not ours: no need to read it again
  bool wasMissing = false;
  for (;;) {
    auto file = pagrino::platform::File::createLocked(name, text, kDescriptionMode);
    if (file.ok()) {
      return file;
    }
    const FileKind kind = pagrino::platform::KindOf(name);
    // Nothing at the name twice: the failure was not another run's file, which can go just
    // before it is looked at, but the folder or the write (read-only, full).
    if ((kind != FileKind::Regular && kind != FileKind::Missing) ||
        (kind == FileKind::Missing && wasMissing)) {
      return file;
    }
    wasMissing = kind == FileKind::Missing;
    if (wasMissing) {
      continue;
    }
    if (kind == FileKind::Regular && !otherFile) {
      const Found found = removeIfLeftBehind(name);
      if (found == Found::Removed) {
        continue;
      }
      otherFile = found == Found::Other;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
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

void Application::tempFileWrite(std::chrono::milliseconds waitForOtherRun) {
  const std::string text = DescriptionText(AddressOverride);
  // A failed write leaves nothing: the file has the name only once it holds the whole text.
  auto file = createDescription(tempFilename, text, waitForOtherRun);
  if (!file.ok()) {
    fail(file.error().message());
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
