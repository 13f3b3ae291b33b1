#include "pdf/writer.h"

#include "pdf/flate.h"
#include "pdf/info.h"
#include "pdf/outputBuffer.h"
#include "pdf/serialize.h"
#include "pdf/xref.h"
#include "writeOrder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace pagrino::pdf {
namespace {

using namespace std::string_view_literals;

constexpr int kObjectStreamCapacity = 100;
// From this many objects on, a second thread compresses the object streams.
constexpr int kBackgroundFrom = 4 * kObjectStreamCapacity;

// Compresses one text at a time on a second thread while the caller goes on.
class BackgroundDeflate {
public:
  BackgroundDeflate() = default;
  ~BackgroundDeflate() {
    if (thread_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
      }
      cv_.notify_all();
      thread_.join();
    }
  }
  BackgroundDeflate(const BackgroundDeflate&) = delete;
  BackgroundDeflate& operator=(const BackgroundDeflate&) = delete;

  // False when no thread could be started.
  bool start() {
    try {
      thread_ = std::thread([this] { run(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  // Starts compressing the text; one at a time.
  void submit(std::string text) {
    {
      std::lock_guard<std::mutex> lock(m_);
      text_ = std::move(text);
      result_.reset();
      queued_ = true;
    }
    cv_.notify_all();
  }
  // The compressed form of the text last submitted.
  Result<std::string> wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return result_.has_value(); });
    Result<std::string> r = std::move(*result_);
    result_.reset();
    return r;
  }

private:
  void run() {
    Deflater deflater;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || queued_; });
      if (stop_) {
        return;
      }
      queued_ = false;
      const std::string text = std::move(text_);
      lock.unlock();
      Result<std::string> z = deflater.run(text);
      lock.lock();
      result_ = std::move(z);
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::string text_;
  std::optional<Result<std::string>> result_;
  bool queued_ = false;
  bool stop_ = false;
  std::thread thread_;
};

bool hasType(const Dict& d, std::string_view type) {
  const Object* t = d.find("Type");
  const Name* n = t ? t->get<Name>() : nullptr;
  return n && n->value == type;
}

// Every reference in a direct object, in order (dictionaries in key order).
void collectRefs(const Object& obj, std::vector<Ref>& out) {
  if (const Ref* r = obj.get<Ref>()) {
    out.push_back(*r);
  } else if (const Array* a = obj.get<Array>()) {
    for (const Object& el : *a) {
      collectRefs(el, out);
    }
  } else if (const Dict* d = obj.get<Dict>()) {
    for (const auto& entry : *d) {
      collectRefs(entry.second, out);
    }
  } else if (const Stream* s = obj.get<Stream>()) {
    for (const auto& entry : s->dict) {
      collectRefs(entry.second, out);
    }
  }
}

class DocWriter {
public:
  DocWriter(Document& doc, platform::Writer& sink, const WriteOptions& options,
            std::string_view entryEnd)
      : doc_(doc), out_(sink), eol_(options.eol), entryEnd_(entryEnd),
        xrefStream_(options.xrefStream), useObjStm_(options.objectStreams && options.xrefStream),
        nextNumber_(doc.size()) {
    xref_.resize(static_cast<size_t>(doc.size()));
    state_.resize(static_cast<size_t>(doc.size()));
    xref_[0] = {XRefEntry::Kind::Free, 0, 65535};
  }

  Error run();

private:
  enum State : uint8_t { New, InProgress, Written };

  State& state(int num) { return state_[static_cast<size_t>(num)]; }
  XRefEntry& entry(int num) {
    if (static_cast<size_t>(num) >= xref_.size()) {
      xref_.resize(static_cast<size_t>(num) + 1);
    }
    return xref_[static_cast<size_t>(num)];
  }
  // A reference the traversal may still write: in the table, in use and not yet handled.
  const Object* pending(Ref r) {
    const Object* obj = doc_.find(r);
    return obj && state(r.number) == New ? obj : nullptr;
  }

  void writeHeader();
  Error place(int num, const Object& obj);
  Error writeTopLevel(int num, const Object& obj);
  void beginObject(int num);
  void streamOpening(std::string& b) const;
  void streamClosing(std::string& b) const;
  void streamData(std::string_view data);
  void writeStream(int num, std::string_view dictText, std::string_view data);
  Error addToObjectStream(int num, const Object& obj);
  Error closeObjectStream();
  Error settleObjectStream();
  Error placeObjectStream(Result<std::string> encoded);
  Error follow(const Object& value);
  Error pagesNode(Ref ref, const Dict& node);
  Error page(Ref ref, const Dict& pg);
  Error catalog();
  Error writeXRefStream();
  Error writeXRefTable();
  void closing(int64_t xrefOffset);
  Error sinkError() const { return out_.error(); }

  Document& doc_;
  Output out_;
  std::string_view eol_;
  std::string_view entryEnd_;
  bool xrefStream_;
  bool useObjStm_;
  bool objStmOn_ = false;
  // Numbers the writer hands out itself (object streams, the cross-reference stream) follow
  // the document's own. They stay out of the document's table: nothing moves in it while it
  // is being written, and writing the same document again numbers them the same way.
  int nextNumber_;
  std::vector<XRefEntry> xref_;
  std::vector<State> state_;
  std::vector<Ref> stack_;

  struct ObjectStream {
    int number = 0;
    int count = 0;
    std::string header;
    std::string body;
  } stm_;

  // The object stream being compressed, whose place in the file is a hole until it is done,
  // and the objects written after it, whose offsets count without it.
  struct Compressing {
    int number = 0;
    int count = 0;
    int64_t first = 0;
    size_t hole = 0;
    int64_t offset = 0;
    std::vector<int> after;
  };
  std::optional<Compressing> compressing_;
  BackgroundDeflate background_;
  bool inBackground_ = false;
};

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
  if (!inBackground_ && doc_.size() >= kBackgroundFrom && objStmOn_) {
    inBackground_ = background_.start();
  }
  const auto first = static_cast<int64_t>(stm_.header.size());
  stm_.header += stm_.body;
  std::string text = std::move(stm_.header);
  compressing_ = Compressing{stm_.number, stm_.count, first, out_.hole(), out_.offset(), {}};
  stm_.count = 0;
  stm_.header.clear();
  stm_.body.clear();
  if (!inBackground_) {
    return placeObjectStream(Deflate(text));
  }
  background_.submit(std::move(text));
  return {};
}

// Puts the object stream that the second thread compresses in its hole, once it is done.
Error DocWriter::settleObjectStream() {
  if (!compressing_) {
    return {}; // none, or it was compressed on this thread and is in place already
  }
  return placeObjectStream(background_.wait());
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

// Writes whatever the value refers to, depth first: each object as it is reached, then
// everything it refers to, before the next reference of the value.
Error DocWriter::follow(const Object& value) {
  const size_t base = stack_.size();
  collectRefs(value, stack_);
  std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
  while (stack_.size() > base) {
    const Ref r = stack_.back();
    stack_.pop_back();
    const Object* obj = pending(r);
    if (!obj) {
      continue;
    }
    if (Error e = place(r.number, *obj)) {
      return e;
    }
    const size_t mark = stack_.size();
    collectRefs(*obj, stack_);
    std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(mark), stack_.end());
  }
  return {};
}

Error DocWriter::pagesNode(Ref ref, const Dict& node) {
  state(ref.number) = InProgress;
  const Object* kids = node.find("Kids");
  const Array* kidArray = nullptr;
  if (kids) {
    const Object* k = doc_.resolve(*kids);
    kidArray = k ? k->get<Array>() : nullptr;
  }
  if (kidArray) {
    for (const Object& kid : *kidArray) {
      const Ref* kr = kid.get<Ref>();
      const Object* obj = kr ? pending(*kr) : nullptr;
      const Dict* d = obj ? obj->get<Dict>() : nullptr;
      Error e;
      if (d && hasType(*d, "Pages")) {
        e = pagesNode(*kr, *d);
      } else if (d) {
        e = page(*kr, *d);
      } else {
        e = follow(kid);
      }
      if (e) {
        return e;
      }
    }
  }
  // The node itself comes after its kids, with Kids and Count as they stand. Even an empty
  // node is written: its parent's Kids (or the catalog) refers to it.
  if (Error e = place(ref.number, *doc_.find(ref))) {
    return e;
  }
  for (std::string_view key : kPagesEntries) {
    if (const Object* v = node.find(key)) {
      if (Error e = follow(*v)) {
        return e;
      }
    }
  }
  if (kids && kids->is<Ref>()) {
    if (Error e = follow(*kids)) {
      return e;
    }
  }
  for (const auto& [key, value] : node) {
    if (key == "Kids" || key == "Parent" || listedIn(kPagesEntries, key)) {
      continue;
    }
    if (Error e = follow(value)) {
      return e;
    }
  }
  return {};
}

Error DocWriter::page(Ref ref, const Dict& pg) {
  if (Error e = place(ref.number, *doc_.find(ref))) {
    return e;
  }
  // One pass over the page's few entries puts them in the fixed order; entries outside it
  // follow in key order. Parent leads back up the tree, which writes its nodes after their
  // kids, and is not followed.
  struct Ranked {
    size_t rank;
    const Object* value;
  };
  Ranked ranked[kPageEntries.size() + 8];
  size_t n = 0;
  std::vector<const Object*> others;
  for (const auto& [key, value] : pg) {
    if (key == "Parent") {
      continue;
    }
    const auto it = std::find(kPageEntries.begin(), kPageEntries.end(), key);
    if (it == kPageEntries.end() || n == std::size(ranked)) {
      if (value.is<Ref>() || value.is<Array>() || value.is<Dict>()) {
        others.push_back(&value);
      }
    } else {
      ranked[n++] = {static_cast<size_t>(it - kPageEntries.begin()), &value};
    }
  }
  std::sort(ranked, ranked + n, [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  for (size_t i = 0; i < n; ++i) {
    if (Error e = follow(*ranked[i].value)) {
      return e;
    }
  }
  for (const Object* value : others) {
    if (Error e = follow(*value)) {
      return e;
    }
  }
  return {};
}

Error DocWriter::catalog() {
  const Ref root = doc_.catalog();
  const Object* cat = doc_.find(root);
  const Dict* catDict = cat ? cat->get<Dict>() : nullptr;
  if (!catDict) {
    return Error::format("pagrino: write: catalog %d 0 R is not a dictionary", root.number);
  }
  if (Error e = place(root.number, *cat)) {
    return e;
  }
  if (const Object* v = catDict->find("Version")) {
    if (Error e = follow(*v)) {
      return e;
    }
  }
  if (const Object* pages = catDict->find("Pages")) {
    objStmOn_ = true;
    const Ref* pr = pages->get<Ref>();
    const Object* obj = pr ? pending(*pr) : nullptr;
    const Dict* d = obj ? obj->get<Dict>() : nullptr;
    Error e = d ? pagesNode(*pr, *d) : follow(*pages);
    objStmOn_ = false;
    if (e) {
      return e;
    }
    if (Error ce = closeObjectStream()) {
      return ce;
    }
  }
  for (std::string_view key : kCatalogEntries) {
    const Object* v = catDict->find(key);
    if (!v) {
      continue;
    }
    // The structure tree gets an object stream of its own.
    const bool ownStream = key == "StructTreeRoot";
    objStmOn_ = ownStream;
    Error e = follow(*v);
    objStmOn_ = false;
    if (e) {
      return e;
    }
    if (ownStream) {
      if (Error ce = closeObjectStream()) {
        return ce;
      }
    }
  }
  for (const auto& [key, value] : *catDict) {
    if (key == "Pages" || key == "Version" || listedIn(kCatalogEntries, key)) {
      continue;
    }
    if (Error e = follow(value)) {
      return e;
    }
  }
  return {};
}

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
  entry(num) = {XRefEntry::Kind::TopLevel, offset, 0};
  const int size = num + 1;
  const int width2 = FieldWidth(std::max<int64_t>(size, offset));
  auto encoded = Deflate(XRefStreamRecords(xref_, width2));
  if (!encoded.ok()) {
    return encoded.error();
  }
  Dict dict;
  dict.set("Filter", Name{"FlateDecode"});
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

Error DocWriter::run() {
  writeHeader();
  if (Error e = catalog()) {
    return e;
  }
  if (auto info = doc_.info()) {
    objStmOn_ = false;
    if (Error e = follow(*info)) {
      return e;
    }
  }
  if (Error e = settleObjectStream()) {
    return e;
  }
  Error e = xrefStream_ ? writeXRefStream() : writeXRefTable();
  if (e) {
    return e;
  }
  out_.flush();
  return sinkError();
}

} // namespace

Error Write(Document& doc, platform::Writer& sink, const WriteOptions& options,
            const platform::LocalTime& now) {
  std::string_view entryEnd;
  const std::string& eol = options.eol;
  if (eol == "\n") {
    entryEnd = " \n";
  } else if (eol == "\r") {
    entryEnd = " \r";
  } else if (eol == "\r\n") {
    entryEnd = "\r\n";
  } else {
    return Error::msg("pagrino: write: invalid eol");
  }
  if (doc.version.rfind("2.", 0) != 0) {
    if (Error e = SetInfo(doc, now)) {
      return e;
    }
  }
  if (Error e = SetFileId(doc, now)) {
    return e;
  }
  DocWriter w(doc, sink, options, entryEnd);
  return w.run();
}

} // namespace pagrino::pdf
