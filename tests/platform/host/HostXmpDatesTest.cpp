// The XMP metadata's modification dates set to the time a save gives the
// information dictionary, in each form a producer writes them.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/HostXmpDates.h"

// An offset keeps its sign and swaps its apostrophes for a colon, and a date without a zone is
// written as UTC. The last two inputs give an empty string: one lacks the "D:" prefix, the other
// stops after the hour, 10, without minutes and seconds.
TEST(HostXmpDatesTest, PdfDatesBecomeXmpDates) {
  EXPECT_EQ(HostXmpDateOf("D:20261216103000Z"), "2026-12-16T10:30:00Z");
  EXPECT_EQ(HostXmpDateOf("D:20261216103000+01'00'"), "2026-12-16T10:30:00+01:00");
  EXPECT_EQ(HostXmpDateOf("D:20261216103000-05'30'"), "2026-12-16T10:30:00-05:30");
  EXPECT_EQ(HostXmpDateOf("D:20261216103000"), "2026-12-16T10:30:00Z");
  EXPECT_EQ(HostXmpDateOf("2026-12-16"), "");
  EXPECT_EQ(HostXmpDateOf("D:2026121610"), "");
}

// Each case pairs a packet with the exact text expected afterwards, so the comparison also catches
// changes to parts that should have been left alone.
TEST(HostXmpDatesTest, BothDatesAreSetInTheFormThePacketHasThem) {
  const std::string kDate = "2026-12-16T10:30:00Z";
  const std::string rdf = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
  struct Case {
    const char* name;
    std::string packet;
    std::string expected;  // empty: the packet is refused, unchanged
  };
  // The prefix is whatever the packet binds to the XMP namespace: the second case uses "xap", and
  // the missing MetadataDate is added under that name too. Attributes that are set come out in
  // double quotes even where the packet had single ones. In the third case the new element stands
  // before the existing ModifyDate, since it goes right behind the start tag. In the fourth the
  // added description repeats "uuid:1", so that both describe the same resource.
  const Case cases[] = {
      {"elements, both present",
       rdf + "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
             "<xmp:ModifyDate>2001-01-01T00:00:00Z</xmp:ModifyDate><xmp:MetadataDate>2001-01-01T00:00:00Z"
             "</xmp:MetadataDate></rdf:Description></rdf:RDF>",
       rdf + "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
             "<xmp:ModifyDate>" + kDate + "</xmp:ModifyDate><xmp:MetadataDate>" + kDate +
             "</xmp:MetadataDate></rdf:Description></rdf:RDF>"},
      {"attributes of a description written as one tag, another prefix, one missing",
       rdf + "<rdf:Description rdf:about='' xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" "
             "xap:ModifyDate='2001-01-01'/></rdf:RDF>",
       rdf + "<rdf:Description rdf:about='' xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" xap:ModifyDate=\"" + kDate +
             "\" xap:MetadataDate=\"" + kDate + "\"/></rdf:RDF>"},
      {"an element missing, added after the start tag of its description",
       rdf + "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
             "<xmp:ModifyDate>2001-01-01T00:00:00Z</xmp:ModifyDate></rdf:Description></rdf:RDF>",
       rdf + "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'><xmp:MetadataDate>" + kDate +
             "</xmp:MetadataDate><xmp:ModifyDate>" + kDate + "</xmp:ModifyDate></rdf:Description></rdf:RDF>"},
      {"no XMP basic namespace: a description of its own, about the same",
       rdf + "<rdf:Description rdf:about='uuid:1' xmlns:dc='http://purl.org/dc/elements/1.1/'/></rdf:RDF>",
       rdf + "<rdf:Description rdf:about='uuid:1' xmlns:dc='http://purl.org/dc/elements/1.1/'/>"
             "<rdf:Description rdf:about=\"uuid:1\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:ModifyDate>" +
             kDate + "</xmp:ModifyDate><xmp:MetadataDate>" + kDate + "</xmp:MetadataDate></rdf:Description>"
             "</rdf:RDF>"},
      {"no RDF at all", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>", ""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, as all of them share the two expectations below.
    SCOPED_TRACE(c.name);
    // The function edits its argument in place, so it gets a copy and the original stays available
    // for the comparison.
    std::string packet = c.packet;
    // An empty expectation stands for a refusal: the result must be false and the packet must
    // still equal its original.
    EXPECT_EQ(HostSetXmpModifyDates(packet, kDate), !c.expected.empty());
    EXPECT_EQ(packet, c.expected.empty() ? c.packet : c.expected);
  }
}
