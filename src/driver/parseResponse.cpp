#include "driver/addressText.h"
#include "driver/application.h"
#include "driver/jsonPath.h"

#include <optional>
#include <string>

namespace wendmark {

void Application::parseResponse() {
  // A cut answer reads as a shorter one: "LS1 1AA" cut in its middle would give "LS1".
  if (!JsonValueComplete(odsResponse)) {
    fail(IncompleteAnswerText(odsCode, odsStatusLine));
    return;
  }
  Name = JsonPathQuery(odsResponse, "Organisation.Name");
  AddrLn1 = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.AddrLn1");
  AddrLn2 = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.AddrLn2");
  AddrLn3 = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.AddrLn3");
  Town = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.Town");
  PostCode = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.PostCode");
  AddressOverride = JoinAddress({Name, AddrLn1, AddrLn2, AddrLn3, Town, PostCode});
  // An answer without a name has no organisation in it; a missing address part still leaves
  // a sheet worth making.
  if (Name.empty()) {
    fail(NoOrganisationText(odsCode, odsStatusLine));
    return;
  }
  // A closed organisation keeps its old name and address in the directory; post sent there
  // goes astray.
  if (const std::optional<std::string> closed = ClosedOrganisationText(odsCode, odsResponse)) {
    fail(*closed);
  }
}

} // namespace wendmark
