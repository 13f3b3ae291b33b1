#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace pagrino {

// Named declarations of one level (document, page or content), names compared exactly.
//
// A map that holds nothing until its first entry: every level of every page carries a table of
// each kind, and nearly all of them stay empty, so an empty one is a single null pointer
// rather than a map's header (a tenth of the size), and copying or moving it costs nothing.
// Reading it empty gives the iterators of one shared empty map.
template <class T> class NamedTable {
public:
  using Map = std::map<std::string, T, std::less<>>;
  using key_type = typename Map::key_type;
  using mapped_type = typename Map::mapped_type;
  using value_type = typename Map::value_type;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;
  using size_type = typename Map::size_type;

  NamedTable() = default;
  NamedTable(std::initializer_list<value_type> entries) {
    if (entries.size() != 0) {
      map_ = std::make_unique<Map>(entries);
    }
  }
  NamedTable(const NamedTable& o) : map_(o.empty() ? nullptr : std::make_unique<Map>(*o.map_)) {}
  NamedTable(NamedTable&&) noexcept = default;
  NamedTable& operator=(const NamedTable& o) {
    if (this != &o) {
      map_ = o.empty() ? nullptr : std::make_unique<Map>(*o.map_);
    }
    return *this;
  }
  NamedTable& operator=(NamedTable&&) noexcept = default;
  ~NamedTable() = default;

  bool empty() const { return map_ == nullptr || map_->empty(); }
  size_type size() const { return map_ == nullptr ? 0 : map_->size(); }

  const_iterator begin() const { return read().begin(); }
  const_iterator end() const { return read().end(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  iterator begin() { return look().begin(); }
  iterator end() { return look().end(); }

  template <class K> const_iterator find(const K& k) const { return read().find(k); }
  template <class K> iterator find(const K& k) { return look().find(k); }
  template <class K> size_type count(const K& k) const { return read().count(k); }
  template <class K> bool contains(const K& k) const { return read().contains(k); }
  const T& at(const std::string& k) const { return read().at(k); }
  T& at(const std::string& k) { return look().at(k); }

  T& operator[](const std::string& k) { return write()[k]; }
  T& operator[](std::string&& k) { return write()[std::move(k)]; }
  template <class... A> std::pair<iterator, bool> emplace(A&&... a) {
    return write().emplace(std::forward<A>(a)...);
  }
  template <class K, class... A> std::pair<iterator, bool> try_emplace(K&& k, A&&... a) {
    return write().try_emplace(std::forward<K>(k), std::forward<A>(a)...);
  }
  template <class K, class V> std::pair<iterator, bool> insert_or_assign(K&& k, V&& v) {
    return write().insert_or_assign(std::forward<K>(k), std::forward<V>(v));
  }
  std::pair<iterator, bool> insert(value_type v) { return write().insert(std::move(v)); }
  template <class K> size_type erase(const K& k) { return map_ == nullptr ? 0 : map_->erase(k); }
  iterator erase(iterator it) { return look().erase(it); }
  void clear() { map_.reset(); }

  bool operator==(const NamedTable& o) const { return read() == o.read(); }

private:
  // The one empty map that every table without entries reads. Nothing can be added to it
  // through what look() gives: an empty map's iterators point at no entry, and every
  // insertion goes through write().
  static Map& none() {
    static Map empty;
    return empty;
  }
  const Map& read() const { return map_ == nullptr ? none() : *map_; }
  Map& look() { return map_ == nullptr ? none() : *map_; }
  Map& write() {
    if (map_ == nullptr) {
      map_ = std::make_unique<Map>();
    }
    return *map_;
  }

  std::unique_ptr<Map> map_;
};

} // namespace pagrino
