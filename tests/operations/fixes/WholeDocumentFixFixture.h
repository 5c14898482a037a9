// Document fixes over small documents written for them: the whole document
// as text (every object reachable from the catalog, references followed,
// each indirect object written out once and named by its place of first
// meeting), so that a run undone can be compared with the document before,
// and the saved file judged by qpdf.
#pragma once

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "pdfmodel/cos/CosObjRepository.h"
#include "tests/operations/actions/ActionFixture.h"

namespace whole_document_fix_test {

using action_test::OnePage;
using action_test::Stream;

class WholeDocumentFixTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    StartCosObjRepository();
  }
  void TearDown() override {
    records_.reset();
    Close();
    StopCosObjRepository();
    ActionTest::TearDown();
  }
  QPDFObjectHandle Catalog() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle root = host_->Documents().PageDict(p).getOwningQPDF()->getRoot();
    PDPageRelease(p);
    return root;
  }
  QPDFObjectHandle PageDict(int index = 0) {
    PDPage p = PDDocAcquirePage(pd_, index);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    return dict;
  }
  // The document from its catalog; "/Length" and "/LastModified" are left
  // out (a page written again differs in them only).
  std::string DocumentText() {
    std::map<QPDFObjGen, int> names;
    return Text(Catalog(), names);
  }
  // qpdf's judgement of the saved document: true when it finds neither
  // errors nor warnings.
  bool QpdfAccepts() {
    const std::string path = Save();
    const std::string command = "qpdf --check '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Whether a dictionary has the key.
  static bool Has(QPDFObjectHandle dict, const std::string& key) { return dict.isDictionary() && dict.hasKey(key); }

 private:
  static std::string Text(QPDFObjectHandle o, std::map<QPDFObjGen, int>& names) {
    if (o.isIndirect()) {
      auto it = names.find(o.getObjGen());
      if (it != names.end()) return "@" + std::to_string(it->second);
      const int n = static_cast<int>(names.size());
      names[o.getObjGen()] = n;
    }
    if (o.isStream()) {
      std::shared_ptr<Buffer> data = o.getStreamData(qpdf_dl_all);
      return Text(o.getDict(), names) + " stream[" +
             std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + "]";
    }
    if (o.isDictionary()) {
      std::string out = "<<";
      for (const std::string& key : o.getKeys())
        if (key != "/Length" && key != "/LastModified") out += " " + key + " " + Text(o.getKey(key), names);
      return out + " >>";
    }
    if (o.isArray()) {
      std::string out = "[";
      for (int i = 0; i < o.getArrayNItems(); ++i) out += " " + Text(o.getArrayItem(i), names);
      return out + " ]";
    }
    if (o.isNumber()) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", o.getNumericValue());
      return text;
    }
    return o.unparse();
  }
};

}  // namespace whole_document_fix_test
