/*
 * Checks a content that is split into two regions: what may stand beside them, their orientation,
 * the parts that fit it and the divider. On success it leaves two empty checked contents in out
 * and returns pointers to the two parts as read, in the same order.
 */
#include "composer/resolve/checkRegions.h"

#include "composer/messages.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

#include <string>
#include <utility>

namespace pagrino {
// Needs c.Regions to be set, as it is dereferenced untested. The returned pointers do not own the
// parts, so c must outlive them. After an error, out.regions may already exist half filled.
Result<RegionParts> CheckRegions(Content& c, const ColorTable& colors, CheckedContent& out) {
  const Regions& r = *c.Regions;
  // Every element kind of a content, in the order of its checks: each kind adds its line. A
  // list given empty holds nothing and may stand beside the regions.
  const std::pair<const char*, bool> beside[] = {
      {"bar", !c.Bars.empty()},
      {"box", !c.Boxes.empty()},
      {"text", !c.TextBoxes.empty()},
      {"guides", !c.Guides.empty()},
      {"image", !c.Images.empty()},
      {"table", !c.Tables.empty()},
      {"fieldgroup", !c.FieldGroups.empty()},
      {"textfield", !c.TextFields.empty()},
      {"datefield", !c.DateFields.empty()},
      {"checkbox", !c.CheckBoxes.empty()},
      {"radiobuttongroup", !c.RadioGroups.empty()},
      {"combobox", !c.ComboBoxes.empty()},
      {"listbox", !c.ListBoxes.empty()},
  };
  for (const auto& [key, given] : beside) {
    if (given) {
      return msg::RegionsBeside(key);
    }
  }
  if (r.Orient.empty()) {
    return msg::RegionsWithoutOrient();
  }
  const std::string orient = LowerASCII(r.Orient);
  if (orient != "vert" && orient != "hor") {
    return msg::UnknownRegionsOrient(r.Orient);
  }
  CheckedRegions& regions = out.regions.emplace();
  regions.vertical = orient == "vert";
  RegionParts parts;
  if (regions.vertical) {
    // A vertical split takes left and right, a horizontal one top and bottom; a part of the other
    // pair is refused.
    if (r.Top || r.Bottom) {
      return msg::RegionPartNotOfOrient(orient, r.Top ? "top" : "bottom");
    }
    // A part that was not given comes back as a null pointer.
    parts = {r.Left.get(), r.Right.get()};
  } else {
    if (r.Left || r.Right) {
      return msg::RegionPartNotOfOrient(orient, r.Left ? "left" : "right");
    }
    parts = {r.Top.get(), r.Bottom.get()};
  }
  if (r.Divider) {
    const Divider& d = *r.Divider;
    if (d.At) {
      // The test is negated so that NaN fails too. Both ends are excluded: 0.5 passes, 0 and 1 do
      // not.
      if (!(*d.At > 0 && *d.At < 1)) {
        return msg::DividerAtOutOfRange(*d.At);
      }
      regions.at = *d.At;
    }
    if (d.Width < 0) {
      return msg::NegativeDividerWidth(d.Width);
    }
    regions.dividerWidth = d.Width;
    if (!d.Color.empty()) {
      Result<SimpleColor> col = ParseColor(d.Color, &colors);
      if (!col.ok()) {
        return col.error();
      }
      regions.dividerCol = *col;
    }
  }
  regions.first = std::make_unique<CheckedContent>();
  regions.second = std::make_unique<CheckedContent>();
  return parts;
}

} // namespace pagrino
