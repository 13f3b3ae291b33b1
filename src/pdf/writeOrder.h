/*
 * Holds fixed lists of dictionary keys, one each for a page, a pages node and the catalog, and a
 * test for whether a key is in a given list. The position of a key is its rank when the entries
 * are followed, so moving one changes that order, while listedIn gives the same answer wherever
 * the key stands. Some keys, such as Resources and Metadata, are in two lists, so the caller has
 * to choose the list that fits the dictionary at hand. The array lengths are deduced, so a key can
 * be added without changing a count.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The order in which the writer follows the entries of the page tree and the catalog.
namespace pagrino::pdf {

using namespace std::string_view_literals;

// The entries of a page, followed in this order right after the page dictionary.
constexpr std::array kPageEntries = {"Contents"sv,
                                     "Resources"sv,
                                     "MediaBox"sv,
                                     "CropBox"sv,
                                     "BleedBox"sv,
                                     "TrimBox"sv,
                                     "ArtBox"sv,
                                     "BoxColorInfo"sv,
                                     "PieceInfo"sv,
                                     "LastModified"sv,
                                     "Rotate"sv,
                                     "Group"sv,
                                     "Annots"sv,
                                     "Thumb"sv,
                                     "B"sv,
                                     "Dur"sv,
                                     "Trans"sv,
                                     "AA"sv,
                                     "Metadata"sv,
                                     "StructParents"sv,
                                     "ID"sv,
                                     "PZ"sv,
                                     "SeparationInfo"sv,
                                     "Tabs"sv,
                                     "TemplateInstantiated"sv,
                                     "PresSteps"sv,
                                     "UserUnit"sv,
                                     "VP"sv};

// The entries of a pages node, followed after the node itself.
constexpr std::array kPagesEntries = {"Resources"sv, "MediaBox"sv, "CropBox"sv, "Rotate"sv};

// The catalog's entries after the page tree, in this order.
constexpr std::array kCatalogEntries = {"Extensions"sv,
                                        "PageLabels"sv,
                                        "Names"sv,
                                        "Dests"sv,
                                        "ViewerPreferences"sv,
                                        "PageLayout"sv,
                                        "PageMode"sv,
                                        "Outlines"sv,
                                        "Threads"sv,
                                        "OpenAction"sv,
                                        "AA"sv,
                                        "URI"sv,
                                        "AcroForm"sv,
                                        "Metadata"sv,
                                        "StructTreeRoot"sv,
                                        "MarkInfo"sv,
                                        "Lang"sv,
                                        "SpiderInfo"sv,
                                        "OutputIntents"sv,
                                        "PieceInfo"sv,
                                        "OCProperties"sv,
                                        "Perms"sv,
                                        "Legal"sv,
                                        "Requirements"sv,
                                        "Collection"sv,
                                        "NeedsRendering"sv};

// N is deduced from the list, so one template serves all three lengths. The match is exact,
// including case: in kPagesEntries, Rotate is found at index 3 and gives true, while Kids is
// compared with all four keys and gives false.
template <size_t N> bool listedIn(const std::array<std::string_view, N>& keys, std::string_view k) {
  // The lists stand in the order of following, not in alphabetical order, so a binary search would
  // miss keys; the linear search needs no sorting.
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

} // namespace pagrino::pdf
