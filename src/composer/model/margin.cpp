/*
 * Checks margins and completes them from a named or outer one. validate() spreads a positive Width
 * over the four sides, mergeIn() settles what is still open, and sides() reads the result.
 */
#include "composer/model/margin.h"

#include "composer/messages.h"

namespace pagrino {

Error Margin::validate() {
  if (Name == "$") {
    return msg::InvalidMarginReference();
  }
  // A negative Width asks for no margin at all, so a positive side contradicts it.
  if (Width < 0 && (Top > 0 || Right > 0 || Bottom > 0 || Left > 0)) {
    return msg::IndividualMarginsWithWidth(Width);
  }
  if (Width > 0) {
    Top = Right = Bottom = Left = Width;
  }
  return {};
}

void Margin::mergeIn(const Margin& other) {
  if (Width > 0) {
    return;
  }
  if (Width < 0) {
    Top = Right = Bottom = Left = 0;
    return;
  }
  // Per side, 0 means unset and a negative value means none: against an outer 10, own values 0, -1
  // and 5 become 10, 0 and 5.
  auto side = [](double& own, double outer) {
    if (own == 0) {
      own = outer;
    } else if (own < 0) {
      own = 0;
    }
  };
  side(Top, other.Top);
  side(Right, other.Right);
  side(Bottom, other.Bottom);
  side(Left, other.Left);
}

Margin::Sides Margin::sides() const {
  if (Width > 0) {
    return Sides{Width, Width, Width, Width};
  }
  return Sides{Top, Right, Bottom, Left};
}

Error ValidateMarginTables(std::optional<Margin>& margin, NamedTable<Margin>& margins,
                           Error (*both)()) {
  if (margin && !margins.empty()) {
    return both();
  }
  if (margin) {
    if (Error e = margin->validate()) {
      return e;
    }
    // Stored under a fixed name so that inheritance, which matches table entries by name, reaches
    // the single margin too.
    margins.insert_or_assign("margin", *margin);
    return {};
  }
  for (auto& [name, m] : margins) {
    if (Error e = m.validate()) {
      return e;
    }
  }
  return {};
}

} // namespace pagrino
