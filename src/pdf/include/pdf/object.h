#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The in-memory PDF object model: the composer builds these, the writer writes them.
namespace pagrino::pdf {

class Object;

struct Null {
  bool operator==(const Null&) const = default;
};
struct Name {
  std::string value;
  bool operator==(const Name&) const = default;
};
// Bytes as they go between "(" and ")": whoever makes the string escapes it.
struct LiteralString {
  std::string value;
  bool operator==(const LiteralString&) const = default;
};
// Hexadecimal digits as they go between "<" and ">".
struct HexString {
  std::string value;
  bool operator==(const HexString&) const = default;
};
struct Ref {
  int number = 0;
  int generation = 0;
  bool operator==(const Ref&) const = default;
};

using Array = std::vector<Object>;

// Entries are kept (and written) in ascending byte order of their keys.
class Dict {
public:
  using Map = std::map<std::string, Object, std::less<>>;

  Dict() = default;
  Dict(std::initializer_list<std::pair<const std::string, Object>> entries);

  void set(std::string key, Object value);
  const Object* find(std::string_view key) const;
  Object* find(std::string_view key);
  bool erase(std::string_view key);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }
  Map::iterator begin() { return entries_.begin(); }
  Map::iterator end() { return entries_.end(); }
  bool operator==(const Dict& other) const;

private:
  Map entries_;
};

// A stream: its dictionary (without Length, which the writer takes from the data) and its
// bytes as they go into the file, i.e. already encoded by the filters the dictionary names.
struct Stream {
  Dict dict;
  std::string data;
  bool operator==(const Stream&) const = default;
};

class Object {
public:
  using Value = std::variant<Null, bool, int64_t, double, Name, LiteralString, HexString, Ref,
                             Array, Dict, Stream>;

  Object() : v_(Null{}) {}
  Object(Null n) : v_(n) {}
  Object(bool b) : v_(b) {}
  Object(int i) : v_(static_cast<int64_t>(i)) {}
  Object(int64_t i) : v_(i) {}
  Object(double d) : v_(d) {}
  Object(Name n) : v_(std::move(n)) {}
  Object(LiteralString s) : v_(std::move(s)) {}
  Object(HexString s) : v_(std::move(s)) {}
  Object(Ref r) : v_(r) {}
  Object(Array a) : v_(std::move(a)) {}
  Object(Dict d) : v_(std::move(d)) {}
  Object(Stream s) : v_(std::move(s)) {}

  template <class T> bool is() const { return std::holds_alternative<T>(v_); }
  template <class T> T* get() { return std::get_if<T>(&v_); }
  template <class T> const T* get() const { return std::get_if<T>(&v_); }
  const Value& value() const { return v_; }
  Value& value() { return v_; }
  bool operator==(const Object& other) const { return v_ == other.v_; }

private:
  Value v_;
};

inline Dict::Dict(std::initializer_list<std::pair<const std::string, Object>> entries)
    : entries_(entries) {}
inline void Dict::set(std::string key, Object value) {
  entries_.insert_or_assign(std::move(key), std::move(value));
}
inline const Object* Dict::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}
inline Object* Dict::find(std::string_view key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}
inline bool Dict::erase(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    return false;
  }
  entries_.erase(it);
  return true;
}
inline bool Dict::operator==(const Dict& other) const { return entries_ == other.entries_; }

} // namespace pagrino::pdf
