// The pages of the PDF Profile editor, one per problem category, made from
// their binding tables; fifteen of them add behaviour of their own.
#pragma once

#include <vector>

class ProfileEditor;
class ProfileEditorPage;
class UIViewObject;

// The 34 pages inside the editor's window, sorted by list position; the
// caller hands them to the dialog, which deletes them.
std::vector<ProfileEditorPage*> CreateProfileEditorPages(ProfileEditor& editor, UIViewObject* window);

// The editor's module (its texts and page layouts, filed when the profile
// storage starts) is in use.
void TouchProfileEditorModule();
