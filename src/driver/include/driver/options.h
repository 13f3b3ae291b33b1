#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendmark {

// The command-line option parser. Options carry a text value and are written with one or two
// hyphens, the value joined by "=" or given as the next argument. Reading stops at the first
// argument that is not an option, at a lone "-", and after "--". "-h" and "-help" ask for the
// usage text unless an option of that name is declared.
class OptionSet {
public:
  enum class Outcome { Ok, Help, Error };

  struct ParseResult {
    Outcome outcome = Outcome::Ok;
    // For Error: the message line, without its line feed.
    std::string message;
  };

  explicit OptionSet(std::string programName) : programName_(std::move(programName)) {}

  // Declares a text option. The target takes the default now and each value given later; it
  // must outlive the parse.
  void addString(std::string name, std::string usage, std::string defaultValue,
                 std::string* target);

  // Reads the arguments that follow the program's name; the last value of an option wins.
  ParseResult parse(const std::vector<std::string>& args);

  // The usage text: "Usage of <program>:" and the options in byte order of their names.
  std::string usage() const;

private:
  struct Option {
    std::string name;
    std::string usage;
    std::string defaultValue;
    std::string* target;
  };

  Option* find(std::string_view name);

  std::string programName_;
  std::vector<Option> options_;
};

} // namespace wendmark
