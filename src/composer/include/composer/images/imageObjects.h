#pragma once

#include "base/error.h"
#include "composer/images/image.h"
#include "pdf/document.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Images as objects of the document: an image XObject (with its soft mask) per image file, made
// once however many pages and places show the file, and the operators that show it.
namespace pagrino {

// One image of the document: its resource name, the same on every page ("Im0", "Im1", ...),
// its object and its size.
struct ImageResource {
  std::string Name;
  pdf::Ref IndRef;
  uint32_t PixelWidth = 0;
  uint32_t PixelHeight = 0;
  // The size at the file's stated resolution, else at 72 pixels per inch, in points.
  double Width = 0;
  double Height = 0;
};

// The images a page shows: resource name to object.
using ImageMap = std::map<std::string, pdf::Ref>;

// Adds the image XObject of the image, and its soft mask first when it has one; returns the
// image's reference. Samples are Flate-compressed; a JPEG goes in as it is (DCTDecode), its
// bytes moved rather than copied.
Result<pdf::Ref> AddImageObject(pdf::Document& doc, Image image);

// The images of one document under construction, each file read and added once: a file is
// known by its name as given, and files of the same content (another name for it, a copy)
// share one object too.
class DocumentImages {
public:
  // The image of the file, whose objects are added to the document the first time.
  Result<ImageResource> use(pdf::Document& doc, const std::string& path);
  // The same for the bytes of an image file; name is the file as messages name it.
  Result<ImageResource> useBytes(pdf::Document& doc, std::string_view bytes, std::string_view name);

  size_t size() const { return images_.size(); }

private:
  // The image's place in images_, added when no file of its content was.
  Result<size_t> add(pdf::Document& doc, std::string_view bytes, std::string_view name);

  std::unordered_map<std::string, size_t> byPath_;
  // MD5 digest and length of the file's bytes.
  std::unordered_map<std::string, size_t> byContent_;
  std::vector<ImageResource> images_;
};

// Shows the image in the rectangle from (x, y) with the given width and height, in the page's
// coordinates: "q w 0 0 h x y cm /Im0 Do Q ".
void DrawImage(std::string& buf, std::string_view resourceName, double x, double y, double width,
               double height);

// The page's "XObject" resources entry; nothing when the page shows no image.
void AddImageResources(pdf::Dict& resources, const ImageMap& images);

} // namespace pagrino
