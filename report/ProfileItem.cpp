/*
 * Holds the settings of one converted operation as a list of keyed values and turns them into a
 * live operation. The chained setters get their slot from Add and fill the field that fits its
 * type; WriteTo later replays the slots into a property dictionary, choosing the dictionary setter
 * by that type. Make looks up an operation by type code, falls back to a stored one, hands it the
 * dictionary when there are parameters, and then applies severity, log flag and report kind
 * through the interface. The appender's public methods that add to the sequence put their new
 * operation at its end, so the order of calls is the order of operations.
 */
#include "report/ProfileItem.h"

#include "binding/CosCalls.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVTarget.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "report/ProfileStoredOperation.h"

// The returned reference points into fValues and holds only until the next Add, which may grow the
// vector. The setters therefore fill it at once and do not keep it.
ProfileItem::Value& ProfileItem::Add(int32_t key, ValueType type) {
  // A key given again replaces the earlier value.
  for (Value& v : fValues)
    if (v.key == key) {
      // The whole slot is reset, not just its type, so nothing of the earlier value remains; the
      // key keeps its place in the write order.
      v = Value{key, type, 0, {0, 0, 0, 0}, GBytes(), GText(), {}};
      return v;
    }
  fValues.push_back(Value{key, type, 0, {0, 0, 0, 0}, GBytes(), GText(), {}});
  return fValues.back();
}

ProfileItem& ProfileItem::Int(int32_t key, int32_t value) {
  Add(key, ValueType::kInt).i = value;
  return *this;
}

ProfileItem& ProfileItem::Real(int32_t key, double value) {
  Add(key, ValueType::kReal).r[0] = value;
  return *this;
}

ProfileItem& ProfileItem::Bool(int32_t key, bool value) {
  Add(key, ValueType::kBool).i = value ? 1 : 0;
  return *this;
}

ProfileItem& ProfileItem::Bytes(int32_t key, const GBytes& value) {
  Add(key, ValueType::kBytes).bytes = value;
  return *this;
}

ProfileItem& ProfileItem::NameBytes(int32_t key, const GBytes& value) {
  Add(key, ValueType::kName).bytes = value;
  return *this;
}

ProfileItem& ProfileItem::Size(int32_t key, double first, double second) {
  Value& v = Add(key, ValueType::kSize);
  v.r[0] = first;
  v.r[1] = second;
  return *this;
}

ProfileItem& ProfileItem::Text(int32_t key, const GText& value) {
  Add(key, ValueType::kText).text = value;
  return *this;
}

ProfileItem& ProfileItem::IntList(int32_t key, const GArray<int32_t>& value) {
  Value& v = Add(key, ValueType::kIntList);
  for (int32_t i = 0; i < value.Count(); ++i) v.list.push_back(value[i]);
  return *this;
}

ProfileItem& ProfileItem::Rect(int32_t key, const double value[4]) {
  Value& v = Add(key, ValueType::kRect);
  for (int i = 0; i < 4; ++i) v.r[i] = value[i];
  return *this;
}

ProfileItem& ProfileItem::Severity(int32_t level) {
  fSeverity = level;
  return *this;
}

ProfileItem& ProfileItem::LogFlag(bool on) {
  fLogFlag = on ? 1 : 0;
  return *this;
}

ProfileItem& ProfileItem::ReportKind(int32_t kind) {
  fReportKind = kind;
  return *this;
}

void ProfileItem::WriteTo(XAVPropertyDictionary& dict) const {
  dict.SetInt(kTypeCodeKey, fTypeCode);
  dict.SetInt(kKindKey, fKind);
  // A check is on unless its severity is 1; a fix logs by its flag.
  if (fSeverity != -1) {
    dict.SetInt(kSeverityKey, fSeverity);
    dict.SetBool(kEnabledKey, fSeverity != 1);
  } else {
    // A log flag never set is still -1 and is written as off here, the same as a flag of 0.
    dict.SetBool(kEnabledKey, fLogFlag == 1);
  }
  // Parameters follow the common keys, in the order their keys were first added.
  for (const Value& v : fValues) {
    switch (v.type) {
      case ValueType::kInt:
        dict.SetInt(v.key, v.i);
        break;
      case ValueType::kReal:
        dict.SetReal(v.key, v.r[0]);
        break;
      case ValueType::kBool:
        dict.SetBool(v.key, v.i != 0);
        break;
      case ValueType::kBytes:
        // Bytes and names share one field; the last argument alone decides which of the two the
        // dictionary gets.
        dict.SetString(v.key, v.bytes, true);
        break;
      case ValueType::kName:
        dict.SetString(v.key, v.bytes, false);
        break;
      case ValueType::kSize:
        dict.SetSize(v.key, v.r);
        break;
      case ValueType::kText:
        dict.SetText(v.key, v.text);
        break;
      case ValueType::kIntList: {
        GArray<int32_t> list;
        for (int32_t n : v.list) list.Append(n);
        dict.SetIntList(v.key, list);
        break;
      }
      case ValueType::kRect:
        dict.SetRect(v.key, v.r);
        break;
    }
  }
}

XAVOperation* ProfileItemAppender::Make(const ProfileItem& item) {
  XAVOperation* op = CreateOperationByType(item.TypeCode());
  if (!op) {
    ++fStored;
    // The stored operation gets the whole item, so the steps below are not run for it.
    return new ProfileStoredOperation(item);
  }
  if (item.HasParameters()) {
    XAVPropertyDictionary dict(CosNewDict(fDoc, false, 8));
    item.WriteTo(dict);
    op->ReadProperties(dict, nullptr);
  } else {
    // An item without parameters keeps the defaults the class is made with
    // (read from a dictionary without them, a class would take what a
    // missing key reads as); only the common keys' settings are given, as
    // reading them would.
    op->SetEnabled(item.GetSeverity() != -1 ? item.GetSeverity() != 1 : item.GetLogFlag() == 1);
    op->SetSeverity(item.GetSeverity() != -1 ? item.GetSeverity() : 2);
  }
  // Set through the interface as well: a class that reads no common keys
  // still gets its level and log flag.
  if (item.GetSeverity() != -1)
    op->SetSeverity(item.GetSeverity());
  else if (item.GetLogFlag() != -1)
    op->SetEnabled(item.GetLogFlag() == 1);
  // 0 means no report kind was given. The cast lets an operation that is not an XAVTarget pass
  // through unchanged.
  if (item.GetReportKind() != 0)
    if (auto* target = dynamic_cast<XAVTarget*>(op)) target->SetLogKind(item.GetReportKind());
  return op;
}

void ProfileItemAppender::Append(const ProfileItem& item) { fSequence.Append(Make(item)); }

void ProfileItemAppender::Operator(int32_t op) { fSequence.Append(new XAVSelectionOperator(op)); }

void ProfileItemAppender::SelectKindMask(uint32_t mask) { fSequence.Append(new XAVKindSelection(mask)); }

// Takes exactly one kind bit: 0x4000 gives code 1220. A combined mask such as 0x4800 matches no
// case and leaves -1; SelectKindMask is the way to pass those.
void ProfileItemAppender::SelectKind(uint32_t mask) {
  int32_t code = -1;
  switch (mask) {
    case 0x800: code = 1221; break;
    case 0x4000: code = 1220; break;
    case 0x8000: code = 1222; break;
    case 0x10000: code = 1223; break;
    case 0x20000: code = 1224; break;
    case 0x40000: code = 1225; break;
    default: break;
  }
  Append(ProfileItem(code, kSelectionOperation, false));
}
