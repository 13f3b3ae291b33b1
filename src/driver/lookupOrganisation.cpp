#include "driver/application.h"
#include "driver/logger.h"
#include "https/httpsClient.h"

#include <string_view>

namespace wendmark {
namespace {

// A status line that begins with a 2xx code.
bool isSuccess(std::string_view statusLine) {
  return statusLine.size() >= 3 && statusLine[0] == '2' && statusLine[1] >= '0' &&
         statusLine[1] <= '9' && statusLine[2] >= '0' && statusLine[2] <= '9';
}

} // namespace

std::string LookupStatusText(std::string_view code, std::string_view statusLine) {
  return "look-up " + std::string(code) + ": the directory answered " + std::string(statusLine);
}

std::string NoOrganisationText(std::string_view code, std::string_view statusLine) {
  return "look-up " + std::string(code) + ": the directory's answer " + std::string(statusLine) +
         " holds no organisation name";
}

void Application::lookupOrganisation() {
  std::unique_ptr<http::HttpsClient> client = http::MakeHttpsClient();
  odsResponse.clear();
  odsStatusLine.clear();
  // The status line goes out as soon as the headers are in, before the body is read.
  auto printStatus = [this](std::string_view statusLine) {
    odsStatusLine = statusLine;
    PrintOut(std::string(statusLine) + "\n");
  };
  http::GetOutcome got = client->get(odsEndpoint + odsCode, printStatus, odsResponse);
  if (got.request.failed()) {
    odsResponse.clear();
    fail(got.request.message());
    return;
  }
  // A body that broke off may hold a part of an address: nothing of it goes on a sheet.
  if (got.read.failed()) {
    fail(got.read.message());
    return;
  }
  if (!isSuccess(odsStatusLine)) {
    fail(LookupStatusText(odsCode, odsStatusLine));
  }
}

} // namespace wendmark
