// What the screenshot programs share: the example data opened through scripted dialogs, the
// check that the script ran as written, and pictures saved only when something was drawn.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTest>
#include <memory>
#include <optional>

#include "dialog_watchdog.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"

class QWidget;

namespace kv::frontend {

// argv[1], the output; nullopt after "usage: USAGE" on standard error when it is missing.
std::optional<QString> pictureOutput(int argc, char** argv, const char* usage);

// The program folder (KV_BIN_DIR) and the examples folder (KV_SOURCE_DIR/examples/) that the
// screenshot tests are given.
QString pictureProgramDirectory();
QString pictureExamplesDirectory();

// Scripts the three opens of the examples' sites.dat with its column and row labels.
void expectExampleFiles(ScriptedDialogs& dialogs);

// The opens that expectExampleFiles answers, on a front-end main window.
template <class FrontEndWindow>
void openExampleFiles(FrontEndWindow& window) {
  window.Open1Click();
  window.OpenLabelfile1Click();
  window.OpenLabelfileforrows1Click();
}

// Resizes and shows the window; false when it is never exposed.
bool showForPicture(QWidget& window, QSize size);

// True when every scripted dialog was played and no real one had to be closed; otherwise the
// script's report goes to standard error.
bool dialogsPlayed(const ScriptedDialogs& dialogs, const DialogWatchdog& watchdog);

// False for a blank picture, which means nothing was drawn.
bool pictureDrawn(const QImage& image);

// Saves a picture that is not blank and prints "saved PATH (WxH)"; false when it is blank or
// could not be saved.
bool savePicture(const QImage& image, const QString& path);

// The window as the screen shows it once it is exposed and settleMs have passed, saved as
// savePicture does, with its caption in the line printed.
bool saveWindowPicture(QWidget& window, const QString& path, int settleMs = 200);

class FrontEndWindow;

// Help > Help of window: its help window, at the front-end's page, saved beside output as
// OUTPUT_help.png. When the program folder holds no help pages, says so and saves nothing.
bool saveHelpPicture(FrontEndWindow& window, const QString& output);

// A front-end main window in the screenshot tests' program folder, with scripted dialogs, a
// recording runner and a dialog watchdog: save() shows it with the examples open and saves its
// picture; the window stays for the pictures a program takes beside it.
template <class Window>
class ExampleWindowPicture {
 public:
  ExampleWindowPicture() {
    expectExampleFiles(dialogs_);
    window_ = std::make_unique<Window>(pictureProgramDirectory().toStdString(), dialogs_, runner_);
  }
  Window& window() { return *window_; }

  // False when the window is never exposed, the script did not play as written or the picture
  // is blank or cannot be saved.
  bool save(const QString& output) {
    if (!showForPicture(*window_, {1000, 560})) return false;
    openExampleFiles(*window_);
    QTest::qWait(300);
    const QImage image = window_->grab().toImage();
    return dialogsPlayed(dialogs_, watchdog_) && savePicture(image, output);
  }

 private:
  ScriptedDialogs dialogs_;
  RecordingRunner runner_;
  DialogWatchdog watchdog_;
  std::unique_ptr<Window> window_;
};

}  // namespace kv::frontend
