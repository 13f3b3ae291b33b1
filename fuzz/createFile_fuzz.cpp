// The whole composition, from description bytes to PDF bytes: every byte sequence ends in one
// message or in a file whose structure holds (header, objects, every cross-reference entry at
// its object, trailer or cross-reference stream, startxref), never in a crash or a hang.
#include "compose/compose.h"
#include "support/pdfStructure.h"
#include "support/streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The form of the file follows from the bytes, so that the description seeds stay plain
  // descriptions and still reach every form and line end.
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) {
    sum += data[i];
  }
  static const char* const kEols[] = {"\n", "\r", "\r\n"};
  Configuration conf;
  conf.Eol = kEols[sum % 3];
  conf.WriteXRefStream = (sum / 3) % 3 != 0;
  conf.WriteObjectStream = conf.WriteXRefStream && (sum / 3) % 3 == 2;

  // 14 March 2026, 15:09:26, one hour east of UTC.
  const platform::LocalTime now{2026, 3, 14, 15, 9, 26, 535897932, 3600};
  wendmark::test::StringReader rd(bytes);
  wendmark::test::StringSink sink;
  const Error e = Compose(rd, sink, Settings{conf, {}, {}, {}}, now).error;
  if (e) {
    if (e.message().empty()) {
      __builtin_trap(); // a failure always carries its message
    }
    return 0;
  }
  const std::string problem = pdf::testing::CheckStructure(sink.text, conf.Eol);
  if (!problem.empty()) {
    std::fprintf(stderr, "written file is broken: %s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}
