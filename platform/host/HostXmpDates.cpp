#include "platform/host/HostXmpDates.h"

#include <cctype>
#include <regex>

namespace {
constexpr const char kXmpBasic[] = "http://ns.adobe.com/xap/1.0/";
constexpr const char kXmpBasicPattern[] = "http://ns\\.adobe\\.com/xap/1\\.0/";
constexpr const char* kDates[] = {"ModifyDate", "MetadataDate"};

bool Digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Every match of the pattern with its value group replaced by the value;
// built by hand, since a replacement format would read a value starting
// with digits ("$12026...") as a group number.
bool ReplaceGroup(std::string& packet, const std::regex& pattern, int group, const std::string& value) {
  std::string out;
  size_t copied = 0;
  bool found = false;
  for (auto it = std::sregex_iterator(packet.begin(), packet.end(), pattern); it != std::sregex_iterator(); ++it) {
    const size_t at = static_cast<size_t>(it->position(group));
    out.append(packet, copied, at - copied).append(value);
    copied = at + static_cast<size_t>(it->length(group));
    found = true;
  }
  if (found) packet = out.append(packet, copied, std::string::npos);
  return found;
}

// Sets the property where the packet has it, as an element or an
// attribute; false when it has neither.
bool Replace(std::string& packet, const std::string& name, const std::string& value) {
  const std::regex element("<" + name + "\\s*>([^<]*)</" + name + "\\s*>");
  const std::regex attribute("\\s" + name + "\\s*=\\s*(\"[^\"]*\"|'[^']*')");
  const bool asElement = ReplaceGroup(packet, element, 1, value);
  const bool asAttribute = ReplaceGroup(packet, attribute, 1, "\"" + value + "\"");
  return asElement || asAttribute;
}
}  // namespace

std::string HostXmpDateOf(const std::string& pdf) {
  if (pdf.compare(0, 2, "D:") != 0 || !Digits(pdf, 2, 14)) return {};
  std::string out = pdf.substr(2, 4) + "-" + pdf.substr(6, 2) + "-" + pdf.substr(8, 2) + "T" + pdf.substr(10, 2) +
                    ":" + pdf.substr(12, 2) + ":" + pdf.substr(14, 2);
  if (pdf.size() == 16 || pdf.compare(16, std::string::npos, "Z") == 0) return out + "Z";
  // +HH'mm'
  if ((pdf[16] == '+' || pdf[16] == '-') && Digits(pdf, 17, 2) && pdf.size() >= 22 && pdf[19] == '\'' &&
      Digits(pdf, 20, 2))
    return out + pdf[16] + pdf.substr(17, 2) + ":" + pdf.substr(20, 2);
  return {};
}

bool HostSetXmpModifyDates(std::string& packet, const std::string& date) {
  if (date.empty()) return false;
  const std::regex binding(std::string("xmlns:([A-Za-z_][A-Za-z0-9_.-]*)\\s*=\\s*[\"']") + kXmpBasicPattern + "[\"']");
  std::smatch bound;
  const bool declared = std::regex_search(packet, bound, binding);
  const std::string prefix = declared ? bound.str(1) : std::string("xmp");
  std::string missing, missingAttributes;
  for (const char* property : kDates) {
    const std::string name = prefix + ":" + property;
    if (declared && Replace(packet, name, date)) continue;
    missing += "<" + name + ">" + date + "</" + name + ">";
    missingAttributes += " " + name + "=\"" + date + "\"";
  }
  if (missing.empty()) return true;
  if (declared && std::regex_search(packet, bound, binding)) {
    // Into the description that binds the prefix: as elements after its
    // start tag, or as attributes of a description written as one tag.
    const size_t at = static_cast<size_t>(bound.position(0));
    const size_t tagStart = packet.rfind('<', at), tagEnd = packet.find('>', at);
    if (tagStart != std::string::npos && tagEnd != std::string::npos &&
        packet.compare(tagStart, 16, "<rdf:Description") == 0) {
      if (packet[tagEnd - 1] == '/')
        packet.insert(tagEnd - 1, missingAttributes);
      else
        packet.insert(tagEnd + 1, missing);
      return true;
    }
  }
  // A description of its own (the prefix bound elsewhere, or not at all),
  // about what the others are about.
  const size_t end = packet.find("</rdf:RDF>");
  if (end == std::string::npos) return false;
  std::smatch about;
  const std::string subject =
      std::regex_search(packet, about, std::regex("rdf:about\\s*=\\s*[\"']([^\"']*)[\"']")) ? about.str(1) : "";
  packet.insert(end, "<rdf:Description rdf:about=\"" + subject + "\" xmlns:" + prefix + "=\"" + kXmpBasic + "\">" +
                         missing + "</rdf:Description>");
  return true;
}
