/*
 * Gathers the properties and data of one image element into a heap record, and carries settings
 * from one image to another. OpenImageSamples drives the reading: attributes, graphics state and
 * matrix, then colour space and filters, and last the samples, as an open stream for a Cos image
 * or a memory block for an inline one. Work that may raise a host error runs in a host frame where
 * something must be freed first; the frame turns the error into a number, so memory is released
 * and the error raised again. CloseImageSamples ends a record, whether complete or only partly
 * filled.
 */
#include "color/ImageSampleRecord.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleBuffer.h"
#include "platform/hostapi/HostError.h"
#include "platform/win/WinFolders.h"

namespace {

// Runs the body in a host frame and raises its error again after cleanup.
template <class Body, class Cleanup>
void RunOrCleanUp(Body&& body, Cleanup&& cleanup) {
  // ASRaise does not come back, so what the body left behind has to be freed before it is called.
  // On success the cleanup does not run and the results stay with the caller.
  const ASInt32 error = RunInHostFrame(body);
  if (error != 0) {
    cleanup();
    ASRaise(error);
  }
}

CosObj ImageCosObj(PDEImage image) {
  CosObj obj;
  PDEImageGetCosObj(image, &obj);
  return obj;
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------

void CheckAllocation(const void* pointer) {
  if (!pointer) ASRaise(kErrNoMemory);
}

// The flag is 16 bits wide, so pass the result of a comparison rather than a wide number: 65536
// would narrow to 0 and raise.
void CheckCondition(int16_t flag) {
  if (flag == 0) ASRaise(kErrGeneral);
}

void* HostAlloc(size_t size) {
  void* pointer = nullptr;
  // The frame's error number is dropped: a raise from ASmalloc or CheckAllocation ends here and
  // the pointer stays null, which is why callers check the result themselves.
  RunInHostFrame([&] {
    pointer = ASmalloc(size);
    CheckAllocation(pointer);
  });
  return pointer;
}

void HostFree(void* pointer) {
  if (pointer) ASfree(pointer);
}

ASPathName CreateTempFilePath() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  // GetTempPathA returns 0 on failure and the size it needs when the buffer is too small; folder
  // holds a usable path in neither case.
  CheckCondition(length > 0 && length <= MAX_PATH);
  char name[MAX_PATH + 1] = {};
  // Given 0 as the number, Windows picks an unused name and creates the empty file, which keeps
  // the name taken.
  CheckCondition(GetTempFileNameA(folder, "tcx", 0, name) != 0);
  return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), name, nullptr);
}

// ---- Components ---------------------------------------------------------------

bool IsIndexedColorSpace(PDEColorSpace space) {
  if (!space) return false;
  const char* name = ASAtomGetString(PDEColorSpaceGetName(space));
  return name && std::strstr(name, "Indexed") != nullptr;
}

int32_t SampleComponentCount(const PDEImageAttrs& attributes, PDEColorSpace space) {
  // The mask flag is tested before the space, since a mask counts 1 even without one. An Indexed
  // space over DeviceRGB gives 3, the samples of a looked-up colour, not the single index.
  if (attributes.flags & kPDEImageIsMask) return 1;
  if (!space) return 0;
  if (IsIndexedColorSpace(space)) return PDEColorSpaceGetNumComps(PDEColorSpaceGetBase(space));
  return PDEColorSpaceGetNumComps(space);
}

PixelSampleBuffer* CreatePixelBuffer(const PDEImageAttrs& attributes, PDEColorSpace space) {
  return new PixelSampleBuffer(attributes.width, attributes.height, SampleComponentCount(attributes, space));
}

// ---- Filters ------------------------------------------------------------------

size_t FilterArrayBytes(ASInt32 count) {
  // Three filters take the offset of spec plus three specs. A count of 0 or less still gives a
  // whole PDEFilterArray, because CopyImageFilterArray constructs one in that memory.
  const size_t needed = offsetof(PDEFilterArray, spec) + sizeof(PDEFilterSpec) * static_cast<size_t>(std::max(count, 0));
  return std::max(needed, sizeof(PDEFilterArray));
}

ASInt32 ReadImageStreamInfo(CosObj stream, PDEFilterArray* filters) {
  if (CosObjGetType(stream) != CosStream) return 0;
  const CosObj dict = CosStreamDict(stream);
  const CosObj filter = CosDictGet(dict, ASAtomFromString("Filter"));
  ASInt32 count = 0;
  if (CosObjGetType(filter) == CosName)
    count = 1;
  else if (CosObjGetType(filter) == CosArray)
    count = CosArrayLength(filter);
  // Without an array this is only the counting pass; a stream with no filter, or one that is
  // neither name nor array, counts 0.
  if (!filters) return count;

  filters->numFilters = count;
  PDEFilterSpec* specs = filters->spec;
  for (ASInt32 i = 0; i < count; ++i) {
    specs[i] = PDEFilterSpec{};
    specs[i].name = CosObjGetType(filter) == CosName ? CosNameValue(filter) : CosNameValue(CosArrayGet(filter, i));
    specs[i].encodeParms = CosNewNull();
    specs[i].decodeParms = CosNewNull();
  }
  const CosObj parms = CosDictGet(dict, ASAtomFromString("DecodeParms"));
  // A lone dictionary belongs to the first filter. An array pairs with the filters by index, so
  // with two filters and parameters [null, dictionary] only specs[1] gets them and specs[0] keeps
  // its null object.
  if (count > 0 && CosObjGetType(parms) == CosDict) {
    specs[0].decodeParms = parms;
  } else if (CosObjGetType(parms) == CosArray) {
    const ASInt32 n = std::min(count, CosArrayLength(parms));
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj item = CosArrayGet(parms, i);
      if (CosObjGetType(item) == CosDict) specs[i].decodeParms = item;
    }
  }
  return count;
}

ASInt32 GetImageFilterArray(PDEImage image, PDEFilterArray* filters) {
  if (!PDEImageIsCosObj(image)) return PDEImageGetFilterArray(image, filters);
  ASInt32 count = 0;
  RunOrCleanUp([&] { count = ReadImageStreamInfo(ImageCosObj(image), filters); }, [] {});
  return count;
}

PDEFilterArray* CopyImageFilterArray(PDEImage image) {
  const ASInt32 count = GetImageFilterArray(image, nullptr);
  if (count <= 0) return nullptr;
  auto* filters = static_cast<PDEFilterArray*>(HostAlloc(FilterArrayBytes(count)));
  CheckAllocation(filters);
  // The memory arrives raw, so the array is constructed before the second call to
  // GetImageFilterArray fills it.
  new (filters) PDEFilterArray();
  RunOrCleanUp(
      [&] {
        const ASInt32 got = GetImageFilterArray(image, filters);
        // The room was measured by the first call; the lower of the two counts keeps the loop
        // inside it.
        filters->numFilters = std::min(got, count);
        PDEFilterSpec* specs = filters->spec;
        for (ASInt32 i = 0; i < filters->numFilters; ++i) specs[i].encodeParms = specs[i].decodeParms;
      },
      [&] { HostFree(filters); });
  return filters;
}

// ---- The record ---------------------------------------------------------------

PDEColorSpace ImageColorSpace(PDEImage image) {
  if (PDEColorSpace space = PDEImageGetColorSpace(image)) return space;
  PDEGraphicState state;
  PDEElementGetGState(image, &state, sizeof state);
  return state.fillColorSpec.space ? state.fillColorSpec.space : state.strokeColorSpec.space;
}

uint8_t* ReadImageData(PDEImage image, uint32_t* length) {
  const ASInt32 size = std::max<ASInt32>(PDEImageGetDataLen(image), 0);
  // An image without data still gets one byte, so a null pointer can only mean that memory ran
  // out. The reported length stays 0.
  const size_t room = std::max<size_t>(static_cast<size_t>(size), 1);
  auto* data = static_cast<uint8_t*>(HostAlloc(room));
  CheckAllocation(data);
  // What the host gives short of the length reads as 0, never as what the
  // memory held before.
  std::memset(data, 0, room);
  RunOrCleanUp(
      [&] {
        // Data kept encoded (an inline image with filters) comes from the
        // data call as it is stored; the samples come from the data stream.
        ASUns32 encodedLength = 0;
        if (!PDEImageDataIsEncoded(image, &encodedLength)) {
          PDEImageGetData(image, 0, data);
          return;
        }
        ASStm samples = PDEImageGetDataStm(image, 0);
        // A read may give fewer bytes than asked, so it goes on from where the last one stopped
        // until the size is reached or the stream ends; the rest keeps its zeros.
        for (ASInt32 at = 0; at < size;) {
          const ASInt32 got = ASStmRead(reinterpret_cast<char*>(data) + at, 1, size - at, samples);
          if (got <= 0) break;
          at += got;
        }
        ASStmClose(samples);
      },
      [&] { HostFree(data); });
  if (length) *length = static_cast<uint32_t>(size);
  return data;
}

ImageSampleRecord* OpenImageSamples(PDEImage image) {
  void* memory = HostAlloc(sizeof(ImageSampleRecord));
  CheckAllocation(memory);
  // Constructing the record sets its owned pointers to null, so the cleanup can close it after a
  // failure at any step below.
  auto* record = new (memory) ImageSampleRecord();
  RunOrCleanUp(
      [&] {
        PDEImageGetAttrs(image, &record->attributes, sizeof record->attributes);
        // A soft mask stands on no page and has no graphics state: the
        // default one serves.
        const ASInt32 noState = RunInHostFrame(
            [&] { PDEElementGetGState(image, &record->graphicState, sizeof record->graphicState); });
        if (noState == kErrPDENoGState)
          PDEDefaultGState(&record->graphicState, sizeof record->graphicState);
        else if (noState != 0)
          ASRaise(noState);
        PDEElementGetMatrix(image, &record->matrix);
        record->colorSpace = ImageColorSpace(image);
        record->filters = CopyImageFilterArray(image);
        if (PDEImageIsCosObj(image))
          record->sampleStream = PDEImageGetDataStm(image, 0);
        else
          record->data = ReadImageData(image, &record->dataLength);
      },
      [&] { CloseImageSamples(record); });
  return record;
}

void CloseImageSamples(ImageSampleRecord* record) {
  if (!record) return;
  // The colour space is left alone because the record holds no reference to it. The record's own
  // memory goes last, after everything it points to.
  HostFree(record->filters);
  if (record->sampleStream) ASStmClose(record->sampleStream);
  HostFree(record->data);
  record->~ImageSampleRecord();
  HostFree(record);
}

// ---- Copying attributes to a new image -----------------------------------------

void CopyImageAttributes(PDEImage source, PDEImage target, bool withDecode) {
  PDEGraphicState state;
  PDEElementGetGState(source, &state, sizeof state);
  PDEElementSetGState(target, &state, sizeof state);
  PDEElementSetClip(target, PDEElementGetClip(source));
  // Only Cos images have a stream dictionary to read from and write to. The array is copied into
  // the target's document, since a Cos object belongs to the document it lives in.
  if (withDecode && PDEImageIsCosObj(source) && PDEImageIsCosObj(target)) {
    const CosObj from = CosStreamDict(ImageCosObj(source));
    const CosObj toStream = ImageCosObj(target);
    const CosObj decode = CosDictGet(from, ASAtomFromString("Decode"));
    if (CosObjGetType(decode) == CosArray) {
      const CosObj copy = CosObjCopy(decode, CosObjGetDoc(toStream), CosObjIsIndirect(decode));
      CosDictPut(CosStreamDict(toStream), ASAtomFromString("Decode"), copy);
    }
  }
  if (PDEImageHasSMask(source)) {
    PDEImage mask = PDEImageGetSMask(source);
    PDEImageSetSMask(target, mask);
    PDERelease(mask);
  }
}

void CopyImageInterpolateAndStructParents(PDEImage source, PDEImage target) {
  if (!PDEImageIsCosObj(source) || !PDEImageIsCosObj(target)) return;
  const CosObj from = CosStreamDict(ImageCosObj(source));
  const CosObj to = CosStreamDict(ImageCosObj(target));
  // The new image may live in another Cos document (a new one in the
  // host's own until it is placed): the values are copied into its own.
  for (const char* key : {"Interpolate", "StructParents"}) {
    const CosObj value = CosDictGet(from, ASAtomFromString(key));
    // A key missing from the source reads as the null object and is skipped, leaving the target's
    // own entry as it was.
    if (CosObjGetType(value) != CosNull)
      CosDictPut(to, ASAtomFromString(key), CosObjCopy(value, CosObjGetDoc(to), CosObjIsIndirect(value)));
  }
}
