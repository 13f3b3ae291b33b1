// The option parser on arbitrary arguments: NUL bytes separate the arguments. The checks of
// the two values: an address passes exactly when the composer's reader takes it between
// quotation marks as one string, and a code that passes holds no separator or control byte.
#include "composer/reader/jsonTree.h"
#include "driver/optionChecks.h"
#include "driver/options.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t from = 0;
  for (;;) {
    const size_t nul = input.find('\0', from);
    args.push_back(input.substr(from, nul == std::string::npos ? nul : nul - from));
    if (nul == std::string::npos) {
      break;
    }
    from = nul + 1;
  }

  std::string ods;
  std::string address;
  wendmark::OptionSet options("wendmark");
  options.addString("ods", "ODS CODE", "QVX", &ods);
  options.addString("address", "ADDRESS OVERRIDE", "", &address);
  const auto r = options.parse(args);
  switch (r.outcome) {
  case wendmark::OptionSet::Outcome::Ok:
  case wendmark::OptionSet::Outcome::Help:
    check(r.message.empty());
    break;
  case wendmark::OptionSet::Outcome::Error:
    check(startsWith(r.message, "flag provided but not defined: -") ||
          startsWith(r.message, "flag needs an argument: -") ||
          startsWith(r.message, "bad flag syntax: -"));
    break;
  }
  // A value comes from one argument: whole, or the part after an equals sign.
  if (r.outcome == wendmark::OptionSet::Outcome::Ok && ods != "QVX") {
    bool found = false;
    for (const auto& a : args) {
      found = found || a == ods ||
              (a.size() > ods.size() && a.compare(a.size() - ods.size(), ods.size(), ods) == 0 &&
               a[a.size() - ods.size() - 1] == '=');
    }
    check(found);
  }
  check(startsWith(options.usage(), "Usage of wendmark:\n"));

  pagrino::json::Tree tree;
  const bool oneString = !pagrino::json::ParseTree("\"" + address + "\"", tree) &&
                         tree.node(tree.root).kind == pagrino::json::Kind::String;
  check(oneString == !wendmark::AddressProblem(address).has_value());
  if (!wendmark::CodeProblem(ods)) {
    for (const char c : ods) {
      const auto b = static_cast<unsigned char>(c);
      check(c != '/' && c != '\\' && b >= 0x20 && b != 0x7f);
    }
  }
  return 0;
}
