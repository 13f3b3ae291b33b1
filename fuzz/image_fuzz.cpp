// Image files come from wherever a description's author found them: any bytes must be read as
// a PNG or JPEG and made into image objects, or refused, without a crash, a hang or memory
// beyond the pixel limit.
#include "composer/images/imageObjects.h"
#include "pdf/document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pdf::Document doc = pdf::Document::skeleton();
  DocumentImages images;
  Result<ImageResource> image = images.useBytes(doc, bytes, "fuzz.png");
  if (image.ok() &&
      (image->PixelWidth == 0 || image->PixelHeight == 0 || doc.find(image->IndRef) == nullptr)) {
    __builtin_trap();
  }
  return 0;
}
