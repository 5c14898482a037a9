// Form contents as parsed, kept while their document is unchanged. A form
// drawn again and again (a plot's marks, a logo on every page) is parsed at
// each use: every use is an element of its own whose content the checks walk
// and the tools edit. A kept parse makes each later use's objects anew from
// a copy of the objects the parse made, with ids of their own and the same
// references among them, as a parse would; nothing kept is ever handed out,
// so an edit of one use's content touches no other.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/host/HostElements.h"

// The objects one parse made (ids from `first` up to the registry's next
// id when it is kept), copied out of the registry.
class HostParsedContent {
 public:
  // Null when the parse cannot be made again from a copy: ids that wrapped
  // around, or objects that hold what no copy may share (glyph procedures,
  // spans of several runs).
  static std::unique_ptr<HostParsedContent> Keep(PDEId root, PDEId first);
  // The content made anew (one reference for the caller); 0 when an object
  // outside the parse that its objects hold is gone.
  PDEId Make() const;
  // Roughly the bytes kept.
  size_t Weight() const { return weight_; }

 private:
  PDEId root_ = 0, first_ = 0, end_ = 0;
  std::vector<HostPDEObj> objects_;  // by id
  // The objects outside the parse that its objects hold, once per hold.
  std::vector<PDEId> outside_;
  size_t weight_ = 0;
};

// The kept parses of form contents, by form stream, resources and the
// document they are read in. A form's content is kept from its second parse
// on (a form drawn once costs nothing more), for as long as the document
// does not change and no font's metrics are made again; what is kept stays
// within a bound of memory.
class HostKeptParses {
 public:
  static HostKeptParses& Of() {
    static HostKeptParses kept;
    return kept;
  }
  // The content of a form made from its kept parse; 0 when none is kept.
  PDEId Made(const HostPDEObj& form);
  // A form's content was just parsed (from id `first` on, as the parse made
  // its objects); `copiable` says whether the parse shares nothing a copy
  // could not make anew.
  void Parsed(const HostPDEObj& form, PDEId content, PDEId first, bool copiable);
  // Lets go of every kept parse.
  void Clear();
  // A document closes: what was kept of its forms goes with it.
  void DocumentClosing(ASUns32 cosDoc) {
    if (cosDoc == doc_) Clear();
  }
  // How many parses are kept.
  size_t KeptCount() const;

 private:
  using Key = std::tuple<ASUns32, const void*, const void*>;
  struct Entry {
    QPDFObjectHandle form, resources;  // held, so that their addresses stay theirs
    std::unique_ptr<HostParsedContent> parse;  // null: parsed once so far
  };
  // Whether what is kept holds for the form's document (everything goes
  // when it changed) and the form may be kept.
  bool Hold(const HostPDEObj& form);
  static Key KeyOf(const HostPDEObj& form);
  std::map<Key, Entry> parses_;
  size_t weight_ = 0;
  ASUns32 doc_ = 0;
  uint64_t changes_ = 0;
  ASUns32 generation_ = 0;
  uint64_t resets_ = 0;
  // The most kept: bytes of copies, and forms seen.
  static constexpr size_t kMostWeight = size_t{8} << 20;
  static constexpr size_t kMostForms = 4096;
};
