# Makes a C++ source that holds a file's bytes (cmake -P, at build time), so that a program
# carries the file as it stands in the repository:
#
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DNAMESPACE=ns -DNAME=name -P EmbedText.cmake
#
# The source defines `std::string_view ns::name()`. The bytes are written as numbers, which
# no character of the file can upset.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes keep the source readable for a compiler's messages.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Made by cmake/EmbedText.cmake from ${INPUT}; do not edit.
#include <string_view>

namespace ${NAMESPACE} {
namespace {
const unsigned char kBytes[${size} + 1] = {
${bytes}0};
} // namespace

std::string_view ${NAME}() { return {reinterpret_cast<const char*>(kBytes), ${size}}; }

} // namespace ${NAMESPACE}
")
# Written only when changed, so that a build after an unrelated change compiles nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
