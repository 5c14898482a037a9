/*
 * Builds PDF files for the host tests with qpdf and provides small helpers for temporary folders
 * and raw file bytes. The document is assembled in memory in a fixed order: page tree defaults and
 * fonts, then pages, then the optional structures that refer to those pages, and finally the
 * writer's settings and the write itself. Handles to the finished pages are kept along the way,
 * because annotations, beads and destinations need them as targets. The spec decides the page
 * count, the extras, object streams and encryption.
 */
#include "tests/platform/host/PdfFixtures.h"
#include "tests/platform/host/HostTestObjects.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {
QPDFObjectHandle Str(const std::string& s) { return QPDFObjectHandle::newString(s); }
// The corners go in PDF order: left, bottom, right, top.
QPDFObjectHandle Rect(int a, int b, int c, int d) { return Arr({Int(a), Int(b), Int(c), Int(d)}); }
}  // namespace

// Creates a new, uniquely named folder on each call and leaves its removal to the caller. An unset
// or empty TMPDIR falls back to /tmp.
std::string FixtureTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/hostdocXXXXXX";
  // mkdtemp writes the final name into its argument, which therefore has to be a writable,
  // null-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

// A file that cannot be opened gives an empty string, the same as an empty file; no error is
// raised.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Returns the path it was given, so that a call can stand directly as the argument of an open.
// Failures in qpdf come out as exceptions.
std::string WriteFixturePdf(const std::string& path, const PdfSpec& spec) {
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle root = q.getRoot();
  QPDFObjectHandle pages = root.getKey("/Pages");
  // Inherited from the page tree: a media box and a rotation.
  pages.replaceKey("/MediaBox", Rect(0, 0, 612, 792));
  pages.replaceKey("/Rotate", Int(90));
  QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  // This font is a subset with a descriptor, a font file and a ToUnicode map. It is listed in the
  // second page's resources as F2, though no page content draws with it.
  QPDFObjectHandle embedded = QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Gentium /FirstChar 65 /LastChar 66 /Widths [500 500] >>");
  QPDFObjectHandle program = QPDFObjectHandle::newStream(&q, std::string("not really a font program"));
  QPDFObjectHandle descriptor = QPDFObjectHandle::parse("<< /Type /FontDescriptor /FontName /ABCDEF+Gentium /Flags 34 >>");
  descriptor.replaceKey("/FontFile2", program);
  embedded.replaceKey("/FontDescriptor", q.makeIndirectObject(descriptor));
  // The map has both kinds of entry: code 41 alone goes to U+263A, and the range 42 to 44 counts
  // up from U+0062, so code 43 becomes U+0063.
  QPDFObjectHandle toUnicode = QPDFObjectHandle::newStream(
      &q, std::string("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "1 begincodespacerange <00> <FF> endcodespacerange\n"
                      "1 beginbfchar <41> <263A> endbfchar\n"
                      "1 beginbfrange <42> <44> <0062> endbfrange\nendcmap\n"));
  embedded.replaceKey("/ToUnicode", toUnicode);
  embedded = q.makeIndirectObject(embedded);
  std::vector<QPDFObjectHandle> made;
  for (int i = 0; i < spec.pages; ++i) {
    std::string text = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
    QPDFObjectHandle content = QPDFObjectHandle::newStream(&q, text);
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page >>");
    page.replaceKey("/Contents", content);
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    // Index 1 is the second page, the one that differs from the rest in its fonts, crop box and
    // rotation.
    if (i == 1) fonts.replaceKey("/F2", embedded);
    QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
    res.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", res);
    if (i == 1) {
      page.replaceKey("/CropBox", Rect(10, 20, 300, 400));
      page.replaceKey("/Rotate", Int(-90));
    }
    page = q.makeIndirectObject(page);
    q.addPage(page, false);
    // The handle refers to the same indirect object as the page in the tree, so keys changed
    // through it later end up in the file.
    made.push_back(page);
  }
  // addPage moved the inherited keys onto the pages; put them back on the tree.
  for (QPDFObjectHandle& p : made) {
    p.removeKey("/MediaBox");
    // The value tells an inherited rotation from the page's own: 90 came from the tree and is
    // removed, while the second page's -90 stays. The integer check covers a page without the key.
    if (p.getKey("/Rotate").isInteger() && p.getKey("/Rotate").getIntValue() == 90) p.removeKey("/Rotate");
  }
  pages.replaceKey("/MediaBox", Rect(0, 0, 612, 792));
  pages.replaceKey("/Rotate", Int(90));

  QPDFObjectHandle info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
  info.replaceKey("/Title", Str("Fixture"));
  info.replaceKey("/Author", Str("Host tests"));
  q.getTrailer().replaceKey("/Info", info);

  // The extras refer to made[0] and made[1], so a document with fewer than two pages goes without
  // them even when they are asked for.
  if (spec.extras && spec.pages >= 2) {
    QPDFObjectHandle annot = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /F 4 /C [1 0 0] >>"));
    annot.replaceKey("/P", made[0]);
    QPDFObjectHandle link = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Border [0 0 1] >>"));
    link.replaceKey("/P", made[0]);
    made[0].replaceKey("/Annots", Arr({annot, link}));

    QPDFObjectHandle outlines = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    QPDFObjectHandle b1 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (One) >>"));
    QPDFObjectHandle b2 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Two) >>"));
    // Outline items are linked in every direction: both to the parent, to each other as siblings,
    // and from the parent to its first and last child. An item added here needs all of these links
    // and a new /Count.
    b1.replaceKey("/Parent", outlines);
    b2.replaceKey("/Parent", outlines);
    b1.replaceKey("/Next", b2);
    b2.replaceKey("/Prev", b1);
    outlines.replaceKey("/First", b1);
    outlines.replaceKey("/Last", b2);
    outlines.replaceKey("/Count", Int(2));
    root.replaceKey("/Outlines", outlines);

    QPDFObjectHandle thread = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Thread >>"));
    QPDFObjectHandle bead1 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Bead /R [0 0 100 100] >>"));
    QPDFObjectHandle bead2 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Bead /R [0 0 100 100] >>"));
    bead1.replaceKey("/T", thread);
    // The beads of a thread form a ring. With two of them, the next and the previous bead are the
    // same one, so /N and /V agree in each.
    bead1.replaceKey("/N", bead2);
    bead1.replaceKey("/V", bead2);
    bead1.replaceKey("/P", made[0]);
    bead2.replaceKey("/N", bead1);
    bead2.replaceKey("/V", bead1);
    bead2.replaceKey("/P", made[1]);
    thread.replaceKey("/F", bead1);
    made[0].replaceKey("/B", Arr({bead1}));
    made[1].replaceKey("/B", Arr({bead2}));
    root.replaceKey("/Threads", Arr({thread}));

    // Pages 1-2 "i", "ii"; from page 3 "A-1", "A-2"...
    root.replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>"));

    QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
    // The destinations are spread over two leaves, so a lookup has to descend through /Kids.
    // /Limits holds a leaf's first and last key and must be kept in step with its sorted /Names:
    // "beta" falls in the first leaf, "gamma" in the second.
    QPDFObjectHandle leaf1 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Limits [(alpha) (beta)] >>"));
    leaf1.replaceKey("/Names", Arr({Str("alpha"), Arr({made[0], Name("/Fit")}), Str("beta"), Int(2)}));
    QPDFObjectHandle leaf2 = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Limits [(gamma) (gamma)] >>"));
    leaf2.replaceKey("/Names", Arr({Str("gamma"), Int(3)}));
    dests.replaceKey("/Kids", Arr({leaf1, leaf2}));
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests", q.makeIndirectObject(dests));
    root.replaceKey("/Names", names);
  }

  QPDFWriter w(q, path.c_str());
  w.setStaticID(false);
  w.setObjectStreamMode(spec.objectStreams ? qpdf_o_generate : qpdf_o_disable);
  // Object streams were introduced with PDF 1.5, so the header must not state less.
  if (spec.objectStreams) w.setMinimumPDFVersion("1.5");
  // The three schemes grant the same rights: accessibility, annotating and form filling are
  // allowed, while extraction, assembly, other changes and printing are denied. Any other value of
  // the encryption field leaves the file unencrypted.
  if (spec.encryption == "aes128")
    w.setR4EncryptionParametersInsecure(spec.userPassword.c_str(), "owner", true, false, false, true, true, false,
                                        qpdf_r3p_none, true, true);
  else if (spec.encryption == "aes256")
    w.setR6EncryptionParameters(spec.userPassword.c_str(), "owner", true, false, false, true, true, false,
                                qpdf_r3p_none, true);
  else if (spec.encryption == "rc4")
    w.setR3EncryptionParametersInsecure(spec.userPassword.c_str(), "owner", true, false, false, true, true, false,
                                        qpdf_r3p_none);
  // The file is produced here, so every setting on the writer has to be made before this call.
  w.write();
  return path;
}
