#pragma once

#include "composer/resolve/checked.h"
#include "composer/resolve/resolvedShapes.h"

#include <string_view>
#include <vector>

// The named resources that a content sees: a chain of levels from the content out to the
// document (the document, a page, its content, a region's part, a part inside that, ...).
namespace pagrino {

// One kind of named resource as a level sees it: its own entries, each completed from the
// entry of the same name further out, then the levels further out.
template <class T> class Scope {
public:
  // The document's level: its table as it is.
  explicit Scope(const NamedTable<T>& doc) : base_(&doc) {}
  // A level inside outer. The entry named keep stays as the level gives it.
  template <class Complete>
  Scope(const NamedTable<T>& own, const Scope& outer, Complete complete, std::string_view keep = {})
      : outer_(&outer) {
    for (const auto& [name, entry] : own) {
      T& e = own_.insert_or_assign(name, entry).first->second;
      if (name == keep) {
        continue;
      }
      if (const T* o = outer.named(name)) {
        complete(e, *o);
      }
    }
  }
  // The levels further out are referred to, never copied.
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // The innermost entry of the name; null when no level declares it.
  const T* named(std::string_view name) const {
    if (const T* v = own(name)) {
      return v;
    }
    return outer_ != nullptr ? outer_->named(name) : nullptr;
  }
  // This level's own entry.
  const T* own(std::string_view name) const {
    const NamedTable<T>& table = base_ != nullptr ? *base_ : own_;
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
  }

private:
  const Scope* outer_ = nullptr;
  const NamedTable<T>* base_ = nullptr;
  NamedTable<T> own_;
};

// Every kind of named resource at one level.
struct LevelScope {
  Scope<CheckedFont> fonts;
  Scope<CheckedMargin> margins;
  Scope<CheckedBorder> borders;
  Scope<CheckedMargin> paddings;
  Scope<CheckedTextBox> texts;
  Scope<CheckedImage> images;
  Scope<CheckedBox> boxes;
  Scope<CheckedTable> tables;
  // The named field groups of this level and each level further out, the innermost first.
  std::vector<const NamedTable<CheckedFieldGroup>*> fieldGroups;

  // The document's level, with docFonts for its fonts (their references to each other
  // applied).
  LevelScope(const CheckedLevel& doc, const NamedTable<CheckedFont>& docFonts);
  // A page's or a content's level inside outer. With ownFrame (a region's part) its "margin",
  // "border" and "padding" stay as it gives them: the part lies inside the frame of the
  // content that holds it, so those of the levels further out are not taken twice.
  LevelScope(const CheckedLevel& own, const LevelScope& outer, bool ownFrame);

  template <class T> static NamedLookup<T> lookup(const Scope<T>& s) {
    return [&s](std::string_view name) { return s.named(name); };
  }
};

} // namespace pagrino
