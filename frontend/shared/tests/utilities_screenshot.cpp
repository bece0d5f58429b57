// The text editor with an example data file and the "Utilities" dialog, saved as pictures: run
// under xvfb-run.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPrintDialog>
#include <QTest>
#include <cstdio>

#include "dialog_watchdog.h"
#include "front_end_window.h"
#include "qt_dialogs.h"
#include "radio_choice_dialog.h"
#include "recording_runner.h"
#include "scripted_dialogs.h"
#include "text_editor_window.h"
#include "test_profile.h"

using namespace kv::frontend;

namespace {

class PictureFrontEnd final : public FrontEndWindow {
 public:
  PictureFrontEnd(const std::string& dir, WidgetDialogs& dialogs, ProgramRunner& runner)
      : FrontEndWindow(testProfile(), dir, dialogs, runner) {
    createFileMenu();
    createUtilitiesMenu();
    FormCreate();
  }
};

// A blank picture means nothing was drawn. A modal dialog is drawn without being shown, as only
// the program's own question interface may show one.
bool savePicture(QWidget& widget, const QString& file) {
  if (widget.isVisible()) {
    if (!QTest::qWaitForWindowExposed(&widget)) return false;
    QTest::qWait(200);
  } else {
    widget.adjustSize();
  }
  const QImage image = widget.grab().toImage();
  bool varied = false;
  for (int y = 0; y < image.height() && !varied; y += 5) {
    for (int x = 0; x < image.width() && !varied; x += 5) varied = image.pixel(x, y) != image.pixel(0, 0);
  }
  if (!varied || !image.save(file)) return false;
  std::printf("saved %s (%dx%d)\n", qPrintable(file), image.width(), image.height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: utilities_screenshot OUTPUT_DIR EXAMPLES_DIR PROGRAM_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString examples = QString::fromLocal8Bit(argv[2]);
  ScriptedDialogs dialogs;
  RecordingRunner runner;
  dialogs.expectOpenFile(QStringLiteral("File to Edit or New File"), examples + QStringLiteral("/meadow.dat"));
  PictureFrontEnd window(argv[3], dialogs, runner);

  // The print dialog of every print command, here on a machine without a printer: shown, as it
  // fills its list of printers only then, and closed before the watchdog starts.
  {
    const std::unique_ptr<QPrintDialog> print = QtDialogs::newPrintDialog(window.printer(), nullptr);
    print->show();
    if (!savePicture(*print, out + QStringLiteral("/print_dialog.png"))) return 1;
    print->reject();
  }
  DialogWatchdog watchdog;
  window.Editor1Click();
  TextEditorWindow& editor = window.textEditor();
  editor.resize(640, 400);
  if (!savePicture(editor, out + QStringLiteral("/text_editor.png"))) return 1;
  editor.close();

  RadioChoiceDialog& utilities = window.utilitiesDialog();
  utilities.setChoice(6);
  if (!savePicture(utilities, out + QStringLiteral("/utilities_dialog.png"))) return 1;
  if (!dialogs.finished() || !watchdog.closed().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.report()));
    return 1;
  }
  return 0;
}
