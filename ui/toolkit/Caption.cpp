/*
 * Keeps the state of a caption view and acts on clicks. The constructor reads text style, link and
 * ellipsis from the tag list and records link and ellipsis as bits of the style word, where the
 * setters later change single bits. HandleClick consults those bits together with fHyperlink and
 * fClickFunction.
 */
#include "ui/toolkit/Caption.h"

#include <cctype>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t { kTagTextStyle = 3, kTagHyperlink = 13, kTagEllipsis = 14, kEllipsisAtEnd = 1 };
}  // namespace

Caption::Caption(const int32_t* tags, int32_t id) : UIViewObject(kClassCaption, tags, id) {
  int32_t flags = 0;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagTextStyle:
        fTextStyle = entry.Value(0);
        break;
      case kTagHyperlink:
        fHyperlink = GetLocalizedText(static_cast<uint32_t>(entry.Value(0)));
        if (fHyperlink.Length() != 0) flags += kCaptionHyperlink;
        break;
      case kTagEllipsis:
        flags += entry.Value(0) == kEllipsisAtEnd ? kCaptionEllipsis | kCaptionEllipsisAtEnd : kCaptionEllipsis;
        break;
      default:
        break;
    }
  }
  SetStyleWord(flags);
}

void Caption::SetHyperlink(const GText& link) {
  fHyperlink = link;
  // Clearing the bit first lets an empty link turn it off, while the other bits stay.
  const int32_t flags = GetStyleWord() & ~kCaptionHyperlink;
  SetStyleWord(link.Length() != 0 ? flags | kCaptionHyperlink : flags);
  Invalidate();
}

void Caption::SetClickFunction(ClickFunction function, bool clickable) {
  fClickFunction = function;
  const int32_t flags = GetStyleWord() & ~kCaptionClickable;
  SetStyleWord(clickable ? flags | kCaptionClickable : flags);
}

void Caption::HandleClick() {
  if (!IsEnabled()) return;
  // One click may do both: open the link, then call the function.
  if ((GetStyleWord() & kCaptionHyperlink) && IsOpenableLink(fHyperlink)) OpenWithShell(fHyperlink);
  if ((GetStyleWord() & kCaptionClickable) && fClickFunction) fClickFunction(*this);
}

bool IsOpenableLink(const GText& link) {
  std::string text = gpath::Ansi(link);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (text.rfind(scheme, 0) == 0 && text.size() > std::string(scheme).size()) return true;
  return false;
}
