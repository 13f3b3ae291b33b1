// Form fields come from descriptions users write: whatever ids, values, options, layouts,
// fonts and places they give, the fields must either be added (and the document then validate
// and write) or fail with one message and leave the document as it was, never crash, hang or
// allocate without bound. The input is read as a small byte code of field records.
#include "base/clock.h"
#include "base/file.h"
#include "composer/forms/formFields.h"
#include "composer/pageFonts/standardFonts.h"
#include "pdf/validate.h"
#include "pdf/writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pagrino;

class Input {
public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  bool more() const { return at_ < bytes_.size(); }
  uint8_t byte() { return more() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  // A text of up to 31 bytes, its length first.
  std::string text() {
    const size_t n = std::min<size_t>(byte() % 32, bytes_.size() - at_);
    std::string s(bytes_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A coordinate from -100 to about 1,000, now and then one far outside the page's space.
  double coordinate() {
    const int v = byte() << 8 | byte();
    return v == 0xFFFF ? 1e300 : v / 64.0 - 100;
  }
  Rectangle rect() {
    const double x = coordinate();
    const double y = coordinate();
    return Rect(x, y, x + byte() - 8, y + byte() - 8);
  }

private:
  std::string_view bytes_;
  size_t at_ = 0;
};

class NullSink final : public platform::Writer {
public:
  Error write(const char*, size_t) override { return {}; }
};

const char* const kLayouts[] = {"%Y-%m-%d", "%d/%m/%Y", "%d %b %y", "%B %d, %Y", "%H:%M", ""};

FormField readField(Input& in, pdf::Ref page) {
  FormField f;
  f.Kind = static_cast<FieldKind>(in.byte() % 6);
  const uint8_t flags = in.byte();
  f.Locked = flags & 1;
  f.Required = flags & 2;
  f.Multiline = flags & 4;
  f.Editable = flags & 8;
  f.Multi = flags & 16;
  f.Checked = flags & 32;
  f.Align = static_cast<HAlignment>(flags >> 6);
  const std::vector<std::string>& fonts = CoreFontNames();
  const uint8_t font = in.byte();
  f.FontName = font < fonts.size() ? fonts[font] : "Roboto";
  f.FontSize = in.byte() - 4;
  f.MaxLen = in.byte() % 40;
  f.BorderWidth = (in.byte() - 8) / 4.0;
  const uint8_t colors = in.byte();
  if (colors & 1) {
    f.BorderCol.reset();
  }
  if (colors & 2) {
    f.BgCol = SimpleColor{(colors & 4) ? 1.0f : 0.0f, 0.5f, 0.25f};
  }
  f.ID = in.text();
  f.Value = in.text();
  f.Tooltip = in.text();
  const uint8_t layout = in.byte();
  f.DateFormat = layout < std::size(kLayouts) ? kLayouts[layout] : in.text();
  f.Page = (flags & 128) && f.Kind == FieldKind::Text ? pdf::Ref{2, 0} : page;
  f.Rect = in.rect();
  for (int n = in.byte() % 6; n > 0; --n) {
    f.Options.push_back(in.text());
  }
  for (int n = in.byte() % 4; n > 0; --n) {
    f.Values.push_back(in.text());
  }
  for (int n = in.byte() % 5; n > 0; --n) {
    RadioButton b;
    b.Label = in.text();
    b.Rect = in.rect();
    f.Buttons.push_back(std::move(b));
  }
  return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdf::Document doc = pdf::Document::skeleton();
  const pdf::Ref content = doc.add(pdf::Stream{pdf::Dict{}, ""});
  const pdf::Ref page = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}},
                                          {"Parent", doc.pageTreeRoot()},
                                          {"Resources", pdf::Dict{}},
                                          {"MediaBox", pdf::Array{0.0, 0.0, 595.0, 842.0}},
                                          {"Contents", content}});
  pdf::Dict& root = *doc.find(doc.pageTreeRoot())->get<pdf::Dict>();
  root.find("Kids")->get<pdf::Array>()->emplace_back(page);
  root.set("Count", 1);
  doc.pageCount = 1;

  Input in(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<FormField> fields;
  while (in.more() && fields.size() < 16) {
    fields.push_back(readField(in, page));
  }
  const int before = doc.size();
  if (Error e = AddFormFields(doc, fields, FontMap{})) {
    if (e.message().empty() || doc.size() != before) {
      __builtin_trap(); // a failure carries its message and adds nothing
    }
    return 0;
  }
  NullSink sink;
  if (pdf::Validate(doc, pdf::Validation::Strict) ||
      pdf::Write(doc, sink, pdf::WriteOptions{}, platform::LocalTime{})) {
    __builtin_trap(); // fields that pass the checks make a document that writes
  }
  return 0;
}
