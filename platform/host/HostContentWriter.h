// Writes editing-layer content back as content-stream bytes with the
// resources its names refer to. An element that nobody changed is written
// as it was read, its operators byte for byte, once the state they start
// from is in force; every other element is written from its state, with
// only what differs from the state in force, inside q and Q where its
// matrix, clip or ExtGState need them. Marked content and groups keep their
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
