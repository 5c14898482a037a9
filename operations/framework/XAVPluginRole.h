// Which of the two plug-ins this copy of the shared code serves. Both
// plug-ins are built from the same libraries; the certification plug-in
// runs its edits once and never undoes them, so its copy keeps no undo
// information, asks no questions before an edit and warns of nothing that
// only matters to an editing user. Each plug-in's copy of the libraries has
// its own setting: the certification plug-in sets it at start-up.
#pragma once

enum class XAVPluginRole { kEditing, kCertification };

void SetPluginRole(XAVPluginRole role);
XAVPluginRole GetPluginRole();
// True in the certification plug-in's copy.
bool IsCertificationRole();
