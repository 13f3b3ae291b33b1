/*
 * Keeps a list of declared text options, fills their targets from the arguments and lays out the
 * usage text. Options are declared with addString before parse, which finds them by name and
 * writes through the stored pointers. Parse prints nothing: it hands back an outcome, with a
 * message when it is an error.
 */
#include "driver/options.h"

#include <algorithm>
#include <cstdio>

namespace wendmark {
namespace {

// The default as a double-quoted text with escapes for quotes, reverse solidi and controls.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\a':
      out += "\\a";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\v':
      out += "\\v";
      break;
    default:
      // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative where char
      // is signed; they are copied unchanged.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += buf;
      } else {
        out += c;
      }
    }
  }
  out += '"';
  return out;
}

} // namespace

void OptionSet::addString(std::string name, std::string usage, std::string defaultValue,
                          std::string* target) {
  *target = defaultValue;
  options_.push_back({std::move(name), std::move(usage), std::move(defaultValue), target});
}

// Gives the first option declared under the name, or null. The pointer goes into options_, so a
// later addString may invalidate it.
OptionSet::Option* OptionSet::find(std::string_view name) {
  for (auto& o : options_) {
    if (o.name == name) {
      return &o;
    }
  }
  return nullptr;
}

OptionSet::ParseResult OptionSet::parse(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') {
      break; // not an option, or a lone "-"
    }
    size_t hyphens = 1;
    if (arg[1] == '-') {
      if (arg.size() == 2) {
        break; // "--" ends the options and is consumed
      }
      hyphens = 2;
    }
    std::string_view name = std::string_view(arg).substr(hyphens);
    // Refuses "---x", "-=x" and "--=x"; past this point the name has at least one character before
    // any "=".
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return {Outcome::Error, "bad flag syntax: " + arg};
    }
    bool hasValue = false;
    std::string_view value;
    // Only the first "=" splits: "-a=b=c" gives the name "a" and the value "b=c". "-a=" gives an
    // empty value and does not take the next argument.
    if (const size_t eq = name.find('=', 1); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    Option* opt = find(name);
    if (opt == nullptr) {
      if (name == "help" || name == "h") {
        return {Outcome::Help, {}};
      }
      return {Outcome::Error, "flag provided but not defined: -" + std::string(name)};
    }
    if (!hasValue) {
      if (i + 1 == args.size()) {
        return {Outcome::Error, "flag needs an argument: -" + std::string(name)};
      }
      // The next argument is the value even when it begins with a hyphen.
      value = args[++i];
    }
    // Stored at once, so options read before a later error or help request keep their new values.
    opt->target->assign(value);
  }
  return {};
}

std::string OptionSet::usage() const {
  // Pointers are sorted instead of the options, which leaves the declaration order alone and lets
  // the method be const.
  std::vector<const Option*> sorted;
  sorted.reserve(options_.size());
  for (const auto& o : options_) {
    sorted.push_back(&o);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Option* a, const Option* b) { return a->name < b->name; });

  std::string out = "Usage of " + programName_ + ":\n";
  for (const Option* o : sorted) {
    out += "  -" + o->name + " string\n    \t";
    // A usage text of several lines keeps the indentation on each.
    for (const char c : o->usage) {
      out += c;
      if (c == '\n') {
        out += "    \t";
      }
    }
    // An empty default is left out, so the usage line then ends with the usage text.
    if (!o->defaultValue.empty()) {
      out += " (default " + quoted(o->defaultValue) + ")";
    }
    out += '\n';
  }
  return out;
}

} // namespace wendmark
