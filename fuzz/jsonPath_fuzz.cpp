// The path query on arbitrary bytes, with the escaping and upper-casing that follow it.
#include "driver/addressText.h"
#include "driver/jsonPath.h"
#include "driver/upper.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

constexpr std::string_view kPaths[] = {
    "Organisation.Name",
    "Organisation.GeoLoc.Location.AddrLn1",
    "Organisation.GeoLoc.Location.Town",
    "Organisation.GeoLoc.Location.PostCode",
    "a",
    "a.b",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  // Text without brackets in front of the JSON is skipped unread.
  const std::string prefixed = "<html> \xEF\xBB\xBF" + std::string(json);
  for (const auto path : kPaths) {
    const std::string value = wendmark::JsonPathQuery(json, path);
    check(wendmark::JsonPathQuery(prefixed, path) == value);
    const std::string escaped = wendmark::EscapeJSONString(value);
    for (const char c : escaped) {
      check(static_cast<unsigned char>(c) >= 0x20);
    }
    (void)wendmark::UpperCase(value);
  }
  (void)wendmark::UpperCase(json);
  return 0;
}
