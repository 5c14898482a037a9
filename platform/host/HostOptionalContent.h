// Optional content as a document shows it when opened: whether an optional
// content group or membership dictionary is visible in the document's
// default configuration (its base state, ON and OFF lists; a membership
// dictionary's visibility expression, else its groups and policy).
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// True for anything that is not a group or membership dictionary of a
// document, so that content marked with something unknown stays visible.
bool HostOptionalContentVisible(QPDFObjectHandle oc);
