// The shared main form with its graphics menu, as a front-end builds it, for the plot windows'
// tests and pictures.
#pragma once

#include "front_end_window.h"

namespace kv::frontend {

class PlotFrontEnd final : public FrontEndWindow {
 public:
  PlotFrontEnd(const std::string& dir, WidgetDialogs& dialogs, ProgramRunner& runner)
      : FrontEndWindow(profile(), dir, dialogs, runner) {
    createGraphicsMenu(graphicsSettingsRows(), {});
    FormCreate();
  }

 private:
  static FrontEndProfile profile() {
    FrontEndProfile p;
    p.applicationTitle = "KAL-VOR Test";
    p.mainCaption = "Test";
    p.settingsFileName = "Test.Ini";
    return p;
  }
};

}  // namespace kv::frontend
