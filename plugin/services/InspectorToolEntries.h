// What the editing tools tell the Inspector after they took the attributes
// of an object: the Inspector's pages install the receivers when the
// plug-in starts, and without them (no Inspector) the calls do nothing.
#pragma once

#include <cstdint>

// The Copy and Paste Attributes tool copied an object's attributes and
// wrote which of them it has; the text id names the kind of object (0: the
// header stays as it is).
void ShowCopiedAttributes(int32_t textId);
// The Select Similar Objects tool took its reference object, likewise.
void ShowSelectSimilarAttributes(int32_t textId);

using AttributeChoiceReceiver = void (*)(int32_t textId);
void SetAttributeChoiceReceivers(AttributeChoiceReceiver copied, AttributeChoiceReceiver similar);
