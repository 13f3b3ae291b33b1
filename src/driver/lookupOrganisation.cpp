#include "driver/application.h"
#include "driver/jsonPath.h"
#include "driver/logger.h"
#include "https/escape.h"
#include "https/httpsClient.h"
#include "https/url.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace wendmark {
namespace {

// A status line that begins with a 2xx code.
bool isSuccess(std::string_view statusLine) {
  return statusLine.size() >= 3 && statusLine[0] == '2' && statusLine[1] >= '0' &&
         statusLine[1] <= '9' && statusLine[2] >= '0' && statusLine[2] <= '9';
}

// The elements of a list that the directory writes as an array, or as the one object when
// there is only one.
std::vector<std::string_view> listElements(std::string_view value) {
  if (value.starts_with('[')) {
    return JsonArrayElements(value);
  }
  if (value.starts_with('{')) {
    return {value};
  }
  return {};
}

} // namespace

std::optional<std::string> ClosedOrganisationText(std::string_view code,
                                                  std::string_view response) {
  if (!http::EqualsFolded(JsonPathQuery(response, "Organisation.Status"), "Inactive")) {
    return std::nullopt;
  }
  std::string end;
  const std::string dates = JsonPathQuery(response, "Organisation.Date");
  for (const std::string_view date : listElements(dates)) {
    if (JsonPathQuery(date, "Type") == "Operational") {
      end = JsonPathQuery(date, "End");
      if (!end.empty()) {
        break;
      }
    }
  }
  // "Succs" holds its list under "Succ"; a list standing there directly is read the same.
  std::string succs = JsonPathQuery(response, "Organisation.Succs");
  if (!succs.starts_with('[')) {
    succs = JsonPathQuery(response, "Organisation.Succs.Succ");
  }
  std::vector<std::string> successors;
  for (const std::string_view succ : listElements(succs)) {
    if (JsonPathQuery(succ, "Type") != "Successor") {
      continue; // a predecessor
    }
    std::string next = JsonPathQuery(succ, "Target.OrgId.extension");
    if (!next.empty() &&
        std::find(successors.begin(), successors.end(), next) == successors.end()) {
      successors.push_back(std::move(next));
    }
  }
  std::string text = "look-up " + std::string(code) + ": the organisation closed";
  if (!end.empty()) {
    text += " on " + http::EscapeControls(end);
  }
  for (size_t i = 0; i < successors.size(); ++i) {
    text += i == 0 ? "; its successors: " : ", ";
    text += http::EscapeControls(successors[i]);
  }
  return text;
}

std::string IncompleteAnswerText(std::string_view code, std::string_view statusLine) {
  return "look-up " + std::string(code) + ": the directory's answer " + std::string(statusLine) +
         " ends before its JSON value is complete";
}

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
  if (got.request) {
    odsResponse.clear();
    fail(got.request.message());
    return;
  }
  // A body that broke off may hold a part of an address: nothing of it goes on a sheet.
  if (got.read) {
    fail(got.read.message());
    return;
  }
  if (!isSuccess(odsStatusLine)) {
    fail(LookupStatusText(odsCode, odsStatusLine));
  }
}

} // namespace wendmark
