// What the editing layer writes for an element's ExtGState: the entries it
// was read with and those that changed, never one holding the value a reader
// assumes without it.
#include <gtest/gtest.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "platform/host/HostExtGStateWrite.h"

namespace {

QPDFObjectHandle Parse(const std::string& text) { return QPDFObjectHandle::parse(text); }

// A key that was read stays even at its default, while one that was not read is dropped at its
// default. The default of /op is the value of /OP, so beside /OP true an added /op true is
// dropped, while beside /OP false it has to be written.
TEST(HostExtGStateWriteTest, WritesWhatWasReadAndWhatChanged) {
  const struct {
    const char* name;
    const char* now;   // the element's ExtGState (a plug-in's completed copy)
    const char* read;  // the one it was read with; empty: none
    // Expected result as text. Key order and number spelling are free, since the comparison goes
    // by value.
    const char* written;
  } cases[] = {
      {"completed defaults of an element read without one",
       "<< /Type /ExtGState /OP false /op false /OPM 0 /SA false /BG2 /Default /UCR2 /Default /TR2 /Default "
       "/HT /Default /AIS false /BM /Normal /ca 1 /CA 1.0 /SMask /None /TK true >>",
       "", "<< >>"},
      {"the fill overprint set", "<< /Type /ExtGState /OP false /op true /OPM 0 /SA false /HT /Default >>", "",
       "<< /op true >>"},
      {"the fill overprint follows the stroke overprint read", "<< /OP true /op true /SA false >>", "<< /OP true >>",
       "<< /OP true >>"},
      {"the stroke overprint cleared, the fill one kept", "<< /OP false /op true >>", "<< /OP true >>",
       "<< /OP false /op true >>"},
      {"keys the file had are kept with their default values", "<< /SA false /BM /Normal /CA 1 /HT /Default >>",
       "<< /SA false /BM /Normal /CA 1 >>", "<< /BM /Normal /CA 1 /SA false >>"},
      {"a blend-mode list is kept whatever its first mode", "<< /BM [/Normal /Multiply] /SA false >>", "",
       "<< /BM [ /Normal /Multiply ] >>"},
      {"a list of nothing but the normal mode is what a reader assumes", "<< /BM [/Normal /Compatible] >>", "",
       "<< >>"},
      {"a key the edit removed stays removed", "<< /HT /Default >>", "<< /BG << /FunctionType 2 >> >>", "<< >>"},
      {"entries other than the completed ones are kept", "<< /LW 3 /SA false >>", "", "<< /LW 3 >>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An element read without an ExtGState is passed as a null object, not as an empty dictionary.
    const QPDFObjectHandle read = *c.read ? Parse(c.read) : QPDFObjectHandle::newNull();
    QPDFObjectHandle written = HostWrittenExtGState(Parse(c.now), read);
    EXPECT_TRUE(HostSameCos(written, Parse(c.written))) << written.unparse();
  }
}

TEST(HostExtGStateWriteTest, AlikeValuesCompareByValue) {
  // Key order is ignored and 2 equals 2.0, inside nested arrays too.
  EXPECT_TRUE(HostSameCos(Parse("<< /CA 1 /D [[2 1] 0] >>"), Parse("<< /D [[2.0 1] 0] /CA 1.0 >>")));
  EXPECT_FALSE(HostSameCos(Parse("<< /CA 1 >>"), Parse("<< /CA 0.5 >>")));
  // The extra /ca 1 counts as a difference although it is a default: the comparison knows nothing
  // of defaults, which are left to HostWrittenExtGState.
  EXPECT_FALSE(HostSameCos(Parse("<< /CA 1 >>"), Parse("<< /CA 1 /ca 1 >>")));
  // In an array, unlike a dictionary, the order counts.
  EXPECT_FALSE(HostSameCos(Parse("[/Multiply /Normal]"), Parse("[/Normal /Multiply]")));
}

}  // namespace
