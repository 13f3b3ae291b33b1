#include "base/fileName.h"
#include "support/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino::platform {
namespace {

struct Case {
  std::string name;
  // The reason under each rule; empty for a plain file name.
  std::string posix;
  std::string windows;
};

const std::string kSlash = "holds the path separator \"/\"";
const std::string kBackslash = "holds the path separator \"\\\"";
const std::string kColon = "holds a colon, which names a drive or a stream on Windows";
const std::string kDot = "ends in a dot, which Windows drops from a file name";
const std::string kBlank = "ends in a blank, which Windows drops from a file name";
std::string device(const std::string& d) { return "names the device " + d + " on Windows"; }

const Case kCases[] = {
    // Plain names on both systems, "?" and "#" and other letters included.
    {"", "", ""},
    {"QVX", "", ""},
    {"RR8", "", ""},
    {"A B", "", ""},
    {".X", "", ""},
    {"A.B", "", ""},
    {"X?Y=1#FRAG", "", ""},
    {"A%41", "", ""},
    {"T\xc5\xb6", "", ""},
    {"caf\xe9", "", ""}, // no UTF-8: bytes on POSIX; never given on Windows, a plain name anyway
    {"NULL", "", ""},
    {"CONSOLE", "", ""},
    {"COM", "", ""},
    {"COM0", "", ""},
    {"COM10", "", ""},
    {"LPT", "", ""},
    {"XCON", "", ""},
    {"CON$", "", ""},
    {"COM\xc2\xb4", "", ""}, // an acute accent, not a superscript digit
    {"A.", "", kDot},
    {".", "", kDot},
    {"..", "", kDot},
    {"A ", "", kBlank},
    {" ", "", kBlank},
    // Separators of either kind take the name out of the folder everywhere.
    {"/", kSlash, kSlash},
    {"../X", kSlash, kSlash},
    {"A/B", kSlash, kSlash},
    {"..\\X", kBackslash, kBackslash},
    {"Z:\\ABS", kBackslash, kColon},
    {"\\\\?\\C:", kBackslash, kBackslash},
    // A colon is a drive or a stream on Windows, and a letter on POSIX.
    {"C:X", "", kColon},
    {"A:STREAM", "", kColon},
    {"NUL:", "", kColon},
    // Devices, with or without an extension, in any case, with blanks before the extension.
    {"NUL", "", device("NUL")},
    {"nul", "", device("NUL")},
    {"Aux", "", device("AUX")},
    {"CON", "", device("CON")},
    {"PRN", "", device("PRN")},
    {"CON.TXT", "", device("CON")},
    {"NUL.tar.gz", "", device("NUL")},
    {"NUL .PDF", "", device("NUL")},
    {"NUL ", "", device("NUL")},
    {"COM1", "", device("COM1")},
    {"com9", "", device("COM9")},
    {"LPT1", "", device("LPT1")},
    {"lpt5.x", "", device("LPT5")},
    {"COM\xc2\xb9", "", device("COM\xc2\xb9")},
    {"COM\xc2\xb2", "", device("COM\xc2\xb2")},
    {"lpt\xc2\xb3", "", device("LPT\xc2\xb3")},
    {"CONIN$", "", device("CONIN$")},
    {"conout$.log", "", device("CONOUT$")},
    // Control characters anywhere, C1 in UTF-8 too; tab is one.
    {"A\x1b[31m", "holds the control character \\x1b", "holds the control character \\x1b"},
    {"A\tB", "holds the control character \\x09", "holds the control character \\x09"},
    {"A\x7f", "holds the control character \\x7f", "holds the control character \\x7f"},
    {"A\xc2\x9b", "holds the control character \\xc2\\x9b",
     "holds the control character \\xc2\\x9b"},
    {std::string("A\0B", 3), "holds the control character \\x00",
     "holds the control character \\x00"},
    // The first fault in the name is the one named.
    {"A\x1b/B", "holds the control character \\x1b", "holds the control character \\x1b"},
    {"A/\x1b", kSlash, kSlash},
};

TEST(PlainFileNameProblem, EachRule) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainFileNameProblem(c.name, NameRules::Posix).value_or(""), c.posix);
    EXPECT_EQ(PlainFileNameProblem(c.name, NameRules::Windows).value_or(""), c.windows);
  }
}

// The rules of the system the tests run on, as its files show them: POSIX, or Windows.
TEST(PlainFileNameProblem, TheHostsRules) {
  const bool posix = wendmark::test::HasPosixFiles();
  EXPECT_EQ(HostNameRules(), posix ? NameRules::Posix : NameRules::Windows);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainFileNameProblem(c.name).value_or(""), posix ? c.posix : c.windows);
  }
}

} // namespace
} // namespace pagrino::platform
