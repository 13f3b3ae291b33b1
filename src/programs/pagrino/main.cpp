// The pagrino command line: compose a PDF from a page description, list and install fonts,
// print the description schema, show the version. Every piece of work is done by the libraries.
#include "base/commandLine.h"
#include "base/memory.h"
#include "base/version.h"
#include "compose/compose.h"
#include "descriptionSchema.h"
#include "settings/configuration.h"
#include "settings/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: pagrino <command> [arguments]\n"
    "\n"
    "Commands:\n"
    "  create DESCRIPTION.json OUTPUT.pdf   compose a PDF from a page description\n"
    "  fonts list                           list the standard fonts and the installed user fonts\n"
    "  fonts install FONT.ttf               install a TrueType font for use in descriptions\n"
    "  schema                               print the JSON Schema of page descriptions\n"
    "  version                              print the version\n"
    "  help                                 print this text\n";

// Writes the text and ends with the status, or with 1 when the text could not be written:
// output that was lost is no success.
int put(std::FILE* stream, const std::string& text, int status) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written) {
    return status;
  }
  if (stream == stdout) {
    const std::string line =
        std::string("write standard output: ") + std::strerror(errno != 0 ? errno : EIO) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  return status == 0 ? 1 : status;
}

std::string lines(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) {
    text += t + "\n";
  }
  return text;
}

// Prints the warnings of the settings (font files left out): the command goes on without the
// font. The status is 1 when they could not be written.
int putWarnings(const std::vector<std::string>& warnings) {
  return warnings.empty() ? 0 : put(stderr, lines(warnings), 0);
}

int settingsProblem(const pagrino::Error& e) {
  std::fflush(stdout);
  return put(stderr, pagrino::msg::ConfigDirProblem(e.message()), 1);
}

int listFonts(const pagrino::Settings& settings) {
  const int warned = putWarnings(settings.warnings);
  std::string text;
  for (const std::string& name : pagrino::StandardFontNames()) {
    text += name + "\n";
  }
  for (const std::string& name : settings.fonts.names()) {
    text += name + "\n";
  }
  return put(stdout, text, warned);
}

int installFont(pagrino::Settings& settings, const std::string& file) {
  const int warned = putWarnings(settings.warnings);
  auto name = pagrino::InstallFont(settings, file);
  if (!name.ok()) {
    return put(stderr, name.error().message() + "\n", 1);
  }
  return put(stdout, "installed " + *name + "\n", warned);
}

// A file is made even when some text could not be shown as written: each warning is a line
// on standard error, and the status stays 0. A failed run prints its failure alone, after the
// settings' warnings.
int create(const pagrino::Settings& settings, const std::string& description,
           const std::string& output) {
  const pagrino::Composition c = pagrino::ComposeFile(description, output, settings);
  if (c.error) {
    return put(stderr, lines(settings.warnings) + c.error.message() + "\n", 1);
  }
  return put(stderr, lines(settings.warnings) + lines(c.notes) + lines(c.warnings), 0);
}

} // namespace

int main(int argc, char** argv) {
  pagrino::platform::SetBinaryStdStreams();
  // A large composition readies its heap at once rather than take a page fault per page.
  pagrino::platform::AllowHeapTuning();
  const std::vector<std::string> commandLine = pagrino::platform::CommandLineArgs(argc, argv);
  const std::vector<std::string_view> args(commandLine.begin() + (commandLine.empty() ? 0 : 1),
                                           commandLine.end());
  const std::string_view command = args.empty() ? std::string_view() : args[0];

  if (command == "help" || command == "--help" || command == "-h") {
    return put(stdout, kUsage, 0);
  }
  if (command == "version" && args.size() == 1) {
    return put(stdout, std::string("pagrino ") + pagrino::kVersionLabel + "\n", 0);
  }
  if (command == "schema" && args.size() == 1) {
    return put(stdout, std::string(pagrino::cli::DescriptionSchema()), 0);
  }
  const bool creating = command == "create" && args.size() == 3;
  const bool listing = command == "fonts" && args.size() == 2 && args[1] == "list";
  const bool installing = command == "fonts" && args.size() == 3 && args[1] == "install";
  if (!creating && !listing && !installing) {
    return put(stderr, kUsage, 2);
  }
  // The settings folder is prepared when it has no settings yet.
  pagrino::Result<pagrino::Settings> settings = pagrino::NewDefaultConfiguration();
  if (!settings.ok()) {
    return settingsProblem(settings.error());
  }
  if (creating) {
    return create(*settings, std::string(args[1]), std::string(args[2]));
  }
  if (listing) {
    return listFonts(*settings);
  }
  return installFont(*settings, std::string(args[2]));
}
