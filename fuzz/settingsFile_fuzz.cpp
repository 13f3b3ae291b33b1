// Any settings file text gives a record or a reason, never a crash.
#include "settings/settingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto conf = pagrino::ParseSettingsFile(text, "config.yml");
  if (conf.ok()) {
    // Whatever was accepted passed every check.
    const auto& c = *conf;
    if (c.Eol != "\n" && c.Eol != "\r" && c.Eol != "\r\n") {
      std::abort();
    }
  } else if (conf.error().message().empty()) {
    std::abort();
  }
  return 0;
}
