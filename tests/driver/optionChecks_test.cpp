/*
 * Checks the messages that refuse a bad address or code. For addresses, each sample goes both to
 * AddressProblem and, through readerTakesIt, to the JSON reader, and the two must agree: an
 * accepted text is read as one string, a refused one is not. CodeProblem has no such second
 * opinion and is compared with fixed messages, one of which depends on the file system.
 */
#include "driver/optionChecks.h"

#include "composer/reader/jsonTree.h"
#include "support/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace wendmark {
namespace {

// Whether the composer's reader takes the text between quotation marks as one JSON string:
// what the check must agree with, since the description puts the address there.
bool readerTakesIt(const std::string& address) {
  pagrino::json::Tree tree;
  // ParseTree returns something that tests true on failure. The address goes in unescaped, so a
  // bare quotation mark in it closes the string early and the rest makes the parse fail.
  if (pagrino::json::ParseTree("\"" + address + "\"", tree)) {
    return false;
  }
  // The index is tested before node uses it, and the kind check demands a string, not merely valid
  // JSON.
  return tree.root >= 0 && tree.node(tree.root).kind == pagrino::json::Kind::String;
}

TEST(AddressProblem, TextsThatAreTheContentOfOneString) {
  // Source escapes hide what is tested: "\\n" is a backslash and an n, which JSON reads as a line
  // feed. A lone surrogate escape, DEL, a C1 control and the invalid byte \xe9 pass too, because
  // the reader takes them.
  const std::string accepted[] = {
      "",
      "A \\nB",
      "Name \\nLine 1 \\nTown \\nAB1 2CD",
      "Dr \\\"Bob\\\" Smith",
      "C:\\\\temp",
      "C:\\temp", // a tab and "emp", as before
      "\\/ \\b\\f\\n\\r\\t",
      "\\u00e9\\u00C9\\uFFFF",
      "\\ud800 alone",
      "Page %p, 100%% \\n50% off",
      "del\x7f and C1 \xc2\x9b",
      "caf\xe9",
      "T\xc5\xb7 Glas",
      "x', 'hide': true",
  };
  for (const std::string& a : accepted) {
    SCOPED_TRACE(a);
    EXPECT_EQ(AddressProblem(a), std::nullopt);
    EXPECT_TRUE(readerTakesIt(a));
  }
}

TEST(AddressProblem, TheFirstCharacterThatBreaksItAndWhatToWrite) {
  const std::string backslashes = "write \\\\ for a backslash, or one of \\\" \\\\ \\/ \\b \\f "
                                  "\\n \\r \\t \\uXXXX";
  const std::pair<std::string, std::string> refused[] = {
      {"Dr \"Bob\" Smith", "character 4 is a quotation mark, which would end the text; write "
                           "\\\" for it"},
      {"x\", \"hide\": true, \"value\": \"INJECTED",
       "character 2 is a quotation mark, which would end the text; write \\\" for it"},
      {"\"", "character 1 is a quotation mark, which would end the text; write \\\" for it"},
      // Counted in characters, an escape as the characters typed.
      {"\\n\xc5\xb7\"", "character 4 is a quotation mark, which would end the text; write \\\" "
                        "for it"},
      {"A\nB", "character 2 is a line feed, which cannot stand in the text as it is; write \\n "
               "for it"},
      {"A\tB", "character 2 is a tab, which cannot stand in the text as it is; write \\t for it"},
      {"A\r", "character 2 is a carriage return, which cannot stand in the text as it is; write "
              "\\r for it"},
      {"\b", "character 1 is a backspace, which cannot stand in the text as it is; write \\b for "
             "it"},
      {"\f", "character 1 is a form feed, which cannot stand in the text as it is; write \\f for "
             "it"},
      {"A\x1b[31m", "character 2 is the control character U+001B, which cannot stand in the text "
                    "as it is; write \\u001b for it"},
      {std::string("A\0", 2), "character 2 is the control character U+0000, which cannot stand "
                              "in the text as it is; write \\u0000 for it"},
      {"C:\\x", "character 3 is a backslash that starts no escape (\"\\x\"); " + backslashes},
      {"\\U0041", "character 1 is a backslash that starts no escape (\"\\U\"); " + backslashes},
      {"\\\xc5\xb7",
       "character 1 is a backslash that starts no escape (\"\\\xc5\xb7\"); " + backslashes},
      {"\\ ", "character 1 is a backslash that starts no escape (\"\\ \"); " + backslashes},
      {"trail\\", "character 6 is a backslash that ends the text and starts no escape; write "
                  "\\\\ for a backslash"},
      {"\\\\\\", "character 3 is a backslash that ends the text and starts no escape; write "
                 "\\\\ for a backslash"},
      {"\\u12", "character 1 is a backslash that starts the escape \"\\u12\" without its four "
                "hexadecimal digits; write \\\\ for a backslash, or \\u and four digits, such as "
                "\\u00e9"},
      {"A\\u12g4", "character 2 is a backslash that starts the escape \"\\u12\" without its four "
                   "hexadecimal digits; write \\\\ for a backslash, or \\u and four digits, such "
                   "as \\u00e9"},
      {"\\u", "character 1 is a backslash that starts the escape \"\\u\" without its four "
              "hexadecimal digits; write \\\\ for a backslash, or \\u and four digits, such as "
              "\\u00e9"},
  };
  for (const auto& [address, why] : refused) {
    SCOPED_TRACE(address);
    // value_or turns a missing problem into an empty text, so a wrongly accepted address fails the
    // comparison instead of throwing.
    EXPECT_EQ(AddressProblem(address).value_or(""), "-address: " + why);
    EXPECT_FALSE(readerTakesIt(address));
  }
}

TEST(CodeProblem, NamesTheCodeAndWhy) {
  EXPECT_EQ(CodeProblem("QVX"), std::nullopt);
  // An empty code is no problem to this check, and neither are ?, = and # in the next line.
  EXPECT_EQ(CodeProblem(""), std::nullopt);
  EXPECT_EQ(CodeProblem("X?Y=1#FRAG"), std::nullopt);
  EXPECT_EQ(CodeProblem("../X").value_or(""),
            "-ods ../X: the code holds the path separator \"/\"; it names the sheet, which must "
            "be a plain file in this folder");
  // Devices, drives and trimmed ends are Windows' own; elsewhere they are plain names.
  const std::string device = "-ods COM1: the code names the device COM1 on Windows; it names "
                             "the sheet, which must be a plain file in this folder";
  // With POSIX files the expected result is no problem at all, which value_or shows as the empty
  // text.
  EXPECT_EQ(CodeProblem("COM1").value_or(""), test::HasPosixFiles() ? "" : device);
}

} // namespace
} // namespace wendmark
