#include "compose/createFile.h"

#include "base/memory.h"
#include "composer/reader/fromJSON.h"
#include "pdf/document.h"
#include "pdf/validate.h"
#include "pdf/writer.h"
#include "compose/bufferedWriter.h"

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

Error CreateFile(const std::string& descriptionFile, const std::string& outFile,
                 const Configuration& conf, std::vector<std::string>* warnings) {
  auto desc = platform::File::openRead(descriptionFile);
  if (!desc.ok()) {
    return desc.error();
  }
  return CreateFileFrom(*desc, outFile, conf, warnings);
}

Error CreateFileFrom(platform::File& description, const std::string& outFile,
                     const Configuration& conf, std::vector<std::string>* warnings) {
  if (outFile.empty()) {
    return Error::msg("pagrino: missing output file name");
  }
  if (description.isNamedBy(outFile)) {
    return sameFile(outFile);
  }
  if (auto size = description.size();
      size.ok() && static_cast<uint64_t>(*size) > kDescriptionLimit) {
    return Error::msg("read " + description.name() + ": " +
                      platform::TooLargeReason(kDescriptionLimit));
  }
  auto out = platform::OutputFile::open(outFile, kOutputMode);
  if (!out.ok()) {
    return out.error();
  }
  // A large description makes a document of tens of megabytes in memory, in small pieces.
  if (auto size = description.size(); size.ok() && *size > kLargeDescription) {
    platform::PrepareLargeHeap(static_cast<size_t>(*size) * kMemoryPerDescriptionByte);
  }
  // On a failure the output is dropped unfinished: an older file of its name stays as it was.
  platform::LimitedReader rd(description, kDescriptionLimit, description.name());
  if (Error e = Create(rd, *out, conf, platform::Now(), warnings)) {
    return e;
  }
  return out->commit();
}

Error Create(platform::Reader& rd, platform::Writer& out, const Configuration& conf,
             const platform::LocalTime& now, std::vector<std::string>* warnings) {
  pdf::Document doc = pdf::Document::skeleton();
  const ComposeContext ctx{conf.TimestampFormat, now};
  Result<std::vector<std::string>> drawn = FromJSON(doc, ctx, rd);
  if (!drawn.ok()) {
    return drawn.error();
  }
  if (warnings != nullptr) {
    warnings->insert(warnings->end(), drawn->begin(), drawn->end());
  }
  if (conf.PostProcessValidate) {
    if (Error e = pdf::Validate(doc, conf.ValidationMode)) {
      return e;
    }
  }

  BufferedWriter buffered(out);
  const Error written = pdf::Write(doc, buffered, WriteOptionsOf(conf), now);
  // The writer cannot reach the buffer, so this flush passes on the file's last bytes; its
  // failure matters as much as any other write's.
  const Error flushed = buffered.flush();
  if (written) {
    return written;
  }
  return flushed;
}

} // namespace pagrino
