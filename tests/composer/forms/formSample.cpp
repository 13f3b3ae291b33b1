// Writes a one-page PDF with a field of every kind, made straight from field records, for the
// readers, fillers and renderers of tests/composer/forms/readers.py.
//   form_sample <output.pdf>
#include "base/clock.h"
#include "base/file.h"
#include "composer/forms/formFields.h"
#include "pdf/validate.h"
#include "pdf/writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pagrino;

// Collects the written PDF in memory, so that the output file is opened only after pdf::Write has
// succeeded; a failure before that leaves an existing file as it was.
class StringSink final : public platform::Writer {
public:
  Error write(const char* data, size_t n) override {
    bytes.append(data, n);
    return {};
  }
  std::string bytes;
};

// Each field has a border colour of its own, so that a render can tell them apart.
FormField field(FieldKind kind, std::string id, Rectangle r, SimpleColor border) {
  FormField f;
  f.Kind = kind;
  f.ID = std::move(id);
  f.Rect = r;
  f.BorderWidth = 2;
  f.BorderCol = border;
  return f;
}

// Every field gets the given page in one loop at the end, so a field added here needs only to be
// pushed onto the list before that loop.
std::vector<FormField> sampleFields(pdf::Ref page) {
  std::vector<FormField> fields;
  FormField name = field(FieldKind::Text, "name", Rect(100, 740, 400, 764), {0, 0, 1});
  name.Value = "Jane Smith";
  name.Tooltip = "Full name";
  name.Required = true;
  name.BgCol = SimpleColor{1, 1, 0.8f};
  fields.push_back(name);

  FormField notes = field(FieldKind::Text, "notes", Rect(100, 650, 400, 720), {0, 0.6f, 0});
  notes.Multiline = true;
  notes.MaxLen = 200;
  notes.Value = "First line\nSecond line";
  fields.push_back(notes);

  FormField ward = field(FieldKind::Text, "ward", Rect(100, 610, 400, 630), {0, 0.6f, 0.6f});
  // Ł and ź have no code in WinAnsi, the usual encoding of a simple Latin font, while ó has one,
  // so this value mixes characters inside and outside that set.
  ward.Value = "Ward Łódź";
  ward.Align = HAlignment::AlignCenter;
  fields.push_back(ward);

  FormField ref = field(FieldKind::Text, "ref", Rect(420, 740, 560, 764), {0.4f, 0.4f, 0.4f});
  ref.Value = "RX-1234";
  ref.Locked = true;
  ref.FontName = "Courier";
  ref.FontSize = 10;
  fields.push_back(ref);

  FormField dob = field(FieldKind::Date, "dob", Rect(100, 570, 250, 594), {1, 0, 0});
  dob.DateFormat = "%d/%m/%Y";
  // The text has to follow DateFormat, day first; 21 cannot be a month, so a reader that swaps the
  // two parts gives itself away.
  dob.Value = "21/03/1980";
  fields.push_back(dob);

  FormField consent =
      field(FieldKind::CheckBox, "consent", Rect(100, 520, 120, 540), {0.5f, 0, 0.5f});
  consent.Checked = true;
  fields.push_back(consent);
  FormField smoker =
      field(FieldKind::CheckBox, "smoker", Rect(150, 520, 170, 540), {0.5f, 0.25f, 0});
  fields.push_back(smoker);

  // The group's own rectangle is empty because each button brings one, 20 points square; Value
  // picks the pressed button by its label.
  FormField contact = field(FieldKind::RadioGroup, "contact", Rect(0, 0, 0, 0), {1, 0.5f, 0});
  contact.Buttons = {{"Phone", Rect(100, 470, 120, 490)},
                     {"Email", Rect(150, 470, 170, 490)},
                     {"Letter", Rect(200, 470, 220, 490)}};
  contact.Value = "Email";
  fields.push_back(contact);

  FormField clinic = field(FieldKind::ComboBox, "clinic", Rect(100, 420, 250, 444), {0, 0, 0.5f});
  clinic.Options = {"Leeds", "York", "Hull"};
  clinic.Value = "York";
  clinic.Editable = true;
  fields.push_back(clinic);

  FormField services =
      field(FieldKind::ListBox, "services", Rect(100, 320, 250, 400), {0.5f, 0, 0});
  services.Options = {"X-ray", "MRI", "CT", "Ultrasound"};
  // A list with Multi set takes its selection from Values rather than Value; here two of the four
  // options are chosen.
  services.Values = {"MRI", "CT"};
  services.Multi = true;
  services.FontName = "Times-Roman";
  fields.push_back(services);

  for (FormField& f : fields) {
    f.Page = page;
  }
  return fields;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: form_sample <output.pdf>\n");
    return 2;
  }
  pdf::Document doc = pdf::Document::skeleton();
  // The page's own content is empty, so what a render shows comes from the fields.
  const pdf::Ref content = doc.add(pdf::Stream{pdf::Dict{}, ""});
  const pdf::Ref page = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}},
                                          {"Parent", doc.pageTreeRoot()},
                                          {"MediaBox", pdf::Array{0.0, 0.0, 595.0, 842.0}},
                                          {"Resources", pdf::Dict{}},
                                          {"Contents", content}});
  // The page tree is completed by hand: Kids, Count and pageCount must all tell of the same single
  // page. This is done before AddFormFields and the strict validation see the document.
  pdf::Dict& root = *doc.find(doc.pageTreeRoot())->get<pdf::Dict>();
  root.find("Kids")->get<pdf::Array>()->emplace_back(page);
  root.set("Count", 1);
  doc.pageCount = 1;

  if (Error e = AddFormFields(doc, sampleFields(page), FontMap{})) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    return 1;
  }
  if (Error e = pdf::Validate(doc, pdf::Validation::Strict)) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    return 1;
  }
  StringSink sink;
  // A fixed time goes in instead of the clock's, so the time of the run does not alter the output.
  const platform::LocalTime now{2026, 12, 19, 18, 0, 0, 0, 0};
  if (Error e = pdf::Write(doc, sink, pdf::WriteOptions{}, now)) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(sink.bytes.data(), static_cast<std::streamsize>(sink.bytes.size()));
  // A file that could not be opened ends here too: writing to it leaves the stream not good, and
  // the exit status is 1.
  return out.good() ? 0 : 1;
}
