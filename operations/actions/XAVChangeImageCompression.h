// Change Image Compression: sorts each selected image into colour, grayscale
// or monochrome and has the classes that are switched on re-encoded with the
// filter chosen for them (optionally behind an ASCII filter). The image gets
// a new host image, so other placements of the same image XObject keep the
// old data; the previous host image is kept for undo.
#pragma once

#include "foundation/base/GArray.h"
#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/cos/XAFilter.h"

class XAImage;

class XAVChangeImageCompression : public XAVImageChange {
 public:
  enum Compression : int32_t { kJPEG = 0, kZIP = 1, kNoCompression = 2 };
  enum MonoCompression : int32_t { kCCITTGroup3 = 0, kCCITTGroup4 = 1, kMonoZIP = 2, kRunLength = 3, kMonoNone = 4 };
  enum AsciiFilter : int32_t { kASCIIHex = 0, kASCII85 = 1, kNoASCII = 2 };
  enum Quality : int32_t { kMinimum = 0, kLow = 1, kMedium = 2, kHigh = 3, kMaximum = 4 };
  enum ZipDepth : int32_t { k4Bit = 0, k8Bit = 1 };
  enum ImageClass : int32_t { kColorImage = 1, kGrayImage = 2, kMonochromeImage = 3 };

  XAVChangeImageCompression(int32_t colorCompression = kJPEG, int32_t colorQuality = kMedium,
                            int32_t colorDepth = k8Bit, int32_t grayCompression = kJPEG,
                            int32_t grayQuality = kMedium, int32_t grayDepth = k8Bit,
                            int32_t monoCompression = kCCITTGroup4, int32_t asciiFilter = kNoASCII,
                            bool processColor = true, bool processGray = true, bool processMono = true);
  // From the filters of a compression settings record.
  XAVChangeImageCompression(const XAFilter& colorFilter, const XAFilter& grayFilter, const XAFilter& monoFilter,
                            const XAFilter& asciiFilter, bool processColor, bool processGray, bool processMono);
  XAVChangeImageCompression(const XAVChangeImageCompression& other);
  ~XAVChangeImageCompression() override;
  // The clone takes over the kept image.
  XAVOperation* Clone() const override;

  // 3 for image masks and one-bit single-component images; otherwise 2 when
  // the base family of the image's space is DeviceGray or CalGray, else 1.
  static int32_t ClassifyImage(XAImage& image);
  // The filters for an image of the class, in decode order.
  void BuildFilterList(int32_t imageClass, GArray<XAFilter>& out) const;

  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void BeginRun() override;

  uint32_t GetObjectMask() const override { return kImageKind; }

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override { SwapKeptImage(element); }
  void ReapplyNewValue(XANode& element) override { SwapKeptImage(element); }

  int32_t GetColorCompression() const { return fColorCompression; }
  int32_t GetGrayCompression() const { return fGrayCompression; }
  int32_t GetMonoCompression() const { return fMonoCompression; }
  int32_t GetAsciiFilter() const { return fAsciiFilter; }
  int32_t GetColorQuality() const { return fColorQuality; }
  int32_t GetGrayQuality() const { return fGrayQuality; }
  int32_t GetColorDepth() const { return fColorDepth; }
  int32_t GetGrayDepth() const { return fGrayDepth; }
  bool ProcessesColor() const { return fProcessColor; }
  bool ProcessesGray() const { return fProcessGray; }
  bool ProcessesMono() const { return fProcessMono; }
  bool HasKeptImage() const { return fKeptFlag; }
  bool WasSubstituted() const { return fSubstituted; }

 private:
  void SwapKeptImage(XANode& element);
  void ReleaseKeptImage();
  bool ProcessesClass(int32_t imageClass) const;

  int32_t fColorCompression, fGrayCompression, fMonoCompression, fAsciiFilter;
  int32_t fColorQuality, fGrayQuality, fColorDepth, fGrayDepth;
  bool fProcessColor, fProcessGray, fProcessMono;
  int32_t fImageClass = 0;
  PDEElement fKeptImage = nullptr;
  bool fKeptFlag = false;
  bool fSubstituted = false;
};
