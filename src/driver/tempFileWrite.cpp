#include "base/file.h"
#include "driver/application.h"
#include "driver/descriptionFile.h"

#include <chrono>
#include <random>
#include <thread>

namespace wendmark {
namespace {

constexpr unsigned kDescriptionMode = 0644;
// Far above any description a run writes (the address of an answer is at most a few times the
// answer's 8 MiB): a larger file is no description of ours.
constexpr uint64_t kLargestDescription = 64 << 20;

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
  if (!text.ok() || !IsOwnDescription(*text)) {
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

} // namespace wendmark
