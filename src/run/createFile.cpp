/*
 * Runs one composition, from a JSON description to PDF bytes. CreateFile opens and closes the
 * files around Create, which reads the description into a document skeleton, validates it if the
 * settings ask for that, and writes it through a buffer. Nothing reaches the output stream until
 * reading and validation have succeeded.
 */
#include "run/createFile.h"

#include "composer/model/description.h"
#include "composer/reader/fromJSON.h"
#include "pdf/document.h"
#include "pdf/validate.h"
#include "pdf/writer.h"
#include "run/bufferedWriter.h"

namespace pagrino {
namespace {

constexpr unsigned kOutputMode = 0666;

} // namespace

Error CreateFile(const std::string& descriptionFile, const std::string& outFile,
                 const Configuration& conf, std::vector<std::string>* warnings) {
  auto desc = platform::File::openRead(descriptionFile);
  if (!desc.ok()) {
    return desc.error();
  }
  if (outFile.empty()) {
    (void)desc->close();
    return Error::msg("pagrino: missing output file name");
  }

  // Created only after the description has opened and the name has been checked, so those failures
  // leave an existing file of this name untouched.
  auto out = platform::File::create(outFile, kOutputMode);
  if (!out.ok()) {
    (void)desc->close();
    return out.error();
  }

  if (Error e = Create(*desc, *out, conf, platform::Now(), warnings)) {
    // Nothing half-written stays behind.
    (void)out->close();
    (void)desc->close();
    (void)platform::RemoveFile(outFile);
    return e;
  }

  // A close can report a write that failed late, so its result decides the outcome too.
  if (Error e = out->close()) {
    return e;
  }
  return desc->close();
}

Error Create(platform::Reader& rd, platform::Writer& out, const Configuration& conf,
             const platform::LocalTime& now, std::vector<std::string>* warnings) {
  pdf::Document doc = pdf::Document::skeleton();
  const ComposeContext ctx{conf.TimestampFormat, now, warnings};
  if (Error e = FromJSON(doc, ctx, rd)) {
    return e;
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
  // The flush runs even after a failed write, but the write's error comes first and is the one
  // reported.
  if (written) {
    return written;
  }
  return flushed;
}

} // namespace pagrino
