#include "settings/userFonts.h"

#include "base/file.h"
#include "base/memory.h"
#include "settings/builtinFont.h"
#include "settings/fontPreparer.h"
#include "settings/messages.h"
#include "settings/preparedFont.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace pagrino::userfonts {
namespace {

struct Entry {
  std::shared_ptr<const PreparedFont> font; // null until read from path
  std::string path;                         // empty for the built-in font
  // Set when the built-in font's file could not be read and the program's copy stands in.
  std::string fallback;
};

struct Registry {
  std::shared_mutex lock;
  std::map<std::string, Entry, std::less<>> fonts;
  std::string folder;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Shaping text in a font and cutting its subset allocate memory of about twice the font's
// size (Roboto's 330 KB) soon after the font is read; the heap is readied for that much at once.
// A large font (a CJK one runs to megabytes) need not be shaped or cut whole, so the readying
// stops at a bound.
void prepareHeapForFont(size_t fontSize) {
  constexpr size_t kHeapPerFontByte = 2;
  constexpr size_t kMostHeapForFont = 4 << 20;
  platform::PrepareHeap(std::min(fontSize * kHeapPerFontByte, kMostHeapForFont));
}

// A prepared-font file, or the built-in font for an empty path.
Result<PreparedFont> readFont(const std::string& path) {
  if (path.empty()) {
    prepareHeapForFont(BuiltinFontProgram().size());
    auto font = PrepareTrueType(BuiltinFontProgram());
    if (!font.ok()) {
      return Error::msg(std::string("pagrino: built-in font: ") + font.error().message());
    }
    return font;
  }
  auto data = platform::MapFile(path, kPreparedFontLimit);
  if (!data.ok()) {
    return data.error();
  }
  prepareHeapForFont(data->size());
  auto font = DecodePreparedFont(*data);
  if (!font.ok()) {
    return Error::msg(path + ": " + font.error().message());
  }
  return font;
}

} // namespace

void Register(const std::string& name, std::shared_ptr<const PreparedFont> font) {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  r.fonts[name] = Entry{std::move(font), {}, {}};
}

void RegisterFile(const std::string& name, const std::string& path) {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  r.fonts[name] = Entry{nullptr, path, {}};
}

void RegisterBuiltin(const std::string& name) {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  r.fonts[name] = Entry{nullptr, {}, {}};
}

bool Has(const std::string& name) {
  Registry& r = registry();
  std::shared_lock guard(r.lock);
  return r.fonts.find(name) != r.fonts.end();
}

Result<std::shared_ptr<const PreparedFont>> Load(const std::string& name,
                                                 std::vector<std::string>* warnings) {
  Registry& r = registry();
  std::string path;
  {
    std::shared_lock guard(r.lock);
    const auto it = r.fonts.find(name);
    if (it == r.fonts.end()) {
      return std::shared_ptr<const PreparedFont>();
    }
    if (it->second.font) {
      if (!it->second.fallback.empty() && warnings != nullptr) {
        warnings->push_back(it->second.fallback);
      }
      return it->second.font;
    }
    path = it->second.path;
  }
  // Read outside the lock; two threads asking at once read the file twice, harmlessly.
  auto font = readFont(path);
  std::string fallback;
  if (!font.ok() && !path.empty() && name == kBuiltinFontName) {
    // A damaged copy of the built-in font must not cost the documents that need it (the cover
    // sheet of an address that Helvetica cannot show): the program carries the font itself.
    fallback = msg::BuiltinFontFromProgram(font.error().message());
    font = readFont({});
  }
  if (!font.ok()) {
    return font.error();
  }
  if (!fallback.empty() && warnings != nullptr) {
    warnings->push_back(fallback);
  }
  auto loaded = std::make_shared<const PreparedFont>(std::move(*font));
  std::unique_lock guard(r.lock);
  const auto it = r.fonts.find(name);
  if (it != r.fonts.end() && it->second.path == path) {
    if (!it->second.font) {
      it->second.font = loaded;
      it->second.fallback = fallback;
    }
    return it->second.font;
  }
  return loaded;
}

std::shared_ptr<const PreparedFont> Get(const std::string& name) {
  auto font = Load(name);
  return font.ok() ? *font : nullptr;
}

std::vector<std::string> Names() {
  Registry& r = registry();
  std::shared_lock guard(r.lock);
  std::vector<std::string> names;
  names.reserve(r.fonts.size());
  for (const auto& entry : r.fonts) {
    names.push_back(entry.first);
  }
  return names;
}

std::string Folder() {
  Registry& r = registry();
  std::shared_lock guard(r.lock);
  return r.folder;
}

void SetFolder(const std::string& folder) {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  r.folder = folder;
}

void ClearForTesting() {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  r.fonts.clear();
  r.folder.clear();
}

} // namespace pagrino::userfonts
