#include "driver/application.h"
#include "https/httpsClient.h"

#include <cstdio>
#include <string_view>

namespace wendmark {

void Application::lookupOrganisation() {
  std::unique_ptr<http::HttpsClient> client = http::MakeHttpsClient();
  odsResponse.clear();
  // The status line goes out as soon as the headers are in, before the body is read.
  auto printStatus = [](std::string_view statusLine) {
    std::fwrite(statusLine.data(), 1, statusLine.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  http::GetOutcome got = client->get(odsEndpoint + odsCode, printStatus, odsResponse);
  if (got.request.failed()) {
    odsResponse.clear();
    fail(got.request.message());
    return;
  }
  if (got.read.failed()) {
    fail(got.read.message());
  }
}

} // namespace wendmark
