/*
 * Writes a document by walking its object graph from the catalog, so that the order of the file
 * follows the order in which objects are reached. Write checks the line ending, completes the
 * document's info and identifier, and hands over to run, which emits header, catalog walk, info,
 * any open object stream and the cross-reference section, in that order. The page tree has its own
 * recursive walk with fixed entry orders; other values go through follow, which keeps its
 * outstanding references on the shared stack_. Objects are written through place, and pending
 * decides whether a reference still needs a visit. The flag objStmOn_ is raised just around the
 * page tree and the structure tree.
 */
#include "pdf/writer.h"

#include "docWriter.h"
#include "pdf/info.h"
#include "writeOrder.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace pagrino::pdf {
namespace {

// Type counts only as a direct name; a missing Type or one given by reference yields false.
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

} // namespace

// Writes whatever the value refers to, depth first: each object as it is reached, then
// everything it refers to, before the next reference of the value.
Error DocWriter::follow(const Object& value) {
  // Entries below base belong to whoever filled the stack before, and the loop stops there.
  const size_t base = stack_.size();
  collectRefs(value, stack_);
  // Reversed so that the first reference ends up on top. For [5 0 R 7 0 R] the stack holds 7, 5:
  // object 5 is popped and placed, and its own references then go above 7, so they are all handled
  // before 7.
  std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(base), stack_.end());
  while (stack_.size() > base) {
    const Ref r = stack_.back();
    stack_.pop_back();
    const Object* obj = pending(r);
    // A reference may be met many times, and cycles are normal in a PDF; skipping what is not
    // pending is what ends the walk.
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
  // Marked ahead of the kids because the node is placed only after them, and something below may
  // refer back to it in the meantime.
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
      // A dictionary that does not call itself Pages is treated as a page. A kid that is no
      // pending reference to a dictionary goes to follow, which copes with direct values and with
      // objects already dealt with.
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
  // When Kids is a reference, the array is an object of its own and still has to be written. This
  // waits until the kids have been walked, so that pagesNode and page set their order rather than
  // the generic walk.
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

// ref must name an object that exists, as the result of find is dereferenced; pagesNode gets it
// from pending just before the call.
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
    // The test of n keeps the write below inside the fixed array; an entry that finds no room is
    // still followed, among the others.
    if (it == kPageEntries.end() || n == std::size(ranked)) {
      // Numbers, names and strings hold no references, so collectRefs would find nothing in them.
      if (value.is<Ref>() || value.is<Array>() || value.is<Dict>()) {
        others.push_back(&value);
      }
    } else {
      ranked[n++] = {static_cast<size_t>(it - kPageEntries.begin()), &value};
    }
  }
  // The dictionary was read in key order, so the ranks arrive mixed and need sorting.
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
    // Lowered before the error is looked at, so no path leaves the flag raised. Closing the stream
    // here also keeps later objects out of the page tree's object stream.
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

Error DocWriter::run() {
  writeHeader();
  if (Error e = catalog()) {
    return e;
  }
  // The trailer refers to the info dictionary, not the catalog, so the walk above need not have
  // reached it.
  if (auto info = doc_.info()) {
    objStmOn_ = false;
    if (Error e = follow(*info)) {
      return e;
    }
  }
  // Must precede the cross-reference section, which is built from xref_ as it stands at that
  // moment.
  if (Error e = settleObjectStream()) {
    return e;
  }
  Error e = xrefStream_ ? writeXRefStream() : writeXRefTable();
  if (e) {
    return e;
  }
  // flush gives no result here; a failure of these last bytes shows only through sinkError.
  out_.flush();
  return sinkError();
}

Error Write(Document& doc, platform::Writer& sink, const WriteOptions& options,
            const platform::LocalTime& now) {
  std::string_view entryEnd;
  const std::string& eol = options.eol;
  // A table entry is 20 bytes: 10 digits, a space, 5 digits, a space and a letter make 18, so
  // entryEnd must add exactly two. A one-byte eol is therefore padded with a space.
  if (eol == "\n") {
    entryEnd = " \n";
  } else if (eol == "\r") {
    entryEnd = " \r";
  } else if (eol == "\r\n") {
    entryEnd = "\r\n";
  } else {
    return Error::msg("pagrino: write: invalid eol");
  }
  // A prefix test: "1.7" gets its info set, "2.0" does not.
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
