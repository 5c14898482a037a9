// The modification dates of a document's XMP metadata, kept in step with
// the information dictionary's /ModDate by every save that sets it (a PDF/A
// file requires the two to agree).
#pragma once

#include <string>

// A PDF date ("D:YYYYMMDDHHmmSS+HH'mm'", "...Z") in the XMP form
// ("YYYY-MM-DDTHH:mm:SS+HH:mm", "...Z"); empty for a date of another form.
std::string HostXmpDateOf(const std::string& pdfDate);

// Sets xmp:ModifyDate and xmp:MetadataDate of the XMP packet to the date,
// whatever prefix the packet binds to the XMP basic namespace, as elements
// or attributes as they stand; dates the packet lacks are added. False, the
// packet unchanged, when it has no RDF to put them in.
bool HostSetXmpModifyDates(std::string& packet, const std::string& xmpDate);
