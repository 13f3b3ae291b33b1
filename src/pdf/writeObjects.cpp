// The written forms of the file's top-level objects and object streams.
#include "docWriter.h"

#include "pdf/flate.h"
#include "pdf/serialize.h"

#include <string_view>

namespace pagrino::pdf {

using namespace std::string_view_literals;

void DocWriter::writeHeader() {
  std::string& b = out_.buf();
  const bool v2 = doc_.version.rfind("2.", 0) == 0;
  b += v2 ? "%PDF-2.0" : "%PDF-1.7";
  b += eol_;
  b += "%\xE2\xE3\xCF\xD3";
  b += eol_;
}

Error DocWriter::place(int num, const Object& obj) {
  state(num) = Written;
  if (objStmOn_ && useObjStm_ && !obj.is<Stream>()) {
    return addToObjectStream(num, obj);
  }
  return writeTopLevel(num, obj);
}

void DocWriter::beginObject(int num) {
  entry(num) = {XRefEntry::Kind::TopLevel, out_.offset(), 0};
  if (compressing_) {
    compressing_->after.push_back(num);
  }
  std::string& b = out_.buf();
  AppendInteger(b, num);
  b += " 0 obj";
  b += eol_;
}

// After the stream's dictionary: the keyword, the data and the closing lines.
void DocWriter::streamOpening(std::string& b) const {
  b += eol_;
  b += "stream";
  // A reader takes the stream's data to start after CR LF or LF; a lone CR is not allowed
  // there, so a CR line end becomes CR LF after this one keyword.
  b += eol_ == "\r" ? "\r\n"sv : eol_;
}

void DocWriter::streamClosing(std::string& b) const {
  b += eol_;
  b += "endstream";
  b += eol_;
  b += "endobj";
  b += eol_;
}

void DocWriter::streamData(std::string_view data) {
  streamOpening(out_.buf());
  out_.raw(data);
  streamClosing(out_.buf());
  out_.maybeFlush();
}

void DocWriter::writeStream(int num, std::string_view dictText, std::string_view data) {
  beginObject(num);
  out_.buf() += dictText;
  streamData(data);
}

Error DocWriter::writeTopLevel(int num, const Object& obj) {
  beginObject(num);
  std::string& b = out_.buf();
  if (const Stream* s = obj.get<Stream>()) {
    if (!AppendStreamDict(b, s->dict, s->data.size())) {
      return Error::format("pagrino: write: object %d holds a value with no written form", num);
    }
    streamData(s->data);
    return sinkError();
  }
  if (!AppendObject(b, obj)) {
    return Error::format("pagrino: write: object %d holds a value with no written form", num);
  }
  b += eol_;
  b += "endobj";
  b += eol_;
  out_.maybeFlush();
  return sinkError();
}

Error DocWriter::addToObjectStream(int num, const Object& obj) {
  if (stm_.count == 0) {
    stm_.number = nextNumber_++;
  } else {
    stm_.header += ' ';
  }
  AppendInteger(stm_.header, num);
  stm_.header += ' ';
  AppendInteger(stm_.header, static_cast<int64_t>(stm_.body.size()));
  if (!AppendObject(stm_.body, obj)) {
    return Error::format("pagrino: write: object %d holds a value with no written form", num);
  }
  entry(num) = {XRefEntry::Kind::InObjectStream, stm_.number, stm_.count};
  if (++stm_.count == kObjectStreamCapacity) {
    return closeObjectStream();
  }
  return {};
}

// The full or last object stream is compressed, on the second thread when the document is
// large enough, and the writer goes on after the hole where it will stand.
Error DocWriter::closeObjectStream() {
  if (stm_.count == 0) {
    return {};
  }
  if (Error e = settleObjectStream()) {
    return e;
  }
  const auto first = static_cast<int64_t>(stm_.header.size());
  stm_.header += stm_.body;
  std::string text = std::move(stm_.header);
  compressing_ = Compressing{stm_.number, stm_.count, first, out_.hole(), out_.offset(), {}};
  stm_.count = 0;
  stm_.header.clear();
  stm_.body.clear();
  // A full stream of a large document goes to the second thread; the last one is compressed
  // here, as little is left to write meanwhile.
  if (objStmOn_ && doc_.size() >= kBackgroundFrom) {
    if (!background_) {
      // Full streams of 100 objects each, and one or two partly filled.
      const auto streams = static_cast<size_t>(doc_.size() / kObjectStreamCapacity) + 2;
      background_.emplace(streams, true);
    }
    compressing_->ticket = background_->count();
    if (background_->add(std::move(text))) {
      return {};
    }
  }
  return placeObjectStream(Deflate(text));
}

// Puts the object stream that the second thread compresses in its hole, once it is done.
Error DocWriter::settleObjectStream() {
  if (!compressing_) {
    return {}; // none, or it was compressed on this thread and is in place already
  }
  return placeObjectStream(background_->take(compressing_->ticket));
}

Error DocWriter::placeObjectStream(Result<std::string> encoded) {
  const Compressing c = std::move(*compressing_);
  compressing_.reset();
  if (!encoded.ok()) {
    return encoded.error();
  }
  std::string text;
  AppendInteger(text, c.number);
  text += " 0 obj";
  text += eol_;
  text += "<</Filter/FlateDecode/First ";
  AppendInteger(text, c.first);
  text += "/Length ";
  AppendInteger(text, static_cast<int64_t>(encoded->size()));
  text += "/N ";
  AppendInteger(text, c.count);
  text += "/Type/ObjStm>>";
  streamOpening(text);
  text += *encoded;
  streamClosing(text);
  entry(c.number) = {XRefEntry::Kind::TopLevel, c.offset, 0};
  const auto size = static_cast<int64_t>(text.size());
  for (int num : c.after) {
    entry(num).field2 += size;
  }
  out_.fill(c.hole, text);
  return sinkError();
}

} // namespace pagrino::pdf
