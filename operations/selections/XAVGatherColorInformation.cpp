/*
 * Collects the distinct colour spaces met in a run, one record for a space, and later prints those
 * records. ReportObject reads an element's fill and stroke colours and passes them to Gather,
 * which drops invalid and already seen ones, has ReadFacts copy the properties, writes them to a
 * record and goes on with the base colour. Report reads the records back. The switches in
 * ReadFacts, Gather and Report mirror one another: what a key holds depends on the family, so a
 * change to one family has to be made in all three. The spaces met so far live in fColors and
 * fOrder, which last as long as the object.
 */
#include "operations/selections/XAVGatherColorInformation.h"

#include <cstring>
#include <vector>

#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kFamilyKey = 15;
// Keys 17, 20 and 23 change their meaning with the family. Key 17, for example, is the white point
// of a Lab space, the component ranges of an ICC space, the name of a Separation and the base
// family of an Indexed space.
constexpr int32_t kKey17 = 17;
constexpr int32_t kKey20 = 20;
constexpr int32_t kKey23 = 23;
constexpr int32_t kMatrixKey = 24;
constexpr int32_t kNChannelKey = 31;

// Base spaces are gathered in turn; a space cannot nest deeper than this in
// a sound file, and a damaged one must not recurse without end.
constexpr int kMaxDepth = 8;

const GStringTableEntry kTexts[] = {
    {400205, "Gather Color Information"},
};

// The gatherer is a light operation, so the factory wraps it in an XAVItemWrapper to hand it out
// as an XAVOperation.
XAVSelectionRegistration gColors("XAVGatherColorInformation",
                                 {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherColorInformation)); }},
                                 kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);

void PutReals(GArray<double>& out, std::initializer_list<double> values) {
  out.RemoveAll();
  for (double v : values) out.Append(v);
}

// What a colour record holds, read before the record is opened.
struct ColorFacts {
  int32_t family = 0;
  GArray<double> white, black;
  GArray<double> reals1;  // gamma, Lab range, component ranges or CMYK equivalent
  GArray<double> reals2;  // matrix
  GText text;             // profile name
  GBytes name;            // colourant
  GBytesArray names;      // colourants
  int32_t number = 0;     // device family, process family, high value or pattern kind
  bool nChannel = false;
  // Set only for Indexed and for patterns other than coloured tilings. For other families it stays
  // invalid, which ends the recursion in Gather.
  XAColor base{-1.0};     // the base or underlying colour to gather next
};

void ReadFacts(const XAColor& color, ColorFacts& facts) {
  facts.family = color.GetFamily();
  double x = 0, y = 0, z = 0;
  switch (facts.family) {
    case kColorFamilyCalGray:
    case kColorFamilyCalRGB:
    case kColorFamilyLab: {
      color.GetWhitePoint(x, y, z);
      PutReals(facts.white, {x, y, z});
      color.GetBlackPoint(x, y, z);
      PutReals(facts.black, {x, y, z});
      if (facts.family == kColorFamilyLab) {
        // These are the PDF default values for the range, as are the gamma of 1 and the identity
        // matrix below; they stand where the colour space gives none.
        double r[4] = {-100, 100, -100, 100};
        color.GetLabRange(r[0], r[1], r[2], r[3]);
        facts.reals1.AppendRange(r, 4);
        break;
      }
      double g[3] = {1, 1, 1};
      color.GetGamma(g[0], g[1], g[2]);
      // CalGray has a single gamma and CalRGB one for each component. Gather reads reals1[0] for
      // CalGray without checking the count, so this append must not be skipped.
      facts.reals1.AppendRange(g, facts.family == kColorFamilyCalGray ? 1 : 3);
      if (facts.family == kColorFamilyCalRGB) {
        double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        color.GetMatrix(m);
        facts.reals2.AppendRange(m, 9);
      }
      break;
    }
    case kColorFamilyICCBased: {
      const int32_t n = color.GetComponentCount();
      // Two numbers for a component, so 3 components give a list of 6. With no components the list
      // stays empty and Gather leaves out key 17.
      if (n > 0) {
        std::vector<double> pairs(static_cast<size_t>(2 * n), 0.0);
        color.GetComponentRanges(pairs.data(), n);
        facts.reals1.AppendRange(pairs.data(), 2 * n);
      }
      color.GetProfileName(facts.text);
      facts.number = color.GetICCDeviceFamily();
      break;
    }
    case kColorFamilySeparation: {
      facts.name = color.GetSpotName();
      facts.number = color.GetProcessFamily();
      // The y passed below is the one declared at the top of the function, still 0 here because
      // only the calibrated families and Lab assign it. The list is filled only if the process
      // family is DeviceCMYK and the equivalent can be read.
      double c = 0, m = 0, k = 0;
      if (facts.number == kColorFamilyDeviceCMYK && color.GetSpotCMYK(c, m, y, k)) PutReals(facts.reals1, {c, m, y, k});
      break;
    }
    case kColorFamilyDeviceN:
      color.GetColorantNameList(facts.names);
      facts.number = color.GetProcessFamily();
      facts.nChannel = color.IsNChannel();
      break;
    case kColorFamilyIndexed:
      // Resolving changes the colour in place, so it is done on a copy; the lookup and NChannel
      // values are still read from the colour itself.
      facts.base = color;
      facts.base.ResolveToBase(true);
      facts.number = color.GetIndexedLookup();
      facts.nChannel = color.IsNChannel();
      break;
    case kColorFamilyPattern:
      facts.number = color.GetPatternKind();
      // A coloured tiling pattern brings its own colours and has no underlying one to follow.
      if (facts.number != kPatternKindColouredTiling) {
        facts.base = color;
        facts.base.ResolveToBase(true);
      }
      break;
    default:
      break;
  }
}
}  // namespace

XAVGatherColorInformation::XAVGatherColorInformation() {
  gColors.Touch();
  SetTypeCode(kGatherColorCode);
}

XAVGatherColorInformation::XAVGatherColorInformation(const XAVGatherColorInformation& other)
    : XAVLightGatherer(other) {
  gColors.Touch();
  // The numbers in fOrder are positions in fColors, so the two arrays must be copied together and
  // in unchanged order.
  fColors.AppendArray(other.fColors);
  fOrder.AppendArray(other.fOrder);
}

void XAVGatherColorInformation::GetName(GText& out) const { GetNeutralText(400205, out); }

bool XAVGatherColorInformation::Seen(const XAColor& color) {
  // Searches from the most recently met space, since neighbouring elements often share one. A hit
  // moves to the end: with order 0, 1, 2 a colour matching entry 0 gives 1, 2, 0 and is found at
  // the first comparison next time. Only the indexes move, so positions in fColors stay valid.
  for (int32_t i = fOrder.Count(); i-- > 0;) {
    const int32_t index = fOrder[i];
    if (!fColors[index].SameColorSpace(color)) continue;
    if (i != fOrder.Count() - 1) {
      fOrder.RemoveAt(i);
      fOrder.Append(index);
    }
    return true;
  }
  return false;
}

void XAVGatherColorInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  if (!item.IsKindOf(kElementKind) || records == nullptr) return;
  auto* element = item.AsElement();
  if (element == nullptr) return;
  XAColor fill(-1.0), stroke(-1.0);
  // A damaged colour space makes the host fail; its colour is left out.
  RunInHostFrame([&] {
    if (element->HasFill())
      GetPaintColor(*element, true, fill);
    else if (item.IsKindOf(kImageKind))
      element->GetFillColor(fill);  // the image's own space; none when damaged
  });
  // Runs in a host frame of its own, so a failure while reading the fill does not cost the stroke
  // colour.
  RunInHostFrame([&] {
    if (element->HasStroke()) GetPaintColor(*element, false, stroke);
  });
  // Fill goes first. If the stroke has the same colour space, Seen stops it and the element yields
  // one record, not two.
  Gather(fill, item, records, 0);
  Gather(stroke, item, records, 0);
}

void XAVGatherColorInformation::Gather(const XAColor& color, XANode& item, XARecordDatabase* records, int depth) {
  if (!color.IsValid() || Seen(color)) return;
  // Entered before its properties are read. A base that leads back to this space is then stopped
  // by Seen, and a space whose reading fails is not tried again at the next element.
  fColors.Append(color);
  fOrder.Append(fColors.Count() - 1);
  ColorFacts facts;
  // A space of no family is none that the report could name.
  if (RunInHostFrame([&] { ReadFacts(color, facts); }) != 0 || facts.family == kColorFamilyNone) return;

  // Opened only once all facts have been read, so a failure in the host leaves no half-filled
  // record behind.
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetInt(kFamilyKey, facts.family);
  switch (facts.family) {
    case kColorFamilyCalGray:
      record.SetRealList(kKey17, facts.white);
      record.SetRealList(kKey20, facts.black);
      // Stored as a single number, unlike the gamma list of CalRGB, and Report reads it back with
      // GetReal to match.
      record.SetReal(kKey23, facts.reals1[0]);
      break;
    case kColorFamilyCalRGB:
      record.SetRealList(kKey17, facts.white);
      record.SetRealList(kKey20, facts.black);
      record.SetRealList(kKey23, facts.reals1);
      record.SetRealList(kMatrixKey, facts.reals2);
      break;
    case kColorFamilyLab:
      record.SetRealList(kKey17, facts.white);
      record.SetRealList(kKey20, facts.black);
      record.SetRealList(kKey23, facts.reals1);
      break;
    case kColorFamilyICCBased:
      if (facts.reals1.Count() > 0) record.SetRealList(kKey17, facts.reals1);
      record.SetText(kKey20, facts.text);
      record.SetInt(kKey23, facts.number);
      break;
    case kColorFamilySeparation:
      record.SetString(kKey17, facts.name);
      record.SetInt(kKey20, facts.number);
      // Left out when there is no CMYK equivalent; Report then writes no line for it.
      if (facts.reals1.Count() > 0) record.SetRealList(kKey23, facts.reals1);
      break;
    case kColorFamilyDeviceN:
      record.SetStringList(kKey17, facts.names);
      record.SetInt(kKey20, facts.number);
      record.SetBool(kNChannelKey, facts.nChannel);
      break;
    case kColorFamilyIndexed:
      // Only the family of the base is stored here. Its properties go into a record of their own
      // when the base is gathered below, unless that space was met before.
      record.SetInt(kKey17, facts.base.GetFamily());
      record.SetInt(kKey20, facts.number);
      record.SetBool(kNChannelKey, facts.nChannel);
      break;
    case kColorFamilyPattern:
      record.SetInt(kKey17, facts.number);
      if (facts.number != kPatternKindColouredTiling) record.SetInt(kKey20, facts.base.GetFamily());
      break;
    default:
      break;
  }
  // The base or underlying colour is gathered in turn; a damaged file must
  // not make this recurse without end.
  if (facts.base.IsValid() && depth < kMaxDepth) Gather(facts.base, item, records, depth + 1);
}

namespace {
constexpr int32_t kSpaceBase = 304005;
constexpr int32_t kNChannelText = 309309;

// A list line, only for a list of numbers that holds one at least.
void WriteList(ReportWriter& writer, const XACosDict& record, int32_t key, int32_t label, int32_t decimals) {
  // An absent or empty list produces no line at all, which lets Report ask for optional keys
  // without testing for them first.
  GArray<double> values;
  if (!record.GetRealList(key, values) || values.Count() == 0) return;
  writer.WriteColorList(label, std::vector<double>(values.begin(), values.end()), decimals);
}
int32_t IntOf(const XACosDict& record, int32_t key) {
  int32_t value = 0;
  record.GetInt(key, value);
  return value;
}
GText SpotText(const GBytes& bytes) {
  GText text;
  ToPlatformText(bytes, text);
  return text;
}
}  // namespace

bool XAVGatherColorInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  // Counted before the loop, because after SelectChild the calls on record read the selected
  // child.
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(GetTypeCode(), i);
    const int32_t family = IntOf(record, kFamilyKey);
    bool nChannel = false;
    // Only DeviceN and Indexed records carry this key; for the others the flag stays false.
    if (record.IsBool(kNChannelKey)) record.GetBool(kNChannelKey, nChannel);
    XAObjectRef ref;
    const int32_t page = GetInfoRecordPlace(record, ref);
    // Text numbers follow the family number from 304005 on, except that an NChannel space has a
    // text of its own. For an Indexed space the flag speaks of its base and is used further down
    // instead.
    const int32_t spaceText =
        family == kColorFamilyDeviceN && nChannel ? kNChannelText : kSpaceBase + family;
    writer.WriteColorSpaceRecord(kSpaceBase, spaceText, 1, page, ref);
    switch (family) {
      case kColorFamilyCalGray:
      case kColorFamilyCalRGB:
      case kColorFamilyLab:
        WriteList(writer, record, kKey17, 304017, 4);
        WriteList(writer, record, kKey20, 304018, 4);
        if (family == kColorFamilyCalGray) {
          double gamma = 0;
          if (record.GetReal(kKey23, gamma)) writer.WriteColorNumber(304019, gamma, 2);
        } else if (family == kColorFamilyCalRGB) {
          WriteList(writer, record, kKey23, 304019, 2);
          WriteList(writer, record, kMatrixKey, 304020, 4);
        } else {
          WriteList(writer, record, kKey23, 304021, 2);
        }
        break;
      case kColorFamilyICCBased: {
        WriteList(writer, record, kKey17, 304021, 2);
        GText name;
        record.GetText(kKey20, name);
        writer.WriteColorText(304022, name);
        writer.WriteColorNumbers(304023, kSpaceBase + IntOf(record, kKey23));
        break;
      }
      case kColorFamilySeparation:
      case kColorFamilyDeviceN: {
        if (family == kColorFamilySeparation) {
          GBytes name;
          record.GetString(kKey17, name);
          writer.WriteColorText(304024, SpotText(name));
        } else {
          GArray<GBytes> names;
          record.GetStringList(kKey17, names);
          std::vector<GText> kept;
          for (const GBytes& name : names) {
            // The colourant None makes no marks in PDF, so it is neither listed nor counted. Names
            // Cyan, None and Gold give a count of 2, then Cyan under 304034 and Gold under 304032.
            const bool none = name.Length() == 4 && std::memcmp(name.Data(), "None", 4) == 0;
            if (!none) kept.push_back(SpotText(name));
          }
          writer.WriteColorText(304033, GText(static_cast<int32_t>(kept.size())));
          for (size_t k = 0; k < kept.size(); ++k) writer.WriteColorText(k == 0 ? 304034 : 304032, kept[k]);
        }
        writer.WriteColorNumbers(304025, kSpaceBase + IntOf(record, kKey20));
        // Gather writes key 23 for a Separation but not for DeviceN, so a DeviceN record gets no
        // line here.
        WriteList(writer, record, kKey23, 304026, 2);
        break;
      }
      case kColorFamilyIndexed:
        writer.WriteColorNumbers(304027, nChannel ? kNChannelText : kSpaceBase + IntOf(record, kKey17));
        writer.WriteColorText(304021, GText(IntOf(record, kKey20)));
        break;
      case kColorFamilyPattern: {
        const int32_t kind = IntOf(record, kKey17);
        // The kind is added to the label's own number: kind 1 shows text 304029.
        writer.WriteColorNumbers(304028, 304028 + kind);
        if (kind != kPatternKindColouredTiling) writer.WriteColorNumbers(304027, kSpaceBase + IntOf(record, kKey20));
        break;
      }
      default:
        break;
    }
    // Ends the block begun by WriteColorSpaceRecord, also for a family that has no lines of its
    // own.
    writer.EndColorBlock();
  }
  writer.ClearResultFlag(kRecordFileTextBase + kColorRecordFile);
  return true;
}
