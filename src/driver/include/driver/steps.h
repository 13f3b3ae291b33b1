#pragma once

#include "driver/application.h"

#include <cstdio>

namespace wendmark {

// The five banner lines.
inline constexpr char kBanner[] = "Wendmark\n"
                                  "https://wendmark.example.org/\n"
                                  "version 1.01\n"
                                  "-----------------------------------------\n"
                                  "\n";

// Writes the banner to standard output (PrintOut) and flushes it, so that it stands before
// anything on standard error.
void PrintBanner();

// The run after the command line has been read: prepares the record, upper-cases the code,
// refuses a code or a typed address that fails its check (optionChecks.h) with nothing asked or
// made, looks the organisation up unless an address was given, writes, composes and removes the
// page description. Returns the exit status: 1 when a step failed or standard output could not be
// written, else 0.
int RunSteps(Application& app);

} // namespace wendmark
