// Sateluk with the example data and labels open, its "Initialization" dialog and its help window,
// saved as pictures: run under xvfb-run.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "initialization_dialog.h"
#include "sateluk_window.h"
#include "window_pictures.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Sateluk"));
  const std::optional<QString> output = pictureOutput(argc, argv, "sateluk_screenshot OUTPUT.png");
  if (!output) return 2;
  ExampleWindowPicture<SatelukWindow> picture;
  if (!picture.save(*output)) return 1;
  SatelukWindow& window = picture.window();
  if (!saveHelpPicture(window, *output)) return 1;

  // The "Initialization" dialog as the launch of k-means or global optimization shows it, beside
  // the main picture.
  InitializationDialog& start = window.initializationDialog();
  start.showOrdinalGroup(false);
  QString startPicture = *output;
  startPicture.replace(QStringLiteral(".png"), QStringLiteral("_initialization.png"));
  if (!start.grab().toImage().save(startPicture)) return 1;
  std::printf("saved %s\n", qPrintable(startPicture));
  return 0;
}
