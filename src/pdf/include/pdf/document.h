#pragma once

#include "base/error.h"
#include "pdf/object.h"

#include <optional>
#include <string>
#include <vector>

// The document under construction: the object table and the document-level facts the writer
// needs.
namespace pagrino::pdf {

class Document {
public:
  // The skeleton of a new document: version 1.7, object 1 the catalog, object 2 an empty
  // page tree root with an A4 MediaBox.
  static Document skeleton();

  // Adds an object under the next free number (generation 0) and returns its reference.
  Ref add(Object obj);
  // The object of a reference, or nullptr when the table has no such in-use object.
  Object* find(Ref ref);
  const Object* find(Ref ref) const;
  // Highest object number plus one.
  int size() const { return static_cast<int>(objects_.size()); }

  // Follows a reference; anything else is returned as it is. nullptr for a dangling reference.
  const Object* resolve(const Object& obj) const;

  Ref catalog() const { return catalog_; }
  Ref pageTreeRoot() const { return pageTreeRoot_; }
  std::optional<Ref> info() const { return info_; }
  void setInfo(Ref ref) { info_ = ref; }
  // The file identifier's two hex strings, once set by the writer.
  std::optional<std::pair<std::string, std::string>> id;

  // 1.7 for everything the composer makes; 2.0 documents get a "2.0" header.
  std::string version = "1.7";
  int pageCount = 0;

  // Every object number with its object; entry 0 is the free-list head and holds nothing.
  const std::vector<std::optional<Object>>& objects() const { return objects_; }

private:
  std::vector<std::optional<Object>> objects_;
  Ref catalog_;
  Ref pageTreeRoot_;
  std::optional<Ref> info_;
};

inline Document Document::skeleton() {
  Document d;
  d.objects_.emplace_back(); // free-list head
  d.catalog_ = d.add(Dict{{"Type", Name{"Catalog"}}, {"Pages", Ref{2, 0}}});
  d.pageTreeRoot_ = d.add(Dict{{"Type", Name{"Pages"}},
                               {"Count", 0},
                               {"Kids", Array{}},
                               {"MediaBox", Array{0.0, 0.0, 595.0, 842.0}}});
  return d;
}

inline Ref Document::add(Object obj) {
  objects_.emplace_back(std::move(obj));
  return Ref{static_cast<int>(objects_.size()) - 1, 0};
}

inline Object* Document::find(Ref ref) {
  if (ref.number <= 0 || ref.generation != 0 || ref.number >= size()) {
    return nullptr;
  }
  auto& slot = objects_[static_cast<size_t>(ref.number)];
  return slot ? &*slot : nullptr;
}

inline const Object* Document::find(Ref ref) const {
  return const_cast<Document*>(this)->find(ref);
}

inline const Object* Document::resolve(const Object& obj) const {
  if (const Ref* r = obj.get<Ref>()) {
    return find(*r);
  }
  return &obj;
}

} // namespace pagrino::pdf
