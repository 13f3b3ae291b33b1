/*
 * Fills the organisation fields from the look-up's JSON answer and joins them into one address,
 * escaping each part for a JSON string while the separator goes in as it stands.
 */
#include "driver/address.h"

#include "driver/application.h"
#include "driver/jsonPath.h"

namespace wendmark {

std::string escapeJSONString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
    // and fall into the control branch.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string joinAddress(std::string_view name, std::string_view addrLn1, std::string_view town,
                        std::string_view postCode) {
  std::string out = escapeJSONString(name);
  out += kAddressSeparator;
  out += escapeJSONString(addrLn1);
  out += kAddressSeparator;
  out += escapeJSONString(town);
  out += kAddressSeparator;
  out += escapeJSONString(postCode);
  return out;
}

void Application::parseResponse() {
  Name = jsonPathQuery(odsResponse, "Organisation.Name");
  AddrLn1 = jsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.AddrLn1");
  Town = jsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.Town");
  PostCode = jsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.PostCode");
  AddressOverride = joinAddress(Name, AddrLn1, Town, PostCode);
}

} // namespace wendmark
