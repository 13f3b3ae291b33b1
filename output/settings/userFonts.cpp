/*
 * Holds the process-wide map from font name to prepared font, and the fonts folder path. Each
 * function here takes the registry's lock itself, shared for reading and exclusive for changes,
 * and hands out copies, so callers never hold references into guarded data.
 */
#include "output/settings/userFonts.h"

#include <mutex>
#include <shared_mutex>

namespace pagrino::userfonts {
namespace {

struct Registry {
  std::shared_mutex lock;
  // Shared ownership keeps a font alive for callers of Get even after it is replaced or cleared.
  std::map<std::string, std::shared_ptr<const PreparedFont>, std::less<>> fonts;
  std::string folder;
};

Registry& registry() {
  // Constructed on first use; the language makes concurrent first calls wait for it.
  static Registry r;
  return r;
}

} // namespace

void Register(const std::string& name, std::shared_ptr<const PreparedFont> font) {
  Registry& r = registry();
  std::unique_lock guard(r.lock);
  // A name already present gets the new font.
  r.fonts[name] = std::move(font);
}

bool Has(const std::string& name) {
  Registry& r = registry();
  std::shared_lock guard(r.lock);
  return r.fonts.find(name) != r.fonts.end();
}

std::shared_ptr<const PreparedFont> Get(const std::string& name) {
  Registry& r = registry();
  std::shared_lock guard(r.lock);
  const auto it = r.fonts.find(name);
  // An unknown name gives nullptr.
  return it == r.fonts.end() ? nullptr : it->second;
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
