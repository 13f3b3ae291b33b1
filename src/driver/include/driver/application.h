#pragma once

#include "base/file.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace wendmark {

// Another run in the same folder holds its description from writing it to removing it, a few
// milliseconds; this is how long a run waits for it to go.
inline constexpr std::chrono::milliseconds kWaitForOtherRun{5000};

// The run's only state, made at start and handed to each step.
struct Application {
  bool hasError = false;
  std::string tempFilename;
  std::string odsCode = "QVX";
  std::string odsResponse;
  // The final answer's status line, as printed.
  std::string odsStatusLine;
  std::string odsEndpoint;
  std::string Name;
  std::string AddrLn1;
  std::string AddrLn2;
  std::string AddrLn3;
  std::string Town;
  std::string PostCode;
  // Held as the content of a JSON string.
  std::string AddressOverride;
  // Set when the composer's settings cannot be prepared: the reason. The run ends there.
  std::optional<std::string> settingsProblem;
  // The page description file this run made, open from tempFileWrite to tempFileDelete. The
  // composition reads it through this handle, so it reads exactly what the run wrote.
  pagrino::platform::File description;

  // The five steps; each reports failure through hasError and a warning line. A look-up that
  // fails (no answer, a status other than 2xx, a body that broke off, an answer whose JSON is
  // cut off, an answer without an organisation name, a closed organisation) leaves nothing to put
  // on a sheet. The description steps work only on the file this run made: whatever else has its
  // name is never written, composed or removed.
  void lookupOrganisation();
  void parseResponse();
  // waitForOtherRun: how long to wait for another run's description to go.
  void tempFileWrite(std::chrono::milliseconds waitForOtherRun = kWaitForOtherRun);
  void createCoverSheet();
  void tempFileDelete();

  // Writes the warning line for a failed step and sets hasError.
  void fail(const std::string& text);
};

// The look-up's own failure texts: the final answer's status is not 2xx, or the answer holds no
// organisation name. Both name the code and the status line.
std::string LookupStatusText(std::string_view code, std::string_view statusLine);
std::string NoOrganisationText(std::string_view code, std::string_view statusLine);
// The answer's JSON value is cut off: some string, object or array in it does not close.
std::string IncompleteAnswerText(std::string_view code, std::string_view statusLine);
// For an organisation that the answer gives as closed ("Status": "Inactive"): the failure text,
// with its operational end date when the answer has one and the codes of its successors when
// it names any. Nothing for an organisation that is open.
std::optional<std::string> ClosedOrganisationText(std::string_view code, std::string_view response);

inline constexpr const char* kOdsEndpoint =
    "https://directory.spineservices.nhs.uk/ORD/2-0-0/organisations/";
inline constexpr const char* kTempFilename = "temp__.json";

} // namespace wendmark
