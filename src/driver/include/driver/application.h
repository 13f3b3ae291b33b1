#pragma once

#include <optional>
#include <string>

namespace wendmark {

// The run's only state, made at start and handed to each step.
struct Application {
  bool hasError = false;
  std::string tempFilename;
  std::string odsCode = "QVX";
  std::string odsResponse;
  std::string odsEndpoint;
  std::string Name;
  std::string AddrLn1;
  std::string Town;
  std::string PostCode;
  // Held as the content of a JSON string.
  std::string AddressOverride;
  // Set when the composer's settings cannot be prepared: the reason. The run ends there.
  std::optional<std::string> settingsProblem;

  // The five steps; each reports failure through hasError and a warning line.
  void lookupOrganisation();
  void parseResponse();
  void tempFileWrite();
  void createCoverSheet();
  void tempFileDelete();

  // Writes the warning line for a failed step and sets hasError.
  void fail(const std::string& text);
};

inline constexpr const char* kOdsEndpoint =
    "https://directory.spineservices.nhs.uk/ORD/2-0-0/organisations/";
inline constexpr const char* kTempFilename = "temp__.json";

} // namespace wendmark
