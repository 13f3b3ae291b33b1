#include "fonts/catalogue.h"

#include "base/file.h"
#include "base/memory.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "fonts/preparedFont.h"
#include "messages.h"

#include <algorithm>

namespace pagrino {
namespace {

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

void FontCatalogue::addFile(const std::string& name, const std::string& path) {
  fonts_.insert_or_assign(name, Entry{nullptr, path});
}

void FontCatalogue::addBuiltin(const std::string& name) {
  fonts_.insert_or_assign(name, Entry{nullptr, {}});
}

void FontCatalogue::add(const std::string& name, std::shared_ptr<const PreparedFont> font) {
  fonts_.insert_or_assign(name, Entry{std::move(font), {}});
}

bool FontCatalogue::has(std::string_view name) const { return fonts_.find(name) != fonts_.end(); }

std::vector<std::string> FontCatalogue::names() const {
  std::vector<std::string> names;
  names.reserve(fonts_.size());
  for (const auto& entry : fonts_) {
    names.push_back(entry.first);
  }
  return names;
}

Result<FontCatalogue::Loaded> FontCatalogue::load(std::string_view name) const {
  const auto it = fonts_.find(name);
  if (it == fonts_.end()) {
    return Loaded{};
  }
  if (it->second.font) {
    return Loaded{it->second.font, {}};
  }
  const std::string& path = it->second.path;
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
  return Loaded{std::make_shared<const PreparedFont>(std::move(*font)), std::move(fallback)};
}

} // namespace pagrino
