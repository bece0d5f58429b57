// The shared main form with its graphics menu, as a front-end builds it, for the plot windows'
// tests and pictures.
#pragma once

#include "front_end_window.h"
#include "test_profile.h"

namespace kv::frontend {

class PlotFrontEnd final : public FrontEndWindow {
 public:
  PlotFrontEnd(const std::string& dir, WidgetDialogs& dialogs, ProgramRunner& runner)
      : FrontEndWindow(testProfile(), dir, dialogs, runner) {
    createGraphicsMenu(graphicsSettingsRows(), {});
    FormCreate();
  }
};

}  // namespace kv::frontend
