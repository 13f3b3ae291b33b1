#pragma once

#include "https/httpsClient.h"
#include "https/transport.h"

#include <string>

namespace wendmark::http {

// One GET over any transport with the directory's rules: the address checked and encoded,
// redirects followed (relative to the current address, never from https to plain http, at
// most settings.maxRequests requests), the time and size limits, the failure texts in their
// frames, and every text from the network escaped for the terminal.
GetOutcome Fetch(Transport& transport, const ClientSettings& settings, const std::string& address,
                 const HttpsClient::StatusHandler& onStatus, std::string& body);

} // namespace wendmark::http
