#pragma once

#include "base/error.h"

#include <hb-subset.h>
#include <hb.h>

// The HarfBuzz seam: the functions of the shaping library and its subsetter that the TrueType
// unit calls. On Linux the libraries are loaded the first time a run shapes text, so that runs
// in the standard fonts alone never map them (harfBuzz_posix.cpp); Windows links them
// statically and binds them directly (harfBuzz_windows.cpp).
//
// The functions are listed once, as X(member, function), so that the table and both sides of
// the seam cannot drift apart.
#define WENDMARK_HARFBUZZ_SHAPING_FUNCTIONS(X)                                                     \
  X(blobCreate, hb_blob_create)                                                                    \
  X(blobDestroy, hb_blob_destroy)                                                                  \
  X(blobGetData, hb_blob_get_data)                                                                 \
  X(faceCreate, hb_face_create)                                                                    \
  X(faceDestroy, hb_face_destroy)                                                                  \
  X(faceReferenceBlob, hb_face_reference_blob)                                                     \
  X(fontCreate, hb_font_create)                                                                    \
  X(fontDestroy, hb_font_destroy)                                                                  \
  X(bufferCreate, hb_buffer_create)                                                                \
  X(bufferDestroy, hb_buffer_destroy)                                                              \
  X(bufferReset, hb_buffer_reset)                                                                  \
  X(bufferAddUtf32, hb_buffer_add_utf32)                                                           \
  X(bufferSetDirection, hb_buffer_set_direction)                                                   \
  X(bufferSetLanguage, hb_buffer_set_language)                                                     \
  X(bufferSetClusterLevel, hb_buffer_set_cluster_level)                                            \
  X(bufferGuessSegmentProperties, hb_buffer_guess_segment_properties)                              \
  X(bufferAllocationSuccessful, hb_buffer_allocation_successful)                                   \
  X(bufferGetGlyphInfos, hb_buffer_get_glyph_infos)                                                \
  X(bufferGetGlyphPositions, hb_buffer_get_glyph_positions)                                        \
  X(languageFromString, hb_language_from_string)                                                   \
  X(shape, hb_shape)                                                                               \
  X(setAdd, hb_set_add)

#define WENDMARK_HARFBUZZ_SUBSET_FUNCTIONS(X)                                                      \
  X(subsetInputCreateOrFail, hb_subset_input_create_or_fail)                                       \
  X(subsetInputDestroy, hb_subset_input_destroy)                                                   \
  X(subsetInputGlyphSet, hb_subset_input_glyph_set)                                                \
  X(subsetInputSet, hb_subset_input_set)                                                           \
  X(subsetInputSetFlags, hb_subset_input_set_flags)                                                \
  X(subsetOrFail, hb_subset_or_fail)

namespace pagrino::truetype {

struct HarfBuzzApi {
#define WENDMARK_HARFBUZZ_MEMBER(member, function) decltype(&function) member = nullptr;
  WENDMARK_HARFBUZZ_SHAPING_FUNCTIONS(WENDMARK_HARFBUZZ_MEMBER)
  WENDMARK_HARFBUZZ_SUBSET_FUNCTIONS(WENDMARK_HARFBUZZ_MEMBER)
#undef WENDMARK_HARFBUZZ_MEMBER
};

// The functions, bound once per process. The failure names the library and what is missing.
const Result<HarfBuzzApi>& HarfBuzz();

} // namespace pagrino::truetype
