// A started toolkit with a view tree built from layout text, shown and
// enabled as a window is, whose messages a recorder hears.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIBroadcaster.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/Window.h"

// The messages heard: the number and the integer the data points to (0
// without data), and whether there was data.
class MessageRecorder : public UIListenerList {
 public:
  struct Heard {
    int32_t message;
    int32_t value;
    bool hasData;
    bool operator==(const Heard&) const = default;
  };
  void ListenToMessage(int32_t message, void* data) override {
    heard.push_back({message, data ? *static_cast<int32_t*>(data) : 0, data != nullptr});
  }
  std::vector<Heard> heard;
};

class ToolkitTree : public StartedToolkit {
 protected:
  // Builds the layout text's definition of the id as a window.
  void Build(const std::string& text, int32_t id = 900) {
    Parse(text);
    std::string error;
    root.reset(CreateViewTreeFromDefinition(id, nullptr, &recorder, error));
    ASSERT_TRUE(root) << error;
    // A top-level window switches its own states on, as its controller
    // does; a view without a window is brought into effect.
    if (auto* window = dynamic_cast<Window*>(root.get())) {
      window->Enable();
      window->Activate();
      window->Show();
      return;
    }
    root->ShowInEffect();
    root->EnableInEffect();
    root->ActivateInEffect();
  }
  template <class T>
  T& Get(int32_t id) {
    auto* found = dynamic_cast<T*>(root->FindById(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return *found;
  }
  void TearDown() override {
    root.reset();
    StartedToolkit::TearDown();
  }
  MessageRecorder recorder;
  std::unique_ptr<UIViewObject> root;
};
