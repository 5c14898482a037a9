// Builds trees of view objects from layout definitions. A definition read
// from a layout file is outside input: the builder first walks it whole,
// within its stored length, and refuses it with a reason when an entry,
// a child or the end is missing; it then hands every factory a tag list of
// whole entries, so that no factory reads past the definition.
#pragma once

#include <cstdint>
#include <string>

class UIListenerList;
class UIViewObject;

// Builds the definition of the id inside the parent view (null: the root is
// a window), its view objects listening to the listener, and realizes the
// root. Null, with the reason in `error`, when the store has no such
// definition, when it is damaged, or when its root class has no factory.
UIViewObject* CreateViewTreeFromDefinition(int32_t definitionId, UIViewObject* parentView,
                                           UIListenerList* listener, std::string& error);

// Checks a definition's words without building anything; false with the
// reason when they are damaged.
bool CheckDefinitionWords(const int32_t* words, int32_t length, std::string& error);
