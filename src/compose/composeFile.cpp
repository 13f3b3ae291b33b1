#include "base/folders.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "compose/compose.h"
#include "composer/pageFonts/standardFonts.h"
#include "composer/reader/fromJSON.h"
#include "fonts/builtinFont.h"
#include "pdf/document.h"
#include "pdf/validate.h"
#include "pdf/writer.h"
#include "settings/fontInstall.h"
#include "truetype/font.h"

namespace pagrino {
namespace {

constexpr unsigned kOutputMode = 0666;
// Descriptions from about a thousand pages on; a document in memory takes about this many
// bytes per byte of its description.
constexpr int64_t kLargeDescription = 256 << 10;
constexpr size_t kMemoryPerDescriptionByte = 24;

Error sameFile(const std::string& outFile) {
  return Error::msg("pagrino: " + outFile + " is the description file itself");
}

} // namespace

Composition ComposeFile(const std::string& descriptionFile, const std::string& outFile,
                        const Settings& settings) {
  auto desc = platform::File::openRead(descriptionFile);
  if (!desc.ok()) {
    return {desc.error(), {}, {}};
  }
  return ComposeFileFrom(*desc, outFile, settings);
}

Composition ComposeFileFrom(platform::File& description, const std::string& outFile,
                            const Settings& settings) {
  if (outFile.empty()) {
    return {Error::msg("pagrino: missing output file name"), {}, {}};
  }
  if (description.isNamedBy(outFile)) {
    return {sameFile(outFile), {}, {}};
  }
  if (auto size = description.size();
      size.ok() && static_cast<uint64_t>(*size) > kDescriptionLimit) {
    return {Error::msg("read " + description.name() + ": " +
                       platform::TooLargeReason(kDescriptionLimit)),
            {},
            {}};
  }
  auto out = platform::OutputFile::open(outFile, kOutputMode);
  if (!out.ok()) {
    return {out.error(), {}, {}};
  }
  // A large description makes a document of tens of megabytes in memory, in small pieces:
  // a hint, taken only by a program that allowed it.
  if (auto size = description.size(); size.ok() && *size > kLargeDescription) {
    platform::PrepareLargeHeap(static_cast<size_t>(*size) * kMemoryPerDescriptionByte);
  }
  // On a failure the output is dropped unfinished: an older file of its name stays as it was.
  platform::LimitedReader rd(description, kDescriptionLimit, description.name());
  // An image's relative "src" is found from the description's folder.
  Composition composed =
      Compose(rd, *out, settings, platform::Now(), platform::FolderOf(description.name()));
  if (!composed.error) {
    composed.error = out->commit();
  }
  return composed;
}

Composition Compose(platform::Reader& rd, platform::Writer& out, const Settings& settings,
                    const platform::LocalTime& now, const std::string& imageFolder) {
  const Configuration& conf = settings.configuration;
  pdf::Document doc = pdf::Document::skeleton();
  const ComposeContext ctx{conf.TimestampFormat, now, &settings.fonts, imageFolder,
                           conf.DateFormat};
  Composed drawn = FromJSON(doc, ctx, rd);
  Composition c{std::move(drawn.error), std::move(drawn.warnings), std::move(drawn.notes)};
  if (c.error) {
    return c;
  }
  if (conf.PostProcessValidate) {
    if (Error e = pdf::Validate(doc, conf.ValidationMode)) {
      c.error = e;
      return c;
    }
  }

  // The writer hands the file on in pieces of 64 KB: nothing is gained by a buffer here.
  c.error = pdf::Write(doc, out, WriteOptionsOf(conf), now);
  return c;
}

std::vector<std::string> StandardFontNames() { return CoreFontNames(); }

Result<std::string> InstallFont(Settings& settings, const std::string& file) {
  return InstallFontFile(settings, file, CoreFontNames(), truetype::CheckDrawable);
}

bool StandardFontCanShow(std::string_view font, std::string_view text) {
  if (!IsCoreFont(font)) {
    return false;
  }
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    const int32_t rune = DecodeRune(text, i, len);
    if (rune < 0) {
      return true;
    }
    if (!CoreEncodingHas(static_cast<char32_t>(rune))) {
      return false;
    }
    i += len;
  }
  return true;
}

std::string_view BuiltinFontName() { return kBuiltinFontName; }

} // namespace pagrino
