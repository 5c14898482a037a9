// Deep copy of Cos objects into another document: everything an object
// refers to is copied, each shared indirect object once, direct and indirect
// kept as they were. A filter may take over the copy of chosen dictionaries.
// A copy either completes or fails as a whole: a host error anywhere inside
// gives the null object and the error code, never a partial copy.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"

// Answers non-zero when it took the dictionary over and left its replacement
// in *result.
using CosCopyFilter = ASUns8 (*)(CosObj dict, CosObj* result, void* data);

// Nesting deeper than this fails the copy (crafted files).
inline constexpr int kCosMaxCopyDepth = 512;

CosObj CopyCosObjToDoc(CosObj obj, CosDoc target, bool indirect, ASInt32* error = nullptr);
CosObj CopyCosObjToDocFiltered(CosObj obj, CosDoc target, bool indirect, CosCopyFilter filter,
                               void* filterData, ASInt32* error = nullptr);
// The worker of the two entry points: copies one object (and what it refers
// to) with the running copy's map and filter. Host errors pass on.
CosObj CopyCosObjRecursive(CosObj obj, CosDoc target, bool indirect, int depth = 0);
// The target document of the running top-level copy (read by the filters).
CosDoc CosCopyTargetDoc();

// Filters: data is a GArray<GBytes> of type names.
ASUns8 SkipTypesFilter(CosObj dict, CosObj* result, void* typeNames);
// data is a PDDoc* of the document the objects come from.
ASUns8 MakeRepositoryLink(CosObj dict, CosObj* result, void* sourceDoc);
// data is a PDDoc* of the document that receives the objects.
ASUns8 ResolveRepositoryLink(CosObj dict, CosObj* result, void* targetDoc);
ASInt32 PageIndexOfCosObj(PDDoc doc, CosObj pageDict);
