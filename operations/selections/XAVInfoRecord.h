// The information records of the gatherers: one instance dictionary per run,
// per object or per distinct font or colour space, under the gatherer's type
// code in the run's record dictionary. After the common header (and, for
// elements, the object entry: key 28 = 512 and the reference under key 11)
// each gatherer writes its own values from key 15 up; what a key holds
// depends on the gatherer.
#pragma once

#include <cstdint>

// Type codes of the gatherers.
inline constexpr int32_t kGatherColorCode = 1207;
inline constexpr int32_t kGatherFiltersCode = 1208;
inline constexpr int32_t kGatherFontCode = 1209;
inline constexpr int32_t kGatherImageCode = 1210;
inline constexpr int32_t kGatherLayerCode = 1211;
inline constexpr int32_t kGatherOPICode = 1212;
inline constexpr int32_t kGatherPagesCode = 1213;

class XAColor;
class XACosDict;
class XAElement;
class XAObjectRef;

// The fill or stroke colour an element paints with. Painting that the
// content leaves in the initial colour comes without a colour space from
// the editing layer; it is DeviceGray (black unless a value was set).
void GetPaintColor(const XAElement& element, bool fill, XAColor& out);

// Reads the object reference of the record standing selected (key 11) into
// a fresh ref; answers the page counted from 1 that the report shows for it,
// 0 without one.
int32_t GetInfoRecordPlace(const XACosDict& record, XAObjectRef& ref);
