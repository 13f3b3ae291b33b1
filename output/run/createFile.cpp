#include "output/run/createFile.h"

#include "composer/create/fromJSON.h"
#include "output/pdf/document.h"
#include "output/pdf/writer.h"
#include "output/platform/clock.h"
#include "output/run/bufferedWriter.h"

#include <optional>

namespace pagrino {
namespace {

constexpr unsigned kOutputMode = 0666;

} // namespace

Error CreateFile(const std::string& inFile, const std::string& inFileJSON,
                 const std::string& outFile, const Configuration* conf) {
  auto desc = platform::File::openRead(inFileJSON);
  if (!desc.ok()) {
    return desc.error();
  }

  // An input document is only looked at when it exists; an empty name never does.
  std::optional<platform::File> input;
  if (platform::fileExists(inFile)) {
    auto in = platform::File::openRead(inFile);
    if (!in.ok()) {
      (void)desc->close();
      return in.error();
    }
    input = std::move(*in);
  }

  // Without an output name of its own the result replaces the input document, written next to
  // it first.
  const bool inPlace = outFile.empty() || outFile == inFile;
  if (inPlace && inFile.empty()) {
    (void)desc->close();
    return Error::msg("pagrino: missing output file name");
  }
  const std::string target = inPlace ? inFile + ".tmp" : outFile;

  // The settings are prepared before the output is opened: when they cannot be, the process
  // ends inside NewDefaultConfiguration, and an older file under the output name must not be
  // left behind truncated.
  std::optional<Configuration> defaults;
  if (conf == nullptr) {
    defaults = NewDefaultConfiguration();
    conf = &*defaults;
  }

  auto out = platform::File::create(target, kOutputMode);
  if (!out.ok()) {
    if (input) {
      (void)input->close();
    }
    (void)desc->close();
    return out.error();
  }

  if (Error e = Create(input ? &*input : nullptr, &*desc, *out, conf)) {
    // Nothing half-written stays behind.
    (void)out->close();
    if (input) {
      (void)input->close();
    }
    (void)desc->close();
    (void)platform::removeFile(target);
    return e;
  }

  if (Error e = out->close()) {
    return e;
  }
  if (input) {
    if (Error e = input->close()) {
      return e;
    }
  }
  if (Error e = desc->close()) {
    return e;
  }
  if (inPlace) {
    return platform::renameFile(target, inFile);
  }
  return {};
}

Error Create(platform::Reader* rs, platform::Reader* rd, platform::File& w,
             const Configuration* conf) {
  if (rd == nullptr) {
    return Error::msg("pagrino: Create: missing rd");
  }
  const Configuration settings = conf != nullptr ? *conf : NewDefaultConfiguration();
  if (rs != nullptr) {
    return Error::msg("pagrino: composing onto an existing document is not supported");
  }

  pdf::Document doc = pdf::Document::skeleton(settings);
  if (Error e = FromJSON(doc, *rd)) {
    return e;
  }
  if (settings.PostProcessValidate) {
    if (Error e = pdf::Validate(doc, settings.ValidationMode)) {
      return e;
    }
  }

  BufferedWriter out(w);
  const Error written = pdf::Write(doc, out, pdf::WriteContext{platform::now(), 0});
  // The writer cannot reach the buffer, so this flush passes on the file's last bytes; its
  // failure matters as much as any other write's.
  const Error flushed = out.flush();
  if (written) {
    return written;
  }
  return flushed;
}

} // namespace pagrino
