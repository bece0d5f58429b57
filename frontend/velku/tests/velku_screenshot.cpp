// Velku with the example data and labels open, and its help window, saved as pictures: run under
// xvfb-run.
#include <QApplication>
#include <QTest>

#include "velku_window.h"
#include "window_pictures.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Velku"));
  const std::optional<QString> output = pictureOutput(argc, argv, "velku_screenshot OUTPUT.png");
  if (!output) return 2;
  ExampleWindowPicture<VelkuWindow> picture;
  return picture.save(*output) && saveHelpPicture(picture.window(), *output) ? 0 : 1;
}
