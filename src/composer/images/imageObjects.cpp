/*
 * Puts decoded images into a PDF document as image objects and writes the operators that draw
 * them. DocumentImages keeps its results in images_, and both of its maps hold indices into that
 * vector: byPath_ saves reading a file again, byContent_ saves decoding and storing equal bytes
 * again. DrawImage writes only a resource name, so the same name has to reach the resources
 * through AddImageResources.
 */
#include "composer/images/imageObjects.h"

#include "base/md5.h"
#include "composer/layout/draw.h"
#include "pdf/flate.h"

#include <utility>

namespace pagrino {

namespace {

pdf::Object colourSpace(const Image& image) {
  switch (image.Colors) {
  case ImageColors::Gray:
    return pdf::Name{"DeviceGray"};
  case ImageColors::RGB:
    return pdf::Name{"DeviceRGB"};
  case ImageColors::CMYK:
    return pdf::Name{"DeviceCMYK"};
  case ImageColors::Indexed: {
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char ch : image.Palette) {
      const auto c = static_cast<unsigned char>(ch);
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
    }
    // PDF wants the highest index here, not the number of entries: a palette of 768 bytes has 256
    // colours and gives 255.
    return pdf::Array{pdf::Name{"Indexed"}, pdf::Name{"DeviceRGB"},
                      static_cast<int64_t>(image.Palette.size() / 3) - 1, pdf::HexString{hex}};
  }
  }
  return pdf::Name{"DeviceGray"};
}

pdf::Dict imageDict(uint32_t width, uint32_t height, pdf::Object colours, int bits) {
  return pdf::Dict{{"Type", pdf::Name{"XObject"}},         {"Subtype", pdf::Name{"Image"}},
                   {"Width", static_cast<int64_t>(width)}, {"Height", static_cast<int64_t>(height)},
                   {"ColorSpace", std::move(colours)},     {"BitsPerComponent", bits}};
}

Result<pdf::Ref> addFlateImage(pdf::Document& doc, pdf::Dict dict, std::string_view samples) {
  Result<std::string> data = pdf::Deflate(samples);
  if (!data.ok()) {
    return data.error();
  }
  dict.set("Filter", pdf::Name{"FlateDecode"});
  return doc.add(pdf::Stream{std::move(dict), std::move(*data)});
}

} // namespace

Result<pdf::Ref> AddImageObject(pdf::Document& doc, Image image) {
  pdf::Dict dict = imageDict(image.Width, image.Height, colourSpace(image), image.BitsPerComponent);
  // The mask is an image object of its own with the same width and height. It is added first
  // because the picture's dictionary needs its reference.
  if (image.AlphaBits != 0) {
    Result<pdf::Ref> mask = addFlateImage(
        doc, imageDict(image.Width, image.Height, pdf::Name{"DeviceGray"}, image.AlphaBits),
        image.Alpha);
    if (!mask.ok()) {
      return mask.error();
    }
    dict.set("SMask", *mask);
  }
  if (image.Encoding == ImageEncoding::DCT) {
    if (image.InvertedCMYK) {
      // Each pair maps a component's range backwards, so a stored 0 reads as full ink and 255 as
      // none.
      dict.set("Decode", pdf::Array{1, 0, 1, 0, 1, 0, 1, 0});
    }
    dict.set("Filter", pdf::Name{"DCTDecode"});
    return doc.add(pdf::Stream{std::move(dict), std::move(image.Samples)});
  }
  return addFlateImage(doc, std::move(dict), image.Samples);
}

Result<ImageResource> DocumentImages::use(pdf::Document& doc, const std::string& path) {
  // A path that worked once is not read again, so a file changed on disk in the meantime keeps its
  // first picture.
  if (auto it = byPath_.find(path); it != byPath_.end()) {
    return images_[it->second];
  }
  Result<std::string> bytes = ReadImageFileBytes(path);
  if (!bytes.ok()) {
    return bytes.error();
  }
  Result<size_t> index = add(doc, *bytes, path);
  if (!index.ok()) {
    return index.error();
  }
  // Reached only on success: a path that failed is not remembered and is tried afresh next time.
  byPath_.emplace(path, *index);
  return images_[*index];
}

Result<ImageResource> DocumentImages::useBytes(pdf::Document& doc, std::string_view bytes,
                                               std::string_view name) {
  Result<size_t> index = add(doc, bytes, name);
  if (!index.ok()) {
    return index.error();
  }
  return images_[*index];
}

Result<size_t> DocumentImages::add(pdf::Document& doc, std::string_view bytes,
                                   std::string_view name) {
  const platform::Md5Digest digest = platform::Md5(bytes);
  // The key is the raw digest followed by the length in decimal, so inputs of different lengths
  // never share one.
  std::string key(reinterpret_cast<const char*>(digest.data()), digest.size());
  key += std::to_string(bytes.size());
  if (auto it = byContent_.find(key); it != byContent_.end()) {
    return it->second;
  }
  Result<Image> image = DecodeImage(bytes, name);
  if (!image.ok()) {
    return image.error();
  }
  // Taken out now because the image is moved away in the call that stores it.
  const uint32_t width = image->Width, height = image->Height;
  const double naturalWidth = image->NaturalWidth(), naturalHeight = image->NaturalHeight();
  Result<pdf::Ref> ref = AddImageObject(doc, std::move(*image));
  if (!ref.ok()) {
    return ref.error();
  }
  ImageResource res;
  // The number is the entry's index in images_, which keeps names unique within this object: Im0,
  // then Im1.
  res.Name = "Im" + std::to_string(images_.size());
  res.IndRef = *ref;
  res.PixelWidth = width;
  res.PixelHeight = height;
  res.Width = naturalWidth;
  res.Height = naturalHeight;
  // The size before push_back is the new entry's index. Both containers change only after decoding
  // and storing have succeeded, so a failure leaves no half-made entry.
  byContent_.emplace(std::move(key), images_.size());
  images_.push_back(res);
  return images_.size() - 1;
}

void DrawImage(std::string& buf, std::string_view resourceName, double x, double y, double width,
               double height) {
  // An image fills the unit square, so the matrix scales it to width by height and moves its lower
  // left corner to x, y. With 100, 50 at 20, 30 the six numbers are 100 0 0 50 20 30, each with
  // five decimals. The q and Q keep this matrix from affecting what is drawn afterwards.
  buf += "q ";
  // Adding 0.0 turns -0.0 into 0.0, so no "-0.00000" is written.
  for (double m : {width + 0.0, 0.0, 0.0, height + 0.0, x + 0.0, y + 0.0}) {
    AppendFixed(buf, m, 5);
    buf += ' ';
  }
  buf += "cm /";
  buf += resourceName;
  buf += " Do Q ";
}

void AddImageResources(pdf::Dict& resources, const ImageMap& images) {
  if (images.empty()) {
    return;
  }
  pdf::Dict xobjects;
  for (const auto& [name, ref] : images) {
    xobjects.set(name, ref);
  }
  resources.set("XObject", std::move(xobjects));
}

} // namespace pagrino
