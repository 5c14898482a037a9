// Writes editing-layer content back as content-stream bytes with the
// resources its names refer to. Every element is written inside its own
// q/Q with its clip, matrix and graphics state, so elements can be edited,
// moved and removed one by one; marked content and groups keep their
// elements at their level.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "platform/host/HostCosDoc.h"
#include "platform/host/HostElements.h"

struct HostWrittenContent {
  std::string bytes;
  QPDFObjectHandle resources;  // a direct dictionary
};

// Writes a content for the Cos document `target`. Cos objects of another
// document are copied into the target; images made by the host get their
// XObject stream there. The content's own resources are the start of the
// dictionary when the content came from the same document, so that names the
// host does not interpret stay valid.
HostWrittenContent HostWriteContent(PDEId content, HostCosDoc& target);

// A number as content-stream text: integers without a point, others with at
// most five decimals.
std::string HostNumberText(double v);
