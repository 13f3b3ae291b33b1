/*
 * Ties one set of settings to one transport, so successive GETs on a client share the same
 * Transport object.
 */
#include "https/httpsClient.h"

#include "https/fetch.h"
#include "https/transport.h"

namespace wendmark::http {
namespace {

class Client final : public HttpsClient {
public:
  explicit Client(const ClientSettings& settings)
      : settings_(settings), transport_(MakeTransport(settings)) {}

  GetOutcome get(const std::string& address, const StatusHandler& onStatus,
                 std::string& body) override {
    return Fetch(*transport_, settings_, address, onStatus, body);
  }

private:
  // A copy, so later changes to the caller's settings do not alter the limits passed to Fetch.
  ClientSettings settings_;
  std::unique_ptr<Transport> transport_;
};

} // namespace

std::unique_ptr<HttpsClient> MakeHttpsClient(const ClientSettings& settings) {
  return std::make_unique<Client>(settings);
}

} // namespace wendmark::http
