/*
 * Walks a document and returns the first fault found as an error. Validator first runs a Scanner
 * over each stored object, which finds dangling references, nested streams and non-finite numbers,
 * and then goes from the catalog down the page tree. On the way down a node passes its MediaBox
 * and Resources to its kids; on the way up it returns its number of pages, which has been compared
 * with Count. The tree walk shares one table of visited numbers and one page counter, so a
 * Validator serves for a single run.
 */
#include "pdf/validate.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

// Structural checks of a document before it is written. Messages say what is wrong and
// where: the object number and the path of keys and indexes inside it.
namespace pagrino::pdf {
namespace {

std::string refText(Ref r) {
  return std::to_string(r.number) + " " + std::to_string(r.generation) + " R";
}

Error fail(const std::string& text) { return Error::msg("pagrino: validate: " + text); }

// What a scan of one object's direct parts found.
enum class Problem { None, Dangling, NestedStream, BadNumber };

// Searches one object without following references: a target is only looked up, as checkObjects
// scans it in its own turn, so reference cycles cannot trap the scan. A new Scanner is made for
// each object, because path and bad keep the result of the last problem.
class Scanner {
public:
  explicit Scanner(const Document& doc) : doc_(doc) {}

  // Looks through a direct object; on a problem, path holds where it is ("/Resources/Font").
  Problem scan(const Object& obj, bool top) {
    if (const Ref* r = obj.get<Ref>()) {
      if (!doc_.find(*r)) {
        bad = *r;
        return Problem::Dangling;
      }
    } else if (const double* d = obj.get<double>()) {
      if (!std::isfinite(*d)) {
        return Problem::BadNumber;
      }
    } else if (const Array* a = obj.get<Array>()) {
      for (size_t i = 0; i < a->size(); ++i) {
        if (Problem p = scan((*a)[i], false); p != Problem::None) {
          // The path is built from the inside out as the recursion returns: a fault in element 2
          // of Kids first gives /2, then scanDict puts /Kids in front, making /Kids/2.
          path.insert(0, "/" + std::to_string(i));
          return p;
        }
      }
    } else if (const Dict* dict = obj.get<Dict>()) {
      return scanDict(*dict);
    } else if (const Stream* s = obj.get<Stream>()) {
      if (!top) {
        return Problem::NestedStream;
      }
      return scanDict(s->dict);
    }
    return Problem::None;
  }

  std::string path;
  Ref bad;

private:
  Problem scanDict(const Dict& dict) {
    for (const auto& [key, value] : dict) {
      if (Problem p = scan(value, false); p != Problem::None) {
        path.insert(0, "/" + key);
        return p;
      }
    }
    return Problem::None;
  }

  const Document& doc_;
};

// Attributes a page takes from its ancestors when it has none of its own.
struct Inherited {
  // Both pointers lead into the document and stay null until a node or page on the way down sets
  // them. This one may still point to a reference, while resources is already resolved.
  const Object* mediaBox = nullptr;
  const Object* resources = nullptr;
};

class Validator {
public:
  Validator(const Document& doc, Validation mode) : doc_(doc), mode_(mode) {
    seen_.resize(static_cast<size_t>(doc.size()));
  }

  // The object scan comes first, so the later checks deal with objects that hold no dangling
  // references.
  Error run() {
    if (Error e = checkObjects()) {
      return e;
    }
    if (auto info = doc_.info()) {
      const Object* obj = doc_.find(*info);
      if (!obj || !obj->is<Dict>()) {
        return fail("information dictionary " + refText(*info) + " is not a dictionary");
      }
    }
    return checkCatalog();
  }

private:
  Error checkObjects() {
    const auto& objects = doc_.objects();
    // Number 0 is the head of the free entries in a cross-reference section, not an object. Other
    // numbers may be empty and are skipped.
    for (size_t n = 1; n < objects.size(); ++n) {
      if (!objects[n]) {
        continue;
      }
      auto where = [n] { return "object " + std::to_string(n); };
      Scanner sc(doc_);
      switch (sc.scan(*objects[n], true)) {
      case Problem::None:
        break;
      case Problem::Dangling:
        return fail(where() + ": reference " + refText(sc.bad) + " at " + sc.path +
                    " does not resolve");
      case Problem::NestedStream:
        return fail(where() + ": stream held directly at " + sc.path);
      case Problem::BadNumber:
        return fail(where() + ": number out of range at " + sc.path);
      }
      if (const Stream* s = objects[n]->get<Stream>()) {
        if (Error e = checkLength(n, *s)) {
          return e;
        }
      }
    }
    return {};
  }

  // A missing Length is accepted, since AppendStreamDict writes it from the data anyway. One that
  // is present, directly or through a reference, must equal the data's size: Length 10 with 12
  // bytes of data is an error in both modes.
  Error checkLength(size_t number, const Stream& s) {
    const Object* len = s.dict.find("Length");
    if (!len) {
      return {};
    }
    const std::string where = "object " + std::to_string(number);
    const Object* v = doc_.resolve(*len);
    const int64_t* n = v ? v->get<int64_t>() : nullptr;
    if (!n) {
      return fail(where + ": stream Length is not an integer");
    }
    if (*n != static_cast<int64_t>(s.data.size())) {
      return fail(where + ": stream Length " + std::to_string(*n) + " but " +
                  std::to_string(s.data.size()) + " bytes of data");
    }
    return {};
  }

  static const Name* typeOf(const Dict& d) {
    const Object* t = d.find("Type");
    return t ? t->get<Name>() : nullptr;
  }

  Error checkCatalog() {
    const Ref root = doc_.catalog();
    const Object* obj = doc_.find(root);
    if (!obj) {
      return fail("catalog: object " + refText(root) + " missing");
    }
    const Dict* cat = obj->get<Dict>();
    if (!cat) {
      return fail("catalog: " + refText(root) + " is not a dictionary");
    }
    const Name* type = typeOf(*cat);
    if (!type || type->value != "Catalog") {
      return fail("catalog: Type is not Catalog");
    }
    const Object* pages = cat->find("Pages");
    const Ref* pr = pages ? pages->get<Ref>() : nullptr;
    if (!pr) {
      return fail("catalog: Pages is not a reference");
    }
    const Object* node = doc_.find(*pr);
    const Dict* nd = node ? node->get<Dict>() : nullptr;
    const Name* nt = nd ? typeOf(*nd) : nullptr;
    if (!nt || nt->value != "Pages") {
      return fail("catalog: Pages " + refText(*pr) + " is not a pages node");
    }
    // The root counts as visited before the descent, so a kid that leads back to it is reported
    // instead of followed forever.
    seen_[static_cast<size_t>(pr->number)] = true;
    int64_t leaves = 0;
    return checkNode(*pr, *nd, std::nullopt, Inherited{}, leaves);
  }

  // The root has no parent to compare with and passes. Below it, Parent must be a reference to the
  // very node whose Kids led here.
  Error checkParent(Ref self, const Dict& d, std::optional<Ref> parent) {
    if (!parent) {
      return {};
    }
    const Object* p = d.find("Parent");
    const Ref* pr = p ? p->get<Ref>() : nullptr;
    if (!pr || *pr != *parent) {
      return fail("page tree: Parent of " + refText(self) + " is not " + refText(*parent));
    }
    return {};
  }

  static bool isNumber(const Object* o) { return o && (o->is<int64_t>() || o->is<double>()); }

  // Both the box and its numbers may be references. Only the count and the types are checked, not
  // the order of the corners, so [0 0 0 0] passes.
  bool isRect(const Object& box) const {
    const Object* v = doc_.resolve(box);
    const Array* a = v ? v->get<Array>() : nullptr;
    if (!a || a->size() != 4) {
      return false;
    }
    for (const Object& el : *a) {
      if (!isNumber(doc_.resolve(el))) {
        return false;
      }
    }
    return true;
  }

  // How messages name a page ("page 3 (9 0 R)") or a node ("page tree: 2 0 R").
  std::string who(Ref self, bool isPage) const {
    if (isPage) {
      return "page " + std::to_string(pageNo_) + " (" + refText(self) + ")";
    }
    return "page tree: " + refText(self);
  }

  // Replaces what came from above when d has its own entry; Resources are replaced as a whole, not
  // merged. inh is the caller's own copy, so the change reaches the kids below but not the
  // siblings.
  Error takeInherited(Ref self, const Dict& d, Inherited& inh, bool isPage) {
    if (const Object* mb = d.find("MediaBox")) {
      if (!isRect(*mb)) {
        return fail(who(self, isPage) + ": MediaBox is not an array of 4 numbers");
      }
      inh.mediaBox = mb;
    }
    if (const Object* res = d.find("Resources")) {
      const Object* v = doc_.resolve(*res);
      if (!v || !v->is<Dict>()) {
        return fail(who(self, isPage) + ": Resources is not a dictionary");
      }
      inh.resources = v;
    }
    return {};
  }

  // Checks one pages node and, by recursion, everything below it. inh is copied for each call, and
  // leaves is set only on success, to the number of pages below: two pages and a node holding
  // three give 5, which Count must match.
  Error checkNode(Ref self, const Dict& node, std::optional<Ref> parent, Inherited inh,
                  int64_t& leaves) {
    if (Error e = checkParent(self, node, parent)) {
      return e;
    }
    if (Error e = takeInherited(self, node, inh, false)) {
      return e;
    }
    const Object* kidsObj = node.find("Kids");
    const Object* kv = kidsObj ? doc_.resolve(*kidsObj) : nullptr;
    const Array* kids = kv ? kv->get<Array>() : nullptr;
    if (!kids) {
      return fail("page tree: Kids of " + refText(self) + " is not an array");
    }
    int64_t below = 0;
    for (size_t i = 0; i < kids->size(); ++i) {
      const Ref* kr = (*kids)[i].get<Ref>();
      if (!kr) {
        return fail("page tree: Kids of " + refText(self) + ": element " + std::to_string(i) +
                    " is not a reference");
      }
      const Object* kid = doc_.find(*kr);
      const Dict* kd = kid ? kid->get<Dict>() : nullptr;
      if (!kd) {
        return fail("page tree: kid " + refText(*kr) + " is not a dictionary");
      }
      // Catches cycles as well as a page listed twice. Marking a kid before descending into it is
      // what ends the recursion on a cycle.
      if (seen_[static_cast<size_t>(kr->number)]) {
        return fail("page tree: " + refText(*kr) + " appears more than once");
      }
      seen_[static_cast<size_t>(kr->number)] = true;
      const Name* type = typeOf(*kd);
      if (type && type->value == "Pages") {
        int64_t sub = 0;
        if (Error e = checkNode(*kr, *kd, self, inh, sub)) {
          return e;
        }
        below += sub;
      } else if (type && type->value == "Page") {
        if (Error e = checkPage(*kr, *kd, self, inh)) {
          return e;
        }
        ++below;
      } else {
        return fail("page tree: kid " + refText(*kr) + " is neither a page nor a pages node");
      }
    }
    // Count is read without resolving, so a reference to an integer is refused here.
    const Object* count = node.find("Count");
    const int64_t* cv = count ? count->get<int64_t>() : nullptr;
    if (!cv) {
      return fail("page tree: Count of " + refText(self) + " is not an integer");
    }
    if (*cv != below) {
      return fail("page tree: Count " + std::to_string(*cv) + " but " + std::to_string(below) +
                  (below == 1 ? " page" : " pages") + " in Kids of " + refText(self));
    }
    leaves = below;
    return {};
  }

  bool isStreamRef(const Object& o) const {
    const Ref* r = o.get<Ref>();
    const Object* v = r ? doc_.find(*r) : nullptr;
    return v && v->is<Stream>();
  }

  // pageNo_ grows before the first check, so pages are numbered from 1 in tree order and messages
  // name the right one. MediaBox is needed in both modes, Resources only in strict mode; either
  // may come from an ancestor.
  Error checkPage(Ref self, const Dict& pg, Ref parent, Inherited inh) {
    ++pageNo_;
    if (Error e = checkParent(self, pg, parent)) {
      return e;
    }
    if (Error e = takeInherited(self, pg, inh, true)) {
      return e;
    }
    if (!inh.mediaBox) {
      return fail(who(self, true) + ": no MediaBox");
    }
    if (!inh.resources && mode_ == Validation::Strict) {
      return fail(who(self, true) + ": no Resources");
    }
    // Contents may be absent, a reference to a stream, or an array, itself direct or referenced,
    // whose elements are all such references. An empty array passes.
    if (const Object* contents = pg.find("Contents")) {
      bool ok = isStreamRef(*contents);
      if (!ok) {
        const Object* v = doc_.resolve(*contents);
        const Array* parts = v ? v->get<Array>() : nullptr;
        ok = parts != nullptr;
        for (size_t i = 0; ok && i < parts->size(); ++i) {
          ok = isStreamRef((*parts)[i]);
        }
      }
      if (!ok) {
        return fail(who(self, true) +
                    ": Contents is neither a stream reference nor an array of them");
      }
    }
    // Still null only in relaxed mode. Otherwise takeInherited has stored a resolved dictionary,
    // so get finds one.
    if (inh.resources) {
      return checkFonts(self, *inh.resources->get<Dict>());
    }
    return {};
  }

  Error checkFonts(Ref self, const Dict& resources) {
    const Object* fonts = resources.find("Font");
    if (!fonts) {
      return {};
    }
    const Object* fv = doc_.resolve(*fonts);
    const Dict* fd = fv ? fv->get<Dict>() : nullptr;
    if (!fd) {
      return fail(who(self, true) + ": Resources Font is not a dictionary");
    }
    for (const auto& [res, value] : *fd) {
      // Before C++20 a lambda cannot capture a structured binding, so key holds the address of res
      // instead.
      auto font = [&, key = &res] { return who(self, true) + ": font " + *key; };
      const Object* v = doc_.resolve(value);
      const Dict* d = v ? v->get<Dict>() : nullptr;
      if (!d) {
        return fail(font() + " is not a dictionary");
      }
      const Name* type = typeOf(*d);
      if (!type || type->value != "Font") {
        return fail(font() + ": Type is not Font");
      }
      const Object* sub = d->find("Subtype");
      const Name* subtype = sub ? sub->get<Name>() : nullptr;
      if (!subtype) {
        return fail(font() + ": no Subtype");
      }
      // Type 3 fonts are drawn by the document itself and have no BaseFont.
      const Object* base = d->find("BaseFont");
      if (subtype->value != "Type3" && !(base && base->is<Name>())) {
        return fail(font() + ": no BaseFont");
      }
    }
    return {};
  }

  const Document& doc_;
  Validation mode_;
  std::vector<bool> seen_;
  int pageNo_ = 0;
};

} // namespace

Error Validate(const Document& doc, Validation mode) { return Validator(doc, mode).run(); }

} // namespace pagrino::pdf
