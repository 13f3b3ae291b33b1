/*
 * Picks a decoder by an image's leading bytes, so a wrong file extension does no harm, and refuses
 * what is neither PNG nor JPEG. A path read here also serves as the name in error messages.
 */
#include "composer/images/image.h"

#include "base/file.h"
#include "composer/messages.h"

namespace pagrino {

Result<Image> DecodeImage(std::string_view bytes, std::string_view name) {
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  // substr stops at the end of shorter input, so a file of under 8 bytes simply compares unequal.
  if (bytes.substr(0, kPngSignature.size()) == kPngSignature) {
    return DecodePng(bytes, name);
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xff\xd8\xff") {
    return DecodeJpeg(bytes, name);
  }
  return msg::ImageNotPngOrJpeg(name);
}

Result<std::string> ReadImageFileBytes(const std::string& path) {
  Result<platform::File> file = platform::File::openRead(path);
  if (!file.ok()) {
    return msg::ImageFileProblem(path, file.error());
  }
  Result<std::string> bytes = file->readAll(kImageMaxFileBytes);
  if (!bytes.ok()) {
    return msg::ImageFileProblem(path, bytes.error());
  }
  return bytes;
}

Result<Image> ReadImageFile(const std::string& path) {
  Result<std::string> bytes = ReadImageFileBytes(path);
  if (!bytes.ok()) {
    return bytes.error();
  }
  return DecodeImage(*bytes, path);
}

} // namespace pagrino
