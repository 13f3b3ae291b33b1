#include "driver/addressText.h"
#include "driver/application.h"
#include "driver/jsonPath.h"

namespace wendmark {

void Application::parseResponse() {
  Name = JsonPathQuery(odsResponse, "Organisation.Name");
  AddrLn1 = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.AddrLn1");
  Town = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.Town");
  PostCode = JsonPathQuery(odsResponse, "Organisation.GeoLoc.Location.PostCode");
  AddressOverride = JoinAddress(Name, AddrLn1, Town, PostCode);
  // An answer without a name has no organisation in it; a missing address part still leaves
  // a sheet worth making.
  if (Name.empty()) {
    fail(NoOrganisationText(odsCode, odsStatusLine));
  }
}

} // namespace wendmark
