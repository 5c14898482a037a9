// The PDF compatibility, data format, contents compression and modern
// compression checks over small documents.
#include <gtest/gtest.h>

#include "operations/checks/XAVDocumentFormatChecks.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Writes small PDF files by hand, runs a check operation over them and compares the report lines
// with the expected ones. Doc puts the objects together and opens the file; RunOne runs one check
// and reads the lines straight after, so an expectation covers just that run. Settings come either
// from the prototype that Make returns or from a constructor call, followed by SetSeverity where
// report lines are compared. The version tests also call the check directly and pass its
// properties through dictionaries made in cos.
class DocumentFormatTest : public CheckTest {
 protected:
  // A one-page document of the header version, the page's contents object
  // (4), a catalog with the extra entries and further objects from 5 on.
  PDDoc Doc(const std::string& contents, const std::string& catalogExtra = "",
            const std::vector<std::string>& more = {}, const std::string& version = "1.4") {
    // The position in this list is the object number: catalog 1, page tree 2, page 3, contents 4,
    // then the further objects from 5. The references inside the strings rely on it, so a new
    // object belongs at the end.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << >> >>", contents};
    objects.insert(objects.end(), more.begin(), more.end());
    std::string pdf = HandWrittenPdf(objects);
    // Eight characters are replaced, the length of "%PDF-1.4". A three-character version such as
    // 1.3 therefore keeps the byte offsets of the cross-reference table right; a longer one would
    // shift them.
    pdf.replace(0, 8, "%PDF-" + version);
    return OpenWrittenPdf("doc" + std::to_string(files++) + ".pdf", pdf);
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(DocumentFormatTest, VersionsCompareByTheirSettingAndMode) {
  struct Case {
    int32_t setting, mode, major, minor;
    bool fails;
  };
  // Setting 7 in mode 2 draws the line after 1.3: 1.3 passes and 1.4 fails. Version 2.0 under
  // setting 12 shows the mode at work, passing in mode 6 and failing in mode 2. The last two rows
  // take a mode of 9, which fails even 1.3, and a setting of 99, which passes it in mode 3.
  const Case cases[] = {
      {7, 2, 1, 4, true},  {7, 2, 1, 3, false}, {10, 3, 1, 5, false}, {9, 3, 1, 5, false}, {10, 3, 1, 4, true},
      {12, 6, 2, 0, false}, {12, 2, 2, 0, true}, {1, 5, 0, 9, true},  {5, 4, 1, 1, true},  {5, 1, 1, 0, false},
      {7, 9, 1, 3, true},   {99, 3, 1, 3, false},
  };
  for (const Case& c : cases) {
    XAVCheckPDFCompatibility check(c.setting, c.mode);
    EXPECT_EQ(check.Fails(c.major, c.minor), c.fails) << c.setting << " " << c.mode << " " << c.major << "." << c.minor;
  }
}

TEST_F(DocumentFormatTest, APdf14DocumentFailsThePrototypeSetting) {
  PDDoc newer = Doc(StreamObject("", ""));
  ASSERT_NE(newer, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckPDFCompatibilityCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(newer, *check), Lines{"Caution: PDF version is more than 1.3"});
  PDDoc older = Doc(StreamObject("", ""), "", {}, "1.3");
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(RunOne(older, *check), Lines{});
  GText text;
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Compatibility with PDF Version 1.3");
  // Stored with the lowest version that knows the code.
  struct Stored {
    int32_t setting, version;
  };
  for (const Stored& s : {Stored{7, 2}, Stored{10, 3}, Stored{12, 4}}) {
    XAVCheckPDFCompatibility source(s.setting, 4);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    source.WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], s.version) << s.setting;
  }
  // A stored version above 4 leaves the fields as they were.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVCheckPDFCompatibility(12, 4).WriteProperties(dict, nullptr);
  GArray<int32_t> future;
  future.Append(5);
  dict.SetIntList(kVersionListKey, future);
  // The reader starts at setting 7, described as 1.3, while the dictionary holds setting 12. An
  // unchanged description therefore shows that the stored setting was not taken.
  XAVCheckPDFCompatibility reader(7, 2);
  reader.ReadProperties(dict, nullptr);
  reader.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Compatibility with PDF Version 1.3");
}

TEST_F(DocumentFormatTest, ContentsMustBeFlateCompressed) {
  struct Case {
    std::string contents;
    bool reported;
  };
  // Flate may follow another filter in the chain, here ASCII85Decode. The short name /Fl counts
  // inside an array but not as a single name. For an array of contents streams one uncompressed
  // member is enough: object 6 has no filter, so [5 0 R 6 0 R] is reported while 5 twice is not.
  const Case cases[] = {
      {StreamObject("/Filter /FlateDecode", ""), false},
      {StreamObject("/Filter /Fl", ""), true},
      {StreamObject("/Filter [/Fl]", ""), false},
      {StreamObject("/Filter [/ASCII85Decode /FlateDecode]", ""), false},
      {StreamObject("/Filter /LZWDecode", ""), true},
      {StreamObject("", ""), true},
      {"[5 0 R 5 0 R]", false},
      {"[5 0 R 6 0 R]", true},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Doc(c.contents, "", {StreamObject("/Filter /FlateDecode", ""), StreamObject("", "")});
    ASSERT_NE(pdf, nullptr) << c.contents;
    std::unique_ptr<XAVOperation> check = Make(kCheckContentsCompressionCode, 3);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(RunOne(pdf, *check), c.reported ? Lines{"Error: Contents stream is not compressed"} : Lines{})
        << c.contents;
  }
}

TEST_F(DocumentFormatTest, DataFormatJudgesTheStreamsReachedFromTheCatalog) {
  struct Case {
    std::string contents;
    std::string catalogExtra;
    int32_t mode;
    Lines lines;
  };
  // Mode 1 reports a document found to be ASCII and mode 2 one found to be binary, so the same
  // stream with a tab passes in one and hits in the other. With filters the outermost one decides:
  // ASCII85Decode in front of Flate leaves text in the file, while Flate alone counts as binary
  // even over empty data.
  const Case cases[] = {
      // A tab makes the data binary.
      {StreamObject("", "0 0 m\t10 10 l S"), "", 1, {}},
      {StreamObject("", "0 0 m\t10 10 l S"), "", 2, {"Caution: Document format is binary"}},
      {StreamObject("", "0 0 m 10 10 l S"), "", 1, {"Caution: Document format is ASCII"}},
      {StreamObject("/Filter [/ASCII85Decode /FlateDecode]", "~>"), "", 1, {"Caution: Document format is ASCII"}},
      {StreamObject("/Filter /FlateDecode", ""), "", 2, {"Caution: Document format is binary"}},
  };
  for (const Case& c : cases) {
    PDDoc pdf = Doc(c.contents, c.catalogExtra);
    ASSERT_NE(pdf, nullptr) << c.contents;
    XAVCheckDataFormat check(c.mode);
    check.SetSeverity(2);
    EXPECT_EQ(RunOne(pdf, check), c.lines) << c.contents << " mode " << c.mode;
  }
}

TEST_F(DocumentFormatTest, ModernCompressionFindsOldStreamsOnceThroughCyclesAndDepth) {
  // An LZW image deep in a chain of nested arrays, with a cycle back to the
  // catalog, and an unfiltered metadata stream that is skipped.
  std::string deep = "5 0 R";
  // After 200 rounds the reference to object 5 sits inside 200 arrays, so the image is found only
  // if the walk goes down that far.
  for (int i = 0; i < 200; ++i) deep = "[" + deep + "]";
  const std::vector<std::string> more = {
      StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                   "/Filter /LZWDecode",
                   ""),
      "<< /Deep " + deep + " /Back 1 0 R >>", StreamObject("/Type /Metadata /Subtype /XML", "<x/>")};
  // The contents are Flate and the metadata is skipped, which leaves the LZW image as the one
  // cause of the hit. /Extra leads to object 6, whose /Back returns to the catalog, so the walk
  // has to notice objects it has already visited in order to end.
  PDDoc old = Doc(StreamObject("/Filter /FlateDecode", ""), "/Extra 6 0 R /Metadata 7 0 R", more);
  ASSERT_NE(old, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckModernCompressionCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(old, *check), Lines{"Caution: Document does not use modern compression mechanisms"});
  // The same without the LZW image: Flate contents, metadata skipped.
  const std::vector<std::string> modern = {StreamObject("/Filter /DCTDecode", ""), "<< /Back 1 0 R /Self 6 0 R /Img 5 0 R >>",
                                           StreamObject("/Type /Metadata /Subtype /XML", "<x/>")};
  PDDoc good = Doc(StreamObject("/Filter [/ASCII85Decode /FlateDecode]", "~>"), "/Extra 6 0 R /Metadata 7 0 R",
                   modern);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(RunOne(good, *check), Lines{});
  // Unfiltered contents are old unless accepted.
  PDDoc plain = Doc(StreamObject("", "0 0 m"));
  EXPECT_EQ(RunOne(plain, *check).size(), 1u);
  // The constructor argument accepts unfiltered streams, so the plain document that gave one line
  // above gives none.
  XAVCheckModernCompression accepting(true);
  accepting.SetSeverity(2);
  EXPECT_EQ(RunOne(plain, accepting), Lines{});
}

}  // namespace
