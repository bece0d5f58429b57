// Pondrevi with the example data and labels open, and its help window, saved as pictures: run
// under xvfb-run.
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTest>

#include "pondrevi_window.h"
#include "tirvec_dialog.h"
#include "tree_symbol_dialog.h"
#include "window_pictures.h"

using namespace kv::frontend;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KAL-VOR Pondrevi"));
  const std::optional<QString> output = pictureOutput(argc, argv, "pondrevi_screenshot OUTPUT.png");
  if (!output) return 2;
  ExampleWindowPicture<PondreviWindow> picture;
  if (!picture.save(*output)) return 1;
  PondreviWindow& window = picture.window();
  if (!saveHelpPicture(window, *output)) return 1;

  // Beside it: the main form with a division method chosen, and the two dialogs of Pondrevi's own.
  QString stem = *output;
  stem.chop(4);
  window.MethodItemClick(21);
  QTest::qWait(100);
  if (!window.grab().save(stem + QStringLiteral("_division.png"))) return 1;
  window.treeSymbolDialog().load(window.hierarchical().symbolSizeText);
  for (QDialog* d : std::initializer_list<QDialog*>{&window.tirvecDialog(), &window.treeSymbolDialog()}) {
    // A widget draws itself into the picture without being shown.
    d->adjustSize();
    if (!d->grab().save(stem + QStringLiteral("_") + d->objectName() + QStringLiteral(".png"))) return 1;
  }
  return 0;
}
