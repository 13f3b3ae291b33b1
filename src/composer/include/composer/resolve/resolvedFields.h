#pragma once

#include "base/error.h"
#include "composer/resolve/checked.h"
#include "composer/resolve/resolvedPage.h"
#include "composer/resolve/resolvedShapes.h"
#include "composer/values/geometry.h"

#include <functional>
#include <string>
#include <vector>

// Form fields and field groups placed: each field's rectangle in page coordinates, its label's
// text box, the groups' frames and titles.
namespace pagrino {

// What a content's fields are resolved against: its area and the chain of levels its names are
// looked up in, so that any content (a page's, a region's part) places its fields alike.
struct FieldScope {
  std::string place; // names the content in failures: "page 1"
  Rectangle box;     // the content box: fields and groups are placed in it
  Rectangle crop;    // the visible page: a label reaching past it is moved back inside
  Corner origin = Corner::LowerLeft;
  NamedLookup<CheckedFont> fonts;
  NamedLookup<CheckedBorder> borders;
  NamedLookup<CheckedMargin> margins;
  NamedLookup<CheckedMargin> paddings;
  // The named field groups of each level the content sees, the innermost first.
  std::vector<const NamedTable<CheckedFieldGroup>*> groups;
  // The font of a label or a title (a standard or an installed font), its reference applied.
  std::function<Result<ResolvedFont>(const CheckedFont&)> font;
  // A label's or a title's text with its placeholders replaced.
  std::function<Result<std::string>(const std::string&)> expand;
  std::string dateFormat; // the date fields' layout
};

// Resolves a content's field groups and fields (the hidden ones left out) into out. A failure
// names the field or group.
[[nodiscard]] Error ResolveFields(const std::vector<CheckedFieldGroup>& groups,
                                  const std::vector<CheckedField>& fields, const FieldScope& scope,
                                  ResolvedForm& out);

} // namespace pagrino
