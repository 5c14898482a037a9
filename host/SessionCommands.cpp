// The commands of a plughost session: views and pages, tools and input,
// menus and toolbars, alerts, idle, and what the plug-ins showed.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>

#include "host/PlugHostSession.h"
#include "plugin/DorvaneHft.h"
#include "plugin/PanelStepsService.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocuments.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinStandIn.h"

// The runs on the front document (RunCommands.cpp).
int RunFrontPreflightCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunEditProfileCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunFrontActionListCommand(PlugHostContext& context, const std::vector<std::string>& arguments);

namespace {
using Args = std::vector<std::string>;

// A command's failure: its message is printed as "plughost: CMD: reason".
struct CommandError {
  int status;
  std::string message;
};
[[noreturn]] void Fail(const std::string& message, int status = kExitFailed) { throw CommandError{status, message}; }
[[noreturn]] void Usage(const std::string& message) { Fail(message, kExitUsage); }

void Count(const Args& a, size_t min, size_t max, const char* synopsis) {
  if (a.size() < min || a.size() > max) Usage(std::string("usage: ") + synopsis);
}

double Number(const std::string& text, const char* what) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || errno || !std::isfinite(v)) Usage("'" + text + "' is not a number (" + what + ")");
  return v;
}

ASInt32 Integer(const std::string& text, const char* what) {
  double v = Number(text, what);
  if (v != std::floor(v) || std::fabs(v) > 2147483647.0) Usage("'" + text + "' is not a whole number (" + what + ")");
  return static_cast<ASInt32>(v);
}

// "shift", "ctrl", "alt", joined with "+"; "none" for none.
ASInt16 Modifiers(const std::string& text) {
  ASInt16 flags = 0;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '+')) {
    if (strcasecmp(part.c_str(), "shift") == 0) flags |= kAVFlagShift;
    else if (strcasecmp(part.c_str(), "ctrl") == 0 || strcasecmp(part.c_str(), "control") == 0) flags |= kAVFlagControl;
    else if (strcasecmp(part.c_str(), "alt") == 0 || strcasecmp(part.c_str(), "option") == 0) flags |= kAVFlagOption;
    else if (strcasecmp(part.c_str(), "none") != 0) Usage("'" + part + "' is not a modifier (shift, ctrl, alt or none)");
  }
  return flags;
}

HostApplication& App(PlugHostContext& c) { return c.host.App(); }

// The modifier keys of a click, drag or key are held on the keyboard while
// the plug-ins handle it, so that what asks the keyboard (Shift held at
// this moment) sees them too; they are let go afterwards.
class HeldModifiers {
 public:
  explicit HeldModifiers(ASInt16 flags) : flags_(flags) { Set(true); }
  ~HeldModifiers() { Set(false); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  void Set(bool down) const {
    if (flags_ & kAVFlagShift) StandInSetKeyState(VK_SHIFT, down);
    if (flags_ & kAVFlagControl) StandInSetKeyState(VK_CONTROL, down);
    if (flags_ & kAVFlagOption) StandInSetKeyState(VK_MENU, down);
  }
  ASInt16 flags_;
};

HostDocView& Front(PlugHostContext& c) {
  HostDocView* doc = App(c).Active();
  if (!doc) Fail("no document is open");
  return *doc;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
// A text the plug-ins gave the host, quoted for the terminal.
std::string Shown(const std::string& systemText) { return Quoted(DisplayText(systemText)); }

// Runs a command body, turning its failures into messages and exit codes.
int Run(PlugHostContext& c, const char* name, const std::function<void()>& body) {
  try {
    body();
    return kExitOk;
  } catch (const CommandError& e) {
    c.err << "plughost: " << name << ": " << e.message << "\n";
    return e.status;
  } catch (const HostError& e) {
    c.err << "plughost: " << name << ": " << HostErrorMessage(c.host, e.Code()) << "\n";
    return kExitFailed;
  }
}

void PrintView(PlugHostContext& c, HostDocView& doc, size_t index) {
  HostApplication& app = App(c);
  HostPageView& v = *doc.pageView;
  c.out << index << ". " << Quoted(doc.title) << "  page " << v.pageNum + 1 << " of " << app.PageCount(v)
        << "  zoom " << std::setprecision(4) << v.zoom * 100 << "%  layout " << v.layout << "  scroll " << v.scrollX
        << "," << v.scrollY << "  drawn " << std::count_if(v.drawLog.begin(), v.drawLog.end(), [](auto& d) {
             return d.what == "draw";
           }) << " times";
  if (doc.selectionType != ASAtomNull) c.out << "  selection " << c.host.Atoms().GetString(doc.selectionType);
  c.out << "\n";
}

int Open(PlugHostContext& c, const Args& a) {
  return Run(c, "open", [&] {
    Count(a, 1, 2, "open PATH [TITLE]");
    HostDocView& doc = App(c).OpenFile(FullPath(a[0]), a.size() > 1 ? a[1] : "");
    c.out << "opened " << Quoted(doc.title) << " with " << App(c).PageCount(*doc.pageView) << " pages\n";
  });
}

int Close(PlugHostContext& c, const Args& a) {
  return Run(c, "close", [&] {
    Count(a, 0, 1, "close [save|discard]");
    HostDocView& doc = Front(c);
    const std::string title = doc.title;
    if (!a.empty()) {
      if (a[0] == "save") {
        if (!App(c).Documents().save) Fail("this host cannot save");
        App(c).Documents().save(doc.pdDoc);
      } else if (a[0] != "discard") {
        Usage("close takes save or discard, not '" + a[0] + "'");
      }
    }
    if (!App(c).Close(doc, !a.empty())) {
      c.out << "kept " << Quoted(title) << " open\n";
      return;
    }
    c.out << "closed " << Quoted(title) << "\n";
  });
}

int Save(PlugHostContext& c, const Args& a) {
  return Run(c, "save", [&] {
    Count(a, 0, 1, "save [PATH]");
    HostDocView& doc = Front(c);
    HostDocumentLayer& layer = App(c).Documents();
    // A plug-in may have the document written to another file than the
    // one asked for (a place the user chose): the user hears which.
    const auto fileOf = [&] { return c.host.Documents().Doc(doc.pdDoc).path; };
    const std::string title = doc.title;  // the view may take the new file's name
    if (a.empty()) {
      if (!layer.save) Fail("this host cannot save");
      const std::string before = fileOf();
      layer.save(doc.pdDoc);
      const std::string after = fileOf();
      c.out << "saved " << Quoted(title) << (after != before ? " as " + after : std::string()) << "\n";
    } else {
      if (!layer.saveAs) Fail("this host cannot save");
      const std::string target = FullPath(a[0]);
      layer.saveAs(doc.pdDoc, target);
      const std::string after = fileOf();
      c.out << "saved " << Quoted(title) << " as " << (after != target ? after : a[0]) << "\n";
    }
  });
}

int Views(PlugHostContext& c, const Args& a) {
  return Run(c, "views", [&] {
    Count(a, 0, 0, "views");
    if (App(c).Views().empty()) c.out << "no documents are open\n";
    size_t i = 1;
    for (HostDocView* doc : App(c).Views()) PrintView(c, *doc, i++);
  });
}

int Activate(PlugHostContext& c, const Args& a) {
  return Run(c, "activate", [&] {
    Count(a, 1, 1, "activate NUMBER|TITLE");
    const auto& views = App(c).Views();
    HostDocView* found = nullptr;
    char* end = nullptr;
    long n = std::strtol(a[0].c_str(), &end, 10);
    if (!a[0].empty() && !*end) {
      if (n < 1 || n > static_cast<long>(views.size())) Fail("there is no view " + a[0]);
      found = views[static_cast<size_t>(n - 1)];
    } else {
      for (HostDocView* v : views)
        if (v->title == a[0]) found = v;
      if (!found) Fail("no view is titled " + Quoted(a[0]));
    }
    App(c).Activate(*found);
    c.out << "front: " << Quoted(found->title) << "\n";
  });
}

int Page(PlugHostContext& c, const Args& a) {
  return Run(c, "page", [&] {
    Count(a, 1, 1, "page NUMBER");
    HostPageView& v = *Front(c).pageView;
    const ASInt32 n = Integer(a[0], "a page number");
    const ASInt32 count = App(c).PageCount(v);
    if (n < 1 || n > count) Fail("the document has pages 1 to " + std::to_string(count) + ", not " + a[0]);
    App(c).GoTo(v, n - 1);
    c.out << "page " << n << " of " << count << "\n";
  });
}

int Zoom(PlugHostContext& c, const Args& a) {
  return Run(c, "zoom", [&] {
    Count(a, 1, 1, "zoom fit|width|height|PERCENT");
    HostPageView& v = *Front(c).pageView;
    if (a[0] == "fit") App(c).ZoomTo(v, kAVZoomFitPage, 1);
    else if (a[0] == "width") App(c).ZoomTo(v, kAVZoomFitWidth, 1);
    else if (a[0] == "height") App(c).ZoomTo(v, kAVZoomFitHeight, 1);
    else {
      double percent = Number(a[0], "a zoom in percent");
      if (percent <= 0 || percent > 6400) Usage("the zoom must lie above 0 and up to 6400 percent");
      App(c).ZoomTo(v, kAVZoomNoVary, percent / 100);
    }
    c.out << "zoom " << std::setprecision(4) << v.zoom * 100 << "%\n";
  });
}

int Layout(PlugHostContext& c, const Args& a) {
  return Run(c, "layout", [&] {
    Count(a, 1, 1, "layout single|continuous|facing|continuous-facing");
    static const std::pair<const char*, ASInt32> kModes[] = {{"single", kAVLayoutSinglePage},
                                                             {"continuous", kAVLayoutContinuous},
                                                             {"facing", kAVLayoutFacing},
                                                             {"continuous-facing", kAVLayoutContinuousFacing}};
    for (auto [name, mode] : kModes)
      if (a[0] == name) {
        HostPageView& v = *Front(c).pageView;
        App(c).SetLayout(v, mode);
        c.out << "layout " << name << ", pages " << App(c).FirstVisiblePage(v) + 1 << " to "
              << App(c).LastVisiblePage(v) + 1 << " visible\n";
        return;
      }
    Usage("'" + a[0] + "' is not a layout (single, continuous, facing or continuous-facing)");
  });
}

int Scroll(PlugHostContext& c, const Args& a) {
  return Run(c, "scroll", [&] {
    Count(a, 2, 2, "scroll X Y");
    HostPageView& v = *Front(c).pageView;
    App(c).ScrollTo(v, Integer(a[0], "a device x"), Integer(a[1], "a device y"));
    c.out << "scrolled to " << v.scrollX << "," << v.scrollY << "\n";
  });
}

std::string ToolName(PlugHostContext& c, const HostTool& t) {
  const char* name = c.host.Atoms().GetString(t.type);
  return name ? name : "(unnamed)";
}

int Tool(PlugHostContext& c, const Args& a) {
  return Run(c, "tool", [&] {
    Count(a, 1, 1, "tool NAME");
    HostTools& tools = App(c).Tools();
    HostTool* tool = c.host.Atoms().Exists(a[0].c_str()) ? tools.ByName(c.host.Atoms().FromString(a[0].c_str())) : nullptr;
    if (!tool) Fail("there is no tool " + Quoted(a[0]) + " (the command tools lists them)");
    if (!tools.Enabled(*tool)) Fail("the tool " + Quoted(a[0]) + " is disabled");
    tools.SetActive(tool, true);
    c.out << "tool " << a[0] << "\n";
  });
}

int Tools(PlugHostContext& c, const Args& a) {
  return Run(c, "tools", [&] {
    Count(a, 0, 0, "tools");
    HostTools& tools = App(c).Tools();
    for (const auto& t : tools.All()) {
      c.out << (t.get() == tools.Active() ? "* " : "  ") << ToolName(c, *t);
      if (t->hostOwn) c.out << "  (host)";
      if (t.get() == tools.Default()) c.out << "  default";
      if (!t->hostOwn && !tools.Enabled(*t)) c.out << "  disabled";
      c.out << "\n";
    }
  });
}

void DevicePoint(PlugHostContext& c, HostPageView& v, const std::string& x, const std::string& y, ASInt32* dx,
                 ASInt32* dy) {
  double px = Number(x, "a page x"), py = Number(y, "a page y");
  double fx, fy;
  App(c).Transform(v).PageToDevice(px, py, &fx, &fy);
  *dx = HostRoundToDevice(fx);
  *dy = HostRoundToDevice(fy);
}

void ReportClick(PlugHostContext& c, HostPageView& v, bool handled, ASInt32 x, ASInt32 y) {
  c.out << "device " << x << "," << y << ": " << (handled ? "handled" : "not handled") << "\n";
  (void)v;
}

int Click(PlugHostContext& c, const Args& a) {
  return Run(c, "click", [&] {
    Count(a, 2, 4, "click X Y [MODIFIERS] [COUNT]  (page coordinates)");
    HostPageView& v = *Front(c).pageView;
    ASInt32 x, y;
    DevicePoint(c, v, a[0], a[1], &x, &y);
    const ASInt16 flags = a.size() > 2 ? Modifiers(a[2]) : 0;
    const ASInt32 count = a.size() > 3 ? Integer(a[3], "a click count") : 1;
    if (count < 1 || count > 3) Usage("a click count is 1, 2 or 3");
    App(c).Input().Clear();
    HeldModifiers held(flags);
    ReportClick(c, v, App(c).Click(v, x, y, flags, static_cast<ASInt16>(count)), x, y);
  });
}

int Move(PlugHostContext& c, const Args& a) {
  return Run(c, "move", [&] {
    Count(a, 2, 2, "move X Y  (page coordinates)");
    HostPageView& v = *Front(c).pageView;
    ASInt32 x, y;
    DevicePoint(c, v, a[0], a[1], &x, &y);
    const bool handled = App(c).MovePointer(v, x, y);
    c.out << "pointer at device " << x << "," << y << ": " << (handled ? "a plug-in set the cursor" : "the host's cursor")
          << "\n";
  });
}

int Drag(PlugHostContext& c, const Args& a) {
  return Run(c, "drag", [&] {
    Count(a, 4, 6, "drag X1 Y1 X2 Y2 [MODIFIERS] [STEPS]  (page coordinates)");
    HostPageView& v = *Front(c).pageView;
    ASInt32 x1, y1, x2, y2;
    DevicePoint(c, v, a[0], a[1], &x1, &y1);
    DevicePoint(c, v, a[2], a[3], &x2, &y2);
    const ASInt16 flags = a.size() > 4 ? Modifiers(a[4]) : 0;
    const ASInt32 steps = a.size() > 5 ? Integer(a[5], "a number of steps") : 4;
    if (steps < 1 || steps > 1000) Usage("a drag takes 1 to 1000 steps");
    HostInput& input = App(c).Input();
    input.Clear();
    // The pointer moves while the button is held; the queue empties when the
    // button is released at the end point.
    for (ASInt32 i = 1; i <= steps; ++i)
      input.Push({x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, flags});
    HeldModifiers held(flags);
    const bool handled = App(c).Click(v, x1, y1, flags, 1);
    input.Clear();
    ReportClick(c, v, handled, x1, y1);
  });
}

ASUns16 KeyCode(const std::string& key) {
  static const std::pair<const char*, ASUns16> kNames[] = {
      {"Backspace", 8}, {"Tab", 9},    {"Enter", 13},  {"Return", 13}, {"Escape", 27},   {"Space", 32},
      {"PageUp", 33},   {"PageDown", 34}, {"End", 35}, {"Home", 36},   {"Left", 37},     {"Up", 38},
      {"Right", 39},    {"Down", 40},  {"Delete", 46}};
  for (auto [name, code] : kNames)
    if (strcasecmp(name, key.c_str()) == 0) return code;
  if (key.size() == 1) return static_cast<unsigned char>(key[0]);
  Usage("'" + key + "' is not a key (a character, or Enter, Escape, Tab, Backspace, Delete, Space, Left, Right, Up, "
        "Down, PageUp, PageDown, Home, End)");
}

int Key(PlugHostContext& c, const Args& a) {
  return Run(c, "key", [&] {
    Count(a, 1, 2, "key KEY [MODIFIERS]");
    const ASUns16 code = KeyCode(a[0]);
    const ASInt16 flags = a.size() > 1 ? Modifiers(a[1]) : 0;
    App(c).Input().MoveTo(App(c).Input().X(), App(c).Input().Y(), flags);
    HeldModifiers held(flags);
    const bool handled = App(c).Key(code, flags);
    c.out << "key " << a[0] << ": " << (handled ? "handled" : "not handled") << "\n";
  });
}

void PrintItems(PlugHostContext& c, HostMenu& menu, int depth) {
  HostMenus& menus = App(c).Menus();
  for (HostMenuItem* item : menu.items) {
    c.out << std::string(static_cast<size_t>(depth) * 2, ' ') << item->name;
    if (item->IsSeparator()) {
      c.out << "  -\n";
      continue;
    }
    std::string failure;
    const bool enabled = menus.ComputeEnabled(*item, &failure);  // may retitle the item
    const bool marked = menus.ComputeMarked(*item, &failure);
    c.out << "  " << Shown(item->title);
    if (item->shortcut) c.out << "  key " << item->shortcut << " (" << item->modifiers << ")";
    if (!enabled && !item->submenu) c.out << "  disabled";
    if (marked) c.out << "  marked";
    c.out << "\n";
    if (!failure.empty()) c.err << "plughost: " << failure << "\n";
    if (item->submenu) PrintItems(c, *item->submenu, depth + 1);
  }
}

int Menus(PlugHostContext& c, const Args& a) {
  return Run(c, "menus", [&] {
    Count(a, 0, 1, "menus [MENU]");
    HostMenus& menus = App(c).Menus();
    if (!a.empty()) {
      HostMenu* menu = menus.FindMenu(a[0]);
      if (!menu) Fail("there is no menu " + Quoted(a[0]));
      c.out << menu->name << "  " << Shown(menu->title) << "\n";
      PrintItems(c, *menu, 1);
      return;
    }
    for (HostMenu* menu : menus.BarMenus()) {
      c.out << menu->name << "  " << Shown(menu->title) << "\n";
      PrintItems(c, *menu, 1);
    }
  });
}

HostMenuItem* FindItem(HostMenus& menus, const std::string& text) {
  if (HostMenuItem* item = menus.FindItem(text)) return item;
  std::vector<HostMenu*> pending(menus.BarMenus());
  while (!pending.empty()) {
    HostMenu* menu = pending.back();
    pending.pop_back();
    for (HostMenuItem* item : menu->items) {
      if (!item->IsSeparator() && (item->title == text || DisplayText(item->title) == text)) return item;
      if (item->submenu) pending.push_back(item->submenu);
    }
  }
  return nullptr;
}

int Menu(PlugHostContext& c, const Args& a) {
  return Run(c, "menu", [&] {
    Count(a, 1, 1, "menu NAME|TITLE");
    HostMenus& menus = App(c).Menus();
    HostMenuItem* item = FindItem(menus, a[0]);
    if (!item) Fail("there is no menu item " + Quoted(a[0]) + " (the command menus lists them)");
    if (item->submenu || item->IsSeparator()) Fail(Quoted(a[0]) + " opens a submenu; name one of its items");
    std::string failure;
    switch (menus.Execute(*item, &failure)) {
      case HostMenus::Run::Ran: c.out << "ran " << item->name << "\n"; break;
      case HostMenus::Run::Disabled: Fail("the item " + Quoted(a[0]) + " is disabled");
      case HostMenus::Run::NoProcedure: Fail("the item " + Quoted(a[0]) + " does nothing in this host");
      case HostMenus::Run::Failed: Fail(failure);
    }
  });
}

void PrintButtons(PlugHostContext& c, HostToolBar& bar, int depth, bool icons) {
  HostToolbars& bars = App(c).Toolbars();
  for (HostToolButton* b : bar.buttons) {
    const char* name = c.host.Atoms().GetString(b->name);
    c.out << std::string(static_cast<size_t>(depth) * 2, ' ') << (name ? name : "(unnamed)");
    if (b->separator) {
      c.out << "  -\n";
      continue;
    }
    std::string failure;
    const bool enabled = bars.ComputeEnabled(*b, &failure);
    const bool marked = bars.ComputeMarked(*b, &failure);
    if (!b->helpText.empty()) c.out << "  " << Shown(b->helpText);
    if (!enabled) c.out << "  disabled";
    if (marked) c.out << "  marked";
    if (icons && b->icon) c.out << "  icon";
    c.out << "\n";
    if (!failure.empty()) c.err << "plughost: " << failure << "\n";
    if (b->flyout) PrintButtons(c, *b->flyout, depth + 1, icons);
  }
}

int Toolbars(PlugHostContext& c, const Args& a) {
  return Run(c, "toolbars", [&] {
    Count(a, 0, 1, "toolbars [icons]");
    if (!a.empty() && a[0] != "icons") Fail("toolbars takes no argument but \"icons\"");
    const bool icons = !a.empty();
    for (HostToolBar* bar : App(c).Toolbars().TopBars()) {
      c.out << bar->name << "  " << Shown(bar->title);
      if (bar->hasPosition) c.out << "  position " << bar->position.toolbarNumber << " (" << bar->positionValue << ")";
      c.out << "\n";
      PrintButtons(c, *bar, 1, icons);
    }
  });
}

int Button(PlugHostContext& c, const Args& a) {
  return Run(c, "button", [&] {
    Count(a, 1, 1, "button NAME");
    HostToolbars& bars = App(c).Toolbars();
    HostToolButton* b = bars.FindButton(a[0]);
    if (!b || b->separator) Fail("there is no button " + Quoted(a[0]) + " (the command toolbars lists them)");
    std::string failure;
    switch (bars.Execute(*b, &failure)) {
      case HostToolbars::Run::Ran: c.out << "ran " << a[0] << "\n"; break;
      case HostToolbars::Run::Disabled: Fail("the button " + Quoted(a[0]) + " is disabled");
      case HostToolbars::Run::NoProcedure: Fail("the button " + Quoted(a[0]) + " does nothing in this host");
      case HostToolbars::Run::Failed: Fail(failure);
    }
  });
}

int Answer(PlugHostContext& c, const Args& a) {
  return Run(c, "answer", [&] {
    Count(a, 1, 1, "answer BUTTON|NUMBER");
    App(c).Alerts().ScriptAnswer(a[0]);
    c.out << "the next alert will be answered " << Quoted(a[0]) << "\n";
  });
}

int Alerts(PlugHostContext& c, const Args& a) {
  return Run(c, "alerts", [&] {
    Count(a, 0, 0, "alerts");
    const auto& shown = App(c).Alerts().Shown();
    if (shown.empty()) c.out << "no alerts\n";
    for (const auto& alert : shown)
      c.out << alert.kind << ": " << DisplayText(alert.text) << " -> " << alert.buttons[static_cast<size_t>(alert.answer)] << "\n";
  });
}

// The plug-ins' own dialogs (the platform's save dialog, the toolkit's modal
// dialogs) take their answers from the platform stand-in.
namespace {
// A modal dialog's steps: ID, ID=VALUE, ID:TEXT, key:KEY, double:ID, close
// or draw:PATH, joined by commas. Anything else is a file for a save or open
// dialog.
bool IsStep(const std::string& step) {
  if (step == "close") return true;
  if (step.rfind("draw:", 0) == 0) return step.size() > 5;
  if (step.rfind("key:", 0) == 0) return step.size() > 4;
  if (step.rfind("double:", 0) == 0)
    return step.size() > 7 && step.find_first_not_of("0123456789", 7) == std::string::npos;
  const size_t mark = step.find_first_of("=:");
  const std::string id = step.substr(0, mark);
  const size_t digits = id.find_first_not_of("-0123456789");
  if (id.empty() || id == "-" || digits != std::string::npos) return false;
  if (mark == std::string::npos || step[mark] == ':') return true;
  const std::string value = step.substr(mark + 1);
  return !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
}

// The steps as the dialog takes them, pictures' paths made absolute; empty
// when the answer is not a list of steps.
std::string Steps(const std::string& answer) {
  std::istringstream in(answer);
  std::string step, out;
  while (std::getline(in, step, ',')) {
    if (!IsStep(step)) return std::string();
    if (step.rfind("draw:", 0) == 0)
      step = "draw:" + FullPath(step.substr(5));
    out += (out.empty() ? "" : ",") + step;
  }
  return answer.empty() || answer.back() == ',' ? std::string() : out;
}
}  // namespace

int Dialog(PlugHostContext& c, const Args& a) {
  return Run(c, "dialog", [&] {
    Count(a, 1, 1,
          "dialog [#N ]PATH|#N|cancel|STEPS  (#N: the file dialog's N-th file type; steps: ID, ID=VALUE, "
          "ID:TEXT, double:ID, close or draw:PNG, joined by commas)");
    std::string answer = a[0];
    const std::string steps = Steps(answer);
    // A file dialog's answer may first choose an entry of its list of types.
    std::string type;
    if (answer.size() > 1 && answer[0] == '#') {
      const size_t end = answer.find(' ');
      type = answer.substr(0, end);
      if (type.find_first_not_of("0123456789", 1) != std::string::npos) Fail("a file type is chosen as #N");
      answer = end == std::string::npos ? std::string() : answer.substr(end + 1);
    }
    if (!steps.empty())
      answer = steps;
    else if (answer != "cancel" && !answer.empty())
      answer = FullPath(answer);
    if (!type.empty()) answer = answer.empty() ? type : type + " " + answer;
    if (!StandInScriptDialogAnswer(answer)) Fail("the answer could not be kept under the stand-in's root");
    c.out << "the next dialog will be answered " << Quoted(answer) << "\n";
  });
}

// Steps on a control panel of the main plug-in while it is shown, through
// the plug-in's service, as the user acts on the floating window.
int Panel(PlugHostContext& c, const Args& a) {
  return Run(c, "panel", [&] {
    Count(a, 2, 2, "panel profiles|actionlists|inspector|globalchange|navigator STEPS  (steps: ID, ID=VALUE, ID:TEXT, key:KEY, close or draw:PNG)");
    const std::string steps = Steps(a[1]);
    if (steps.empty()) Usage("'" + a[1] + "' is not a list of steps");
    HFT table = c.host.Tables().Lookup(kDorvaneHftName, 0x00010000);
    if (table == nullptr) Fail("the main plug-in is not loaded");
    PanelStepsRequest request{};
    request.panel = a[0].c_str();
    request.steps = steps.c_str();
    const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
    const bool done = call(kPanelStepsServiceId, reinterpret_cast<intptr_t>(&request)) == 1;
    if (!done) Fail(request.message[0] ? request.message : "the panel took no steps");
    // The steps it refused are told by the session, which fails the command.
    c.out << "panel " << a[0] << ": " << steps << "\n";
  });
}

int Dialogs(PlugHostContext& c, const Args& a) {
  return Run(c, "dialogs", [&] {
    Count(a, 0, 1, "dialogs [controls]");
    if (a.size() == 1 && a[0] != "controls") Fail("unknown option " + Quoted(a[0]) + " (controls)");
    const bool controls = a.size() == 1;
    const std::vector<StandInDialog> shown = StandInDialogs();
    if (shown.empty()) c.out << "no dialogs\n";
    for (const StandInDialog& d : shown) {
      c.out << d.kind << " dialog " << Shown(d.title);
      if (d.kind == "save") c.out << " proposing " << Shown(d.contents);
      c.out << " -> " << (d.answer.empty() ? std::string("(not answered)") : Quoted(d.answer)) << "\n";
      if (d.kind == "save") continue;
      std::istringstream lines(controls ? d.controls : d.contents);
      for (std::string line; std::getline(lines, line);) c.out << "  " << DisplayText(line) << "\n";
    }
  });
}

int Progress(PlugHostContext& c, const Args& a) {
  return Run(c, "progress", [&] {
    Count(a, 0, 0, "progress");
    const auto& log = App(c).Alerts().ProgressLog();
    if (log.empty()) c.out << "no progress was shown\n";
    for (const auto& e : log) {
      c.out << e.what;
      if (e.what == "text") c.out << " " << Quoted(e.text);
      else if (e.what == "duration" || e.what == "value") c.out << " " << e.value;
      c.out << "\n";
    }
  });
}

// The front page view drawn anew, and what the plug-ins drew over the page
// in its device context: one line a shape, with its device points and the
// colour of its pen or brush.
int Feedback(PlugHostContext& c, const Args& a) {
  return Run(c, "feedback", [&] {
    Count(a, 0, 1, "feedback [since]");
    if (!a.empty() && a[0] != "since") Usage("feedback takes since or nothing, not '" + a[0] + "'");
    HostPageView& v = *Front(c).pageView;
    HDC dc = static_cast<HDC>(v.port.deviceContext);
    if (!dc) Fail("the front view has no device context");
    // "since": what was drawn since the last feedback command (a tool's XOR
    // feedback during a drag among it), without drawing the view anew.
    if (a.empty()) {
      WinGdiClearDrawing(dc);
      App(c).Invalidate(v, nullptr);
      App(c).DrawNow(v);
    }
    const std::vector<WinGdiRecord> drawn = WinGdiDrawing(dc);
    if (!a.empty()) WinGdiClearDrawing(dc);
    for (const WinGdiRecord& r : drawn) {
      c.out << r.call;
      for (const POINT& p : r.points) c.out << " " << p.x << "," << p.y;
      char colour[8];
      // COLORREF: red in the low byte.
      std::snprintf(colour, sizeof colour, "#%02X%02X%02X", static_cast<unsigned>(r.color & 0xFF),
                    static_cast<unsigned>((r.color >> 8) & 0xFF), static_cast<unsigned>((r.color >> 16) & 0xFF));
      c.out << " " << colour << (r.rop == R2_NOTXORPEN ? " xor" : "") << "\n";
    }
    c.out << drawn.size() << " shapes drawn over the page\n";
  });
}

int Idle(PlugHostContext& c, const Args& a) {
  return Run(c, "idle", [&] {
    Count(a, 0, 1, "idle [TIMES]");
    const ASInt32 times = a.empty() ? 1 : Integer(a[0], "a number of times");
    if (times < 1 || times > 100000) Usage("idle runs 1 to 100000 times");
    int ran = 0;
    for (ASInt32 i = 0; i < times; ++i) ran += App(c).Notifications().RunIdle(60);
    c.out << "idle procedures ran " << ran << " times\n";
  });
}

// Arguments of an injected notification: the front view's objects by name,
// or numbers.
int Notify(PlugHostContext& c, const Args& a) {
  return Run(c, "notify", [&] {
    if (a.empty()) Usage("usage: notify SELECTOR [view|pageview|doc|page|null|NUMBER]...");
    const ASInt32 selector = Integer(a[0], "a notification selector");
    if (selector < 0 || selector >= kAVNotificationCount || kAVNotificationArgCount[selector] < 0)
      Fail("the host sends no notification " + a[0]);
    const size_t wanted = static_cast<size_t>(kAVNotificationArgCount[selector]);
    if (a.size() - 1 != wanted)
      Usage("notification " + a[0] + " takes " + std::to_string(wanted) + " arguments, not " +
            std::to_string(a.size() - 1));
    std::vector<HostNotifications::Word> words;
    for (size_t i = 1; i < a.size(); ++i) {
      const std::string& arg = a[i];
      auto word = [](const void* p) { return reinterpret_cast<HostNotifications::Word>(p); };
      if (arg == "view") words.push_back(word(&Front(c)));
      else if (arg == "pageview") words.push_back(word(Front(c).pageView.get()));
      else if (arg == "doc") words.push_back(word(Front(c).pdDoc));
      else if (arg == "page") words.push_back(word(Front(c).pageView->page));
      else if (arg == "null") words.push_back(0);
      else words.push_back(static_cast<HostNotifications::Word>(static_cast<intptr_t>(Integer(arg, "an argument"))));
    }
    App(c).Notifications().Send(selector, words);
    c.out << "sent notification " << selector << " to " << App(c).Notifications().CountFor(selector)
          << " handlers\n";
  });
}

// The password stays out of every message, as a typed one would.
int Password(PlugHostContext& c, const Args& a) {
  return Run(c, "password", [&] {
    Count(a, 0, 1, "password [TEXT]");
    c.host.Documents().SetPassword(a.empty() ? std::string() : a[0]);
    c.out << (a.empty() ? "no password is given from now on\n" : "a password is given when a document asks for one\n");
  });
}

int Echo(PlugHostContext& c, const Args& a) {
  for (size_t i = 0; i < a.size(); ++i) c.out << (i ? " " : "") << a[i];
  c.out << "\n";
  return kExitOk;
}
}  // namespace

const std::vector<PlugHostCommand>& PlugHostSessionCommands() {
  static const std::vector<PlugHostCommand> commands = {
      {"open", "open PATH [TITLE]", "open a PDF file in a document view, in front", &Open},
      {"close", "close [save|discard]", "close the front view; without an answer it asks when there are changes",
       &Close},
      {"save", "save [PATH]", "save the front document in place, or whole to a new file", &Save},
      {"preflight", "preflight PROFILE [DATABASE]",
       "check the front document against a PDF Profile, given by its id in the profile database or as a profile "
       "file, as the PDF Profiles toolbar does; the report PDF opens in front and its path is printed",
       &RunFrontPreflightCommand},
      {"runlist", "runlist LIST [DATABASE]",
       "run an Action List on the front document, given by its id in the Action List database or as an Action "
       "List file, as the Action Lists toolbar does (one undoable edit); the report PDF opens in front and its "
       "path is printed",
       &RunFrontActionListCommand},
      {"editprofile", "editprofile ID [DATABASE]",
       "open a PDF Profile of the profile database in the profile editor, answered by the next `dialog`; OK "
       "saves the database, Cancel leaves the profile as it was",
       &RunEditProfileCommand},
      {"views", "views", "list the open views, front first, with page, zoom and selection", &Views},
      {"activate", "activate NUMBER|TITLE", "bring a view to the front", &Activate},
      {"page", "page NUMBER", "show a page of the front view (counted from 1)", &Page},
      {"zoom", "zoom fit|width|height|PERCENT", "zoom the front view", &Zoom},
      {"layout", "layout single|continuous|facing|continuous-facing", "the page layout of the front view", &Layout},
      {"scroll", "scroll X Y", "scroll the front view to a device position", &Scroll},
      {"tool", "tool NAME", "choose a tool by its name (\"Hand\", a plug-in's tool)", &Tool},
      {"tools", "tools", "list the tools, the active one marked *", &Tools},
      {"click", "click X Y [MODIFIERS] [COUNT]",
       "click at page coordinates of the front view; MODIFIERS: shift, ctrl, alt joined with +", &Click},
      {"move", "move X Y", "move the pointer over page coordinates of the front view, the button up", &Move},
      {"drag", "drag X1 Y1 X2 Y2 [MODIFIERS] [STEPS]", "press at the first point, move to the second and release",
       &Drag},
      {"key", "key KEY [MODIFIERS]", "press a key: a character or Enter, Escape, Tab, Delete, Left, ...", &Key},
      {"menus", "menus [MENU]", "print the menus with their items, enabled and marked as now", &Menus},
      {"menu", "menu NAME|TITLE", "run a menu item, as a user's pick", &Menu},
      {"toolbars", "toolbars [icons]", "print the toolbars with their buttons and flyouts (with icons: which show a picture)", &Toolbars},
      {"button", "button NAME", "press a toolbar button", &Button},
      {"answer", "answer BUTTON|NUMBER", "answer the next alert or dialog with a button", &Answer},
      {"alerts", "alerts", "print every alert shown and how it was answered", &Alerts},
      {"dialog", "dialog PATH|cancel|STEPS",
       "answer the next dialog of a plug-in: a file to save, cancel, or steps on its controls: ID presses, "
       "ID=VALUE chooses, ID:TEXT types, double:ID double-clicks a list's entry, close closes, draw:PNG pictures "
       "it (1911=2,draw:about.png,2)",
       &Dialog},
      {"panel", "panel profiles|actionlists|inspector|globalchange|navigator STEPS",
       "act on a control panel, the Inspector or Global Change palette or the Navigator while it is shown, with the steps of a dialog answer: ID presses, ID=VALUE "
       "chooses, ID:TEXT types, key:KEY, close closes, draw:PNG pictures it (4005=0,4010=1,62)",
       &Panel},
      {"dialogs", "dialogs [controls]",
       "print the plug-ins' dialogs shown, what they showed and how they were answered; with controls, every "
       "control with its class, frame, value and state",
       &Dialogs},
      {"progress", "progress", "print what the progress monitor showed", &Progress},
      {"idle", "idle [TIMES]", "let the host be idle, running the idle procedures", &Idle},
      {"feedback", "feedback [since]",
       "draw the front page view anew and print what the plug-ins drew over the page; since: print what they drew "
       "since the last feedback command (XOR feedback of drags among it) without drawing anew",
       &Feedback},
      {"notify", "notify SELECTOR [ARGUMENT]...",
       "send a host notification; arguments: view, pageview, doc, page (of the front view), null or a number",
       &Notify},
      {"password", "password [TEXT]",
       "the password the host gives when a document opened from now on asks for one (none: no password)",
       &Password},
      {"echo", "echo TEXT...", "print the text", &Echo},
  };
  return commands;
}
