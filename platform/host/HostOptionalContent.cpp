/*
 * Decides whether optional content shows, reading the document's catalog afresh on each call and
 * keeping no state of its own. A group is looked up directly in the default configuration. A
 * membership dictionary follows its visibility expression when that is an array, and otherwise
 * compares the number of its groups that are on with its policy. Unknown types, missing
 * configuration and exceptions all answer visible.
 */
#include "platform/host/HostOptionalContent.h"

#include <qpdf/QPDF.hh>

namespace {
constexpr int kMaxDepth = 16;

// Groups are matched by object and generation number, so a direct dictionary is not found in a
// list.
bool Listed(QPDFObjectHandle list, QPDFObjectHandle group) {
  if (!list.isArray() || !group.isIndirect()) return false;
  for (QPDFObjectHandle g : list.aitems())
    if (g.isIndirect() && g.getObjGen() == group.getObjGen()) return true;
  return false;
}

// A group's state in the default configuration.
bool GroupOn(QPDFObjectHandle group) {
  QPDF* q = group.getOwningQPDF();
  if (!q) return true;
  QPDFObjectHandle config = q->getRoot().getKey("/OCProperties").getKey("/D");
  if (!config.isDictionary()) return true;
  bool on = !(config.getKey("/BaseState").isName() && config.getKey("/BaseState").getName() == "/OFF");
  if (Listed(config.getKey("/ON"), group)) on = true;
  // Applied after /ON, so a group named in both lists ends up off.
  if (Listed(config.getKey("/OFF"), group)) on = false;
  return on;
}

bool Expression(QPDFObjectHandle ve, int depth) {
  // Bounds the recursion for an expression that contains itself.
  if (depth > kMaxDepth) return true;
  if (ve.isDictionary()) return GroupOn(ve);
  if (!ve.isArray() || ve.getArrayNItems() < 2 || !ve.getArrayItem(0).isName()) return true;
  std::string op = ve.getArrayItem(0).getName();
  if (op == "/Not") return !Expression(ve.getArrayItem(1), depth + 1);
  bool all = op == "/And";
  for (int i = 1; i < ve.getArrayNItems(); ++i) {
    bool v = Expression(ve.getArrayItem(i), depth + 1);
    if (all && !v) return false;
    if (!all && v) return true;
  }
  // No operand settled it: true for /And, false for other operators, which are treated as an "or".
  return all;
}
}  // namespace

bool HostOptionalContentVisible(QPDFObjectHandle oc) {
  try {
    if (!oc.isDictionary()) return true;
    std::string type = oc.getKey("/Type").isName() ? oc.getKey("/Type").getName() : "";
    if (type == "/OCG") return GroupOn(oc);
    if (type != "/OCMD") return true;
    if (oc.getKey("/VE").isArray()) return Expression(oc.getKey("/VE"), 0);
    QPDFObjectHandle groups = oc.getKey("/OCGs");
    std::vector<QPDFObjectHandle> list;
    if (groups.isDictionary()) list.push_back(groups);
    else if (groups.isArray())
      for (QPDFObjectHandle g : groups.aitems())
        if (g.isDictionary()) list.push_back(g);
    if (list.empty()) return true;
    std::string policy = oc.getKey("/P").isName() ? oc.getKey("/P").getName() : "/AnyOn";
    size_t on = 0;
    for (QPDFObjectHandle g : list) on += GroupOn(g) ? 1 : 0;
    // With three groups of which two are on, /AllOn and /AllOff fail while /AnyOff and the default
    // pass.
    if (policy == "/AllOn") return on == list.size();
    if (policy == "/AnyOff") return on < list.size();
    if (policy == "/AllOff") return on == 0;
    return on > 0;
  } catch (const std::exception&) {
    return true;
  }
}
