#pragma once

#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A flat JSON tree: numbers keep their text, so that an integer member can tell 14 from 14.0,
// and nothing is freed recursively, so that deep nesting cannot exhaust the stack.
namespace pagrino::json {

enum class Kind : uint8_t { Null, False, True, Number, String, Object, Array };

// Keys and texts point into the tree's buffer, which the reader decodes in place.
struct Node {
  Kind kind = Kind::Null;
  int32_t first = -1;    // first child
  int32_t next = -1;     // next sibling
  std::string_view key;  // member name when the parent is an object
  std::string_view text; // string value or number text
};

struct Tree {
  Tree() = default;
  Tree(const Tree&) = delete; // the nodes point into the buffer, which must not move
  Tree& operator=(const Tree&) = delete;
  std::string buf;
  std::vector<Node> nodes;
  int32_t root = -1;
  // Numbers the reader cannot take (beyond the range of a 64-bit float) stand in the buffer as
  // "0" and blanks; their offsets and texts as written, for the messages of their members.
  std::unordered_map<size_t, std::string_view> bigNumbers;

  const Node& node(int32_t i) const { return nodes[static_cast<size_t>(i)]; }
};

// Reads the bytes, which must be one JSON value, into the tree; fails with the composer's
// message for invalid JSON.
[[nodiscard]] Error ParseTree(std::string_view bytes, Tree& t);

// "null", "a boolean", "a number", "a string", "an object", "a list".
const char* KindName(Kind k);

} // namespace pagrino::json
