// Tools, selection servers and the annotation and action handlers that the
// plug-ins register, and the host's own tools ("Hand", the default, "Zoom",
// "Select"). The host keeps a copy of each record and calls its procedures on
// the events the host program or a test injects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostAtoms.h"
#include "platform/hostapi/AcroView.h"

struct HostTool {
  AVToolRec record{};
  ASAtom type = ASAtomNull;
  bool hostOwn = false;
  ASExtension owner = nullptr;
};

struct HostSelectionServer {
  AVDocSelectionServerRec record{};
  ASAtom type = ASAtomNull;
  ASExtension owner = nullptr;
};

struct HostAnnotHandler {
  AVAnnotHandlerRec* record = nullptr;  // the plug-in's record, passed back to its procedures
  AVAnnotHandlerRec copy{};
  ASAtom type = ASAtomNull;
  ASExtension owner = nullptr;
};

struct HostActionHandler {
  AVActionHandlerProcs procs{};
  void* clientData = nullptr;
  ASAtom type = ASAtomNull;
  std::string userName;
  ASExtension owner = nullptr;
};

class HostTools {
 public:
  explicit HostTools(HostAtoms& atoms);

  static AVTool Handle(HostTool* tool) { return reinterpret_cast<AVTool>(tool); }
  HostTool& Tool(AVTool tool) const;  // raises kErrBadParameter for an unknown handle

  // Keeps a copy of the record (56 bytes in the host's 32-bit layout, or this
  // build's own size); asks its type once.
  HostTool* Register(const AVToolRec& record, ASExtension owner);
  // Deactivates the active tool, then activates the new one.
  void SetActive(HostTool* tool, bool persistent);
  HostTool* Active() const { return active_; }
  HostTool* Default() const { return default_; }
  HostTool* LastActive() const { return last_; }
  HostTool* ByName(ASAtom type) const;
  const std::vector<std::unique_ptr<HostTool>>& All() const { return tools_; }
  // Whether the tool's compute-enabled procedure allows it (true without one).
  bool Enabled(HostTool& tool);

  // The active tool's procedures; false when it did not handle the event.
  bool Click(AVPageView pageView, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount);
  bool AdjustCursor(AVPageView pageView, ASInt32 x, ASInt32 y);
  bool KeyDown(ASUns16 key, ASInt16 flags);

  // False when a server of the same type is registered already.
  bool RegisterSelectionServer(const AVDocSelectionServerRec& record, ASExtension owner);
  HostSelectionServer* Server(ASAtom type) const;
  const std::vector<std::unique_ptr<HostSelectionServer>>& Servers() const { return servers_; }

  void RegisterAnnotHandler(AVAnnotHandlerRec* record, ASExtension owner);
  HostAnnotHandler* AnnotHandler(ASAtom subtype) const;
  const std::vector<std::unique_ptr<HostAnnotHandler>>& AnnotHandlers() const { return annotHandlers_; }
  void RegisterActionHandler(const AVActionHandlerProcs& procs, void* clientData, ASAtom type,
                             const std::string& userName, ASExtension owner);
  HostActionHandler* ActionHandler(ASAtom type) const;
  const std::vector<std::unique_ptr<HostActionHandler>>& ActionHandlers() const { return actionHandlers_; }

  // Failures of plug-in procedures called from here.
  std::vector<std::string> failures;

 private:
  bool Call(const char* what, const std::function<void()>& call);

  HostAtoms& atoms_;
  std::vector<std::unique_ptr<HostTool>> tools_;
  HostTool* active_ = nullptr;
  HostTool* default_ = nullptr;
  HostTool* last_ = nullptr;
  std::vector<std::unique_ptr<HostSelectionServer>> servers_;
  std::vector<std::unique_ptr<HostAnnotHandler>> annotHandlers_;
  std::vector<std::unique_ptr<HostActionHandler>> actionHandlers_;
};
