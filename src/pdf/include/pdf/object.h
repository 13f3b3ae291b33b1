#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

// Entries are kept (and written) in ascending byte order of their keys, in one block: a
// document holds a dictionary or two for each of its thousands of pages, and a block costs a
// fraction of the memory and time of a tree of nodes. A pointer to an entry stays valid until
// the next set or erase on the same dictionary.
class Dict {
public:
  using Entry = std::pair<std::string, Object>;
  using Entries = std::vector<Entry>;

  Dict() = default;
  // A key given twice keeps its first value.
  Dict(std::initializer_list<std::pair<const std::string, Object>> entries);

  void set(std::string key, Object value);
  const Object* find(std::string_view key) const;
  Object* find(std::string_view key);
  bool erase(std::string_view key);
  // Defined once Object is complete, as the entries' arithmetic needs its size.
  size_t size() const;
  bool empty() const;
  Entries::const_iterator begin() const;
  Entries::const_iterator end() const;
  Entries::iterator begin();
  Entries::iterator end();
  bool operator==(const Dict& other) const;

private:
  Entries::const_iterator lowerBound(std::string_view key) const;

  Entries entries_;
};

// A stream: its dictionary (without Length, which the writer takes from the data) and its
// bytes as they go into the file, i.e. already encoded by the filters the dictionary names.
struct Stream {
  Dict dict;
  std::string data;
  bool operator==(const Stream&) const;
};

class Object {
  // A stream is held on its own: it is far larger than every other kind of value, which would
  // otherwise all take its size.
  class StreamBox {
  public:
    explicit StreamBox(Stream s);
    StreamBox(const StreamBox& other);
    StreamBox(StreamBox&&) noexcept = default;
    StreamBox& operator=(const StreamBox& other);
    StreamBox& operator=(StreamBox&&) noexcept = default;
    ~StreamBox();
    Stream* get() const { return s_.get(); }
    bool operator==(const StreamBox& other) const;

  private:
    std::unique_ptr<Stream> s_;
  };

public:
  using Value = std::variant<Null, bool, int64_t, double, Name, LiteralString, HexString, Ref,
                             Array, Dict, StreamBox>;

  Object() : v_(Null{}) {}
  Object(Null n) : v_(n) {}
  Object(bool b) : v_(b) {}
  // A pointer would otherwise become a boolean: Object("Catalog") is true, not a name.
  template <class T> Object(T*) = delete;
  Object(int i) : v_(static_cast<int64_t>(i)) {}
  Object(int64_t i) : v_(i) {}
  Object(double d) : v_(d) {}
  Object(Name n) : v_(std::move(n)) {}
  Object(LiteralString s) : v_(std::move(s)) {}
  Object(HexString s) : v_(std::move(s)) {}
  Object(Ref r) : v_(r) {}
  Object(Array a) : v_(std::move(a)) {}
  Object(Dict d) : v_(std::move(d)) {}
  Object(Stream s) : v_(StreamBox(std::move(s))) {}

  template <class T> bool is() const {
    if constexpr (std::is_same_v<T, Stream>) {
      return std::holds_alternative<StreamBox>(v_);
    } else {
      return std::holds_alternative<T>(v_);
    }
  }
  template <class T> T* get() {
    if constexpr (std::is_same_v<T, Stream>) {
      const StreamBox* b = std::get_if<StreamBox>(&v_);
      return b != nullptr ? b->get() : nullptr;
    } else {
      return std::get_if<T>(&v_);
    }
  }
  template <class T> const T* get() const { return const_cast<Object*>(this)->get<T>(); }
  // The kind of value, as the position of its type in Value (a stream is the last).
  size_t kind() const { return v_.index(); }
  bool operator==(const Object& other) const { return v_ == other.v_; }

private:
  Value v_;
};

inline Object::StreamBox::StreamBox(Stream s) : s_(std::make_unique<Stream>(std::move(s))) {}
inline Object::StreamBox::StreamBox(const StreamBox& other)
    : s_(std::make_unique<Stream>(*other.s_)) {}
inline Object::StreamBox& Object::StreamBox::operator=(const StreamBox& other) {
  if (this != &other) {
    s_ = std::make_unique<Stream>(*other.s_);
  }
  return *this;
}
inline Object::StreamBox::~StreamBox() = default;
inline bool Object::StreamBox::operator==(const StreamBox& other) const { return *s_ == *other.s_; }

inline bool Stream::operator==(const Stream& other) const {
  return dict == other.dict && data == other.data;
}

inline Dict::Dict(std::initializer_list<std::pair<const std::string, Object>> entries) {
  entries_.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    if (find(key) == nullptr) {
      set(key, value);
    }
  }
}
inline Dict::Entries::const_iterator Dict::lowerBound(std::string_view key) const {
  return std::lower_bound(entries_.begin(), entries_.end(), key,
                          [](const Entry& e, std::string_view k) { return e.first < k; });
}
inline void Dict::set(std::string key, Object value) {
  const auto at = entries_.begin() + (lowerBound(key) - entries_.cbegin());
  if (at != entries_.end() && at->first == key) {
    at->second = std::move(value);
    return;
  }
  entries_.emplace(at, std::move(key), std::move(value));
}
inline const Object* Dict::find(std::string_view key) const {
  const auto it = lowerBound(key);
  return it != entries_.end() && it->first == key ? &it->second : nullptr;
}
inline Object* Dict::find(std::string_view key) {
  return const_cast<Object*>(static_cast<const Dict*>(this)->find(key));
}
inline bool Dict::erase(std::string_view key) {
  const auto it = lowerBound(key);
  if (it == entries_.end() || it->first != key) {
    return false;
  }
  entries_.erase(it);
  return true;
}
inline bool Dict::operator==(const Dict& other) const { return entries_ == other.entries_; }
inline size_t Dict::size() const { return entries_.size(); }
inline bool Dict::empty() const { return entries_.empty(); }
inline Dict::Entries::const_iterator Dict::begin() const { return entries_.begin(); }
inline Dict::Entries::const_iterator Dict::end() const { return entries_.end(); }
inline Dict::Entries::iterator Dict::begin() { return entries_.begin(); }
inline Dict::Entries::iterator Dict::end() { return entries_.end(); }

} // namespace pagrino::pdf
