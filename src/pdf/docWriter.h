#pragma once

// The writer's state while it writes one document, shared by its parts: the traversal that
// decides the order (writer.cpp), the written objects and object streams (writeObjects.cpp)
// and the cross-reference section (writeXRef.cpp).
#include "pdf/deflateWorker.h"
#include "pdf/document.h"
#include "pdf/outputBuffer.h"
#include "pdf/writer.h"
#include "pdf/xref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino::pdf {

constexpr int kObjectStreamCapacity = 100;
// From this many objects on, a second thread compresses the object streams.
constexpr int kBackgroundFrom = 4 * kObjectStreamCapacity;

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
    size_t ticket = 0; // its text's in background_
  };
  std::optional<Compressing> compressing_;
  // Made for the first full object stream of a large document.
  std::optional<DeflateWorker> background_;
};

} // namespace pagrino::pdf
