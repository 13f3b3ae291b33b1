// The cross-reference section, as a stream or as a table and trailer, and the closing lines.
#include "docWriter.h"

#include "pdf/flate.h"
#include "pdf/serialize.h"

#include <algorithm>

namespace pagrino::pdf {

// xrefOffset must be the position where the cross-reference section begins, so both callers read
// out_.offset() before they append any part of it.
void DocWriter::closing(int64_t xrefOffset) {
  std::string& b = out_.buf();
  b += "startxref";
  b += eol_;
  AppendInteger(b, xrefOffset);
  b += eol_;
  b += "%%EOF";
  b += eol_;
}

Error DocWriter::writeXRefStream() {
  const int num = nextNumber_++;
  const int64_t offset = out_.offset();
  // The stream lists itself, so its own entry has to be in xref_ before XRefStreamRecords turns
  // the entries into bytes. With num 41, Size becomes 42.
  entry(num) = {XRefEntry::Kind::TopLevel, offset, 0};
  const int size = num + 1;
  // Field 2 holds byte offsets or object numbers. No object written so far starts beyond offset,
  // so the width of the larger bound fits both. An offset of 70000 needs 3 bytes, which gives W [1
  // 3 2] and records of 6 bytes.
  const int width2 = FieldWidth(std::max<int64_t>(size, offset));
  auto encoded = Deflate(XRefStreamRecords(xref_, width2));
  if (!encoded.ok()) {
    return encoded.error();
  }
  Dict dict;
  dict.set("Filter", Name{"FlateDecode"});
  // Needs doc_.id to be set; Write calls SetFileId before it makes the DocWriter.
  dict.set("ID", Array{HexString{doc_.id->first}, HexString{doc_.id->second}});
  dict.set("Index", XRefIndex(xref_));
  if (auto info = doc_.info()) {
    dict.set("Info", *info);
  }
  dict.set("Root", doc_.catalog());
  dict.set("Size", size);
  dict.set("Type", Name{"XRef"});
  dict.set("W", Array{1, width2, 2});
  std::string dictText;
  if (!AppendStreamDict(dictText, dict, encoded->size())) {
    return Error::msg("pagrino: write: cross-reference stream cannot be written");
  }
  writeStream(num, dictText, *encoded);
  closing(offset);
  return sinkError();
}

Error DocWriter::writeXRefTable() {
  const int64_t offset = out_.offset();
  entry(nextNumber_ - 1); // the table covers every number handed out
  std::string& b = out_.buf();
  AppendXRefTable(b, xref_, eol_, entryEnd_);
  b += "trailer";
  b += eol_;
  Dict trailer;
  trailer.set("ID", Array{HexString{doc_.id->first}, HexString{doc_.id->second}});
  if (auto info = doc_.info()) {
    trailer.set("Info", *info);
  }
  trailer.set("Root", doc_.catalog());
  trailer.set("Size", nextNumber_);
  if (!AppendObject(b, trailer)) {
    return Error::msg("pagrino: write: trailer cannot be written");
  }
  b += eol_;
  closing(offset);
  return sinkError();
}

} // namespace pagrino::pdf
