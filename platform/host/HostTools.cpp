/*
 * Holds the registries of tools, selection servers, annotation handlers and action handlers, and
 * sends click, cursor and key events to the active tool. A registration checks the record's size
 * and its required field, stores a copy and, except for action handlers, asks the plug-in for the
 * type atom that later lookups compare. Plug-in procedures are run through Call, which turns a
 * failure into a line in failures, so callers here see only a false or default answer. Objects are
 * held by unique_ptr and a tool's handle is its address, so handles stay valid while the vectors
 * grow.
 */
#include "platform/host/HostTools.h"

#include <cstring>

#include "platform/host/HostExceptions.h"
#include "platform/host/HostNotifications.h"

namespace {
// Sizes of the records in the host's 32-bit layout.
constexpr ASUns32 kToolRecSize32 = 56;
constexpr ASUns32 kAnnotHandlerSize32 = 104;
constexpr ASUns32 kActionHandlerSize32 = 48;

// The size field tells which layout the caller filled in, so a size outside the list is refused
// before the record is copied.
bool KnownSize(ASUns32 size, std::initializer_list<ASUns32> sizes) {
  for (ASUns32 s : sizes)
    if (s == size) return true;
  return false;
}
}  // namespace

// The host's own tools keep a zeroed record: Enabled answers true for them, and Click,
// AdjustCursor and KeyDown answer false. The first name in the list becomes both the default and
// the active tool, so the order matters.
HostTools::HostTools(HostAtoms& atoms) : atoms_(atoms) {
  for (const char* name : {"Hand", "Zoom", "Select"}) {
    auto tool = std::make_unique<HostTool>();
    tool->type = atoms_.FromString(name);
    tool->hostOwn = true;
    tools_.push_back(std::move(tool));
  }
  default_ = active_ = tools_.front().get();
}

// On failure the log entry is the description followed by the reason Guard supplies. Callers
// preset their result to false before calling, so a procedure that fails counts as "not enabled"
// or "not handled".
bool HostTools::Call(const char* what, const std::function<void()>& call) {
  std::string why;
  if (HostNotifications::Guard(call, &why)) return true;
  failures.push_back(std::string(what) + " " + why);
  return false;
}

// Compares the handle with the addresses of the owned tools and never dereferences it first, so an
// unknown handle raises instead of being read.
HostTool& HostTools::Tool(AVTool tool) const {
  for (auto& t : tools_)
    if (Handle(t.get()) == tool) return *t;
  HostExceptions::Raise(kErrBadParameter);
}

HostTool* HostTools::Register(const AVToolRec& record, ASExtension owner) {
  if (!KnownSize(record.size, {kToolRecSize32, static_cast<ASUns32>(sizeof(AVToolRec))}) || !record.getType)
    HostExceptions::Raise(kErrBadParameter);
  auto tool = std::make_unique<HostTool>();
  tool->record = record;
  tool->owner = owner;
  HostTool* t = tool.get();
  // The tool is stored before its procedure runs, so Tool() already resolves the handle passed to
  // it. If the procedure fails, the tool stays registered and the failure is only logged.
  tools_.push_back(std::move(tool));
  Call("the tool's get-type procedure",
       [&] { t->type = reinterpret_cast<AVToolGetTypeProc>(t->record.getType)(Handle(t)); });
  return t;
}

// A null tool selects the default. Choosing the tool that is already active returns early, so
// neither procedure runs and a changed persistent value is not passed on.
void HostTools::SetActive(HostTool* tool, bool persistent) {
  if (!tool) tool = default_;
  HostTool* old = active_;
  if (old == tool) return;
  if (old && old->record.deactivate)
    Call("the tool's deactivate procedure",
         [&] { reinterpret_cast<AVToolDeactivateProc>(old->record.deactivate)(Handle(old)); });
  // The switch happens between the two procedures: deactivate still sees the old tool as active,
  // while activate already sees the new one, with the old one as LastActive.
  last_ = old;
  active_ = tool;
  if (tool->record.activate)
    Call("the tool's activate procedure", [&] {
      reinterpret_cast<AVToolActivateProc>(tool->record.activate)(Handle(tool), persistent);
    });
}

HostTool* HostTools::ByName(ASAtom type) const {
  for (auto& t : tools_)
    if (t->type == type) return t.get();
  return nullptr;
}

bool HostTools::Enabled(HostTool& tool) {
  if (!tool.record.computeEnabled) return true;
  bool answer = false;
  Call("the tool's compute-enabled procedure",
       [&] { answer = reinterpret_cast<AVToolBoolProc>(tool.record.computeEnabled)(Handle(&tool)) != 0; });
  return answer;
}

bool HostTools::Click(AVPageView pageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount) {
  HostTool* t = active_;
  if (!t || !t->record.doClick) return false;
  bool handled = false;
  Call("the tool's click procedure", [&] {
    handled = reinterpret_cast<AVToolClickProc>(t->record.doClick)(Handle(t), pageView, x, y, flags, clickCount) != 0;
  });
  return handled;
}

bool HostTools::AdjustCursor(AVPageView pageView, ASInt32 x, ASInt32 y) {
  HostTool* t = active_;
  if (!t || !t->record.adjustCursor) return false;
  bool handled = false;
  Call("the tool's cursor procedure", [&] {
    handled = reinterpret_cast<AVToolAdjustCursorProc>(t->record.adjustCursor)(Handle(t), pageView, x, y) != 0;
  });
  return handled;
}

bool HostTools::KeyDown(ASUns16 key, ASInt16 flags) {
  HostTool* t = active_;
  if (!t || !t->record.doKeyDown) return false;
  bool handled = false;
  Call("the tool's key procedure", [&] {
    handled = reinterpret_cast<AVToolKeyDownProc>(t->record.doKeyDown)(Handle(t), key, flags) != 0;
  });
  return handled;
}

bool HostTools::RegisterSelectionServer(const AVDocSelectionServerRec& record, ASExtension owner) {
  if (!KnownSize(record.size, {kAVSelectionServerSizeOld, kAVSelectionServerSize,
                               static_cast<ASUns32>(sizeof(AVDocSelectionServerRec))}) ||
      !record.getType)
    HostExceptions::Raise(kErrBadParameter);
  auto server = std::make_unique<HostSelectionServer>();
  server->record = record;
  server->owner = owner;
  // Unlike a tool, a server whose get-type procedure fails is dropped, and so is one whose type is
  // already taken; the first registration of a type stays.
  if (!Call("the selection server's get-type procedure",
            [&] { server->type = reinterpret_cast<AVSelGetTypeProc>(record.getType)(); }))
    return false;
  if (Server(server->type)) return false;
  servers_.push_back(std::move(server));
  return true;
}

HostSelectionServer* HostTools::Server(ASAtom type) const {
  for (auto& s : servers_)
    if (s->type == type) return s.get();
  return nullptr;
}

void HostTools::RegisterAnnotHandler(AVAnnotHandlerRec* record, ASExtension owner) {
  if (!record || !KnownSize(record->size, {kAnnotHandlerSize32, static_cast<ASUns32>(sizeof(AVAnnotHandlerRec))}) ||
      !record->getType)
    HostExceptions::Raise(kErrBadParameter);
  auto handler = std::make_unique<HostAnnotHandler>();
  // Both the caller's pointer and a copy are kept. The pointer is what get-type receives, so the
  // plug-in's record must stay alive as long as the handler uses it.
  handler->record = record;
  handler->copy = *record;
  handler->owner = owner;
  Call("the annotation handler's get-type procedure",
       [&] { handler->type = reinterpret_cast<AVAnnotGetTypeProc>(record->getType)(record); });
  annotHandlers_.push_back(std::move(handler));
}

// Searches from the newest registration back, so a later handler for the same subtype takes
// precedence over an earlier one, which stays in the list.
HostAnnotHandler* HostTools::AnnotHandler(ASAtom subtype) const {
  for (auto it = annotHandlers_.rbegin(); it != annotHandlers_.rend(); ++it)
    if ((*it)->type == subtype) return it->get();
  return nullptr;
}

// The type comes from the caller here, so no plug-in procedure runs during registration; a null
// type is refused. A second handler for a type is accepted and found first by ActionHandler.
void HostTools::RegisterActionHandler(const AVActionHandlerProcs& procs, void* clientData, ASAtom type,
                                      const std::string& userName, ASExtension owner) {
  if (!KnownSize(procs.size, {kActionHandlerSize32, static_cast<ASUns32>(sizeof(AVActionHandlerProcs))}) ||
      type == ASAtomNull)
    HostExceptions::Raise(kErrBadParameter);
  auto handler = std::make_unique<HostActionHandler>();
  handler->procs = procs;
  handler->clientData = clientData;
  handler->type = type;
  handler->userName = userName;
  handler->owner = owner;
  actionHandlers_.push_back(std::move(handler));
}

HostActionHandler* HostTools::ActionHandler(ASAtom type) const {
  for (auto it = actionHandlers_.rbegin(); it != actionHandlers_.rend(); ++it)
    if ((*it)->type == type) return it->get();
  return nullptr;
}
