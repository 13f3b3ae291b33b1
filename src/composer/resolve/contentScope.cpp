/*
 * Builds the scope of named things at one level of a document, either from the document's own
 * level or from an inner level laid over an outer scope. Each table of names gets the function
 * that joins an own entry with an outer one.
 */
#include "composer/resolve/contentScope.h"

namespace pagrino {
namespace {

// Wraps the member function so that it can be passed as a plain function.
template <class T> void completeFrom(T& own, const T& outer) { own.completeFrom(outer); }
template <class T> void mergeIn(T& own, const T& outer) { own.mergeIn(outer); }

} // namespace

LevelScope::LevelScope(const CheckedLevel& doc, const NamedTable<CheckedFont>& docFonts)
    : fonts(docFonts), margins(doc.margins), borders(doc.borders), paddings(doc.paddings),
      texts(doc.texts), images(doc.images), boxes(doc.boxes),
      tables(doc.tables), fieldGroups{&doc.fieldGroups} {}

// The margin, border and padding names are passed only when ownFrame is true.
LevelScope::LevelScope(const CheckedLevel& own, const LevelScope& outer, bool ownFrame)
    : fonts(own.fonts, outer.fonts, completeFrom<CheckedFont>),
      margins(own.margins, outer.margins, mergeIn<CheckedMargin>, ownFrame ? "margin" : ""),
      borders(own.borders, outer.borders, mergeIn<CheckedBorder>, ownFrame ? "border" : ""),
      paddings(own.paddings, outer.paddings, mergeIn<CheckedMargin>, ownFrame ? "padding" : ""),
      texts(own.texts, outer.texts, completeFrom<CheckedTextBox>),
      images(own.images, outer.images, completeFrom<CheckedImage>),
      boxes(own.boxes, outer.boxes, completeFrom<CheckedBox>),
      tables(own.tables, outer.tables, completeFrom<CheckedTable>), fieldGroups{&own.fieldGroups} {
  // Own groups stand first, so a search from the front meets the inner level before the outer
  // ones.
  fieldGroups.insert(fieldGroups.end(), outer.fieldGroups.begin(), outer.fieldGroups.end());
}

} // namespace pagrino
