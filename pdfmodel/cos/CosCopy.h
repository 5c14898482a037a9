// Deep copy of Cos objects into another document: everything an object
// refers to is copied, each shared indirect object once, direct and indirect
// kept as they were. A filter may take over the copy of chosen dictionaries.
// The copy recovers object by object: an object whose copy raises a host
// error (a stream whose data cannot be read, nesting beyond the limit) is
// null in its container, and the rest is copied.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"

// Answers non-zero when it took the dictionary over and left its replacement
// in *result.
using CosCopyFilter = ASUns8 (*)(CosObj dict, CosObj* result, void* data);

// An object nested deeper than this is not copied (crafted files).
inline constexpr int kCosMaxCopyDepth = 512;

// The copy of obj in target. When obj itself cannot be copied the answer is
// the null object and *error the host's error code, else *error is 0.
CosObj CopyCosObjToDoc(CosObj obj, CosDoc target, bool indirect, ASInt32* error = nullptr);
// The same copy, but while the run keeps a record of its copies from obj's
// document into target (CosCopyRecord.h), what an earlier shared copy made
// is taken again rather than copied anew, and what this one makes is kept.
// The caller must not change what it gets: others may hold it.
CosObj CopyCosObjToDocShared(CosObj obj, CosDoc target, bool indirect, ASInt32* error = nullptr);
CosObj CopyCosObjToDocFiltered(CosObj obj, CosDoc target, bool indirect, CosCopyFilter filter,
                               void* filterData, ASInt32* error = nullptr);
// The worker of the two entry points: copies one object (and what it refers
// to) with the running copy's map and filter; null when it fails.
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
