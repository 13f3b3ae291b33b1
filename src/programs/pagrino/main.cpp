// The pagrino command line: compose a PDF from a page description, list fonts, show the
// version. Every piece of work is done by the libraries.
#include "base/commandLine.h"
#include "base/version.h"
#include "composer/fonts/standardFonts.h"
#include "run/createFile.h"
#include "settings/configuration.h"
#include "settings/messages.h"
#include "settings/userFonts.h"

#include <cstdio>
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
    "  version                              print the version\n"
    "  help                                 print this text\n";

int put(std::FILE* stream, const std::string& text, int status) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
  return status;
}

// The settings, prepared on first use; they also register the installed user fonts.
pagrino::Result<pagrino::Configuration> settings() { return pagrino::NewDefaultConfiguration(); }

int settingsProblem(const pagrino::Error& e) {
  std::fflush(stdout);
  return put(stderr, pagrino::msg::ConfigDirProblem(e.message()), 1);
}

int listFonts() {
  if (auto conf = settings(); !conf.ok()) {
    return settingsProblem(conf.error());
  }
  std::string text;
  for (const std::string& name : pagrino::CoreFontNames()) {
    text += name + "\n";
  }
  for (const std::string& name : pagrino::userfonts::Names()) {
    text += name + "\n";
  }
  return put(stdout, text, 0);
}

} // namespace

int main(int argc, char** argv) {
  pagrino::platform::SetBinaryStdStreams();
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
  if (command == "create" && args.size() == 3) {
    auto conf = settings();
    if (!conf.ok()) {
      return settingsProblem(conf.error());
    }
    const pagrino::Error e = pagrino::CreateFile(std::string(args[1]), std::string(args[2]), *conf);
    return e ? put(stderr, e.message() + "\n", 1) : 0;
  }
  if (command == "fonts" && args.size() == 2 && args[1] == "list") {
    return listFonts();
  }
  return put(stderr, kUsage, 2);
}
