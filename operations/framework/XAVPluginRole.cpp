/*
 * Holds the role in one file-local variable, which stays editing until SetPluginRole changes it.
 */
#include "operations/framework/XAVPluginRole.h"

namespace {
XAVPluginRole gRole = XAVPluginRole::kEditing;
}

void SetPluginRole(XAVPluginRole role) { gRole = role; }
XAVPluginRole GetPluginRole() { return gRole; }
bool IsCertificationRole() { return gRole == XAVPluginRole::kCertification; }
