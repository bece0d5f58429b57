// The real question interface: Qt's file, message, input, colour, font and printer dialogs.
#include "qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "qt_conversions.h"

namespace kv::frontend {

// Puts each question to the user in a modal Qt dialog and turns the answer back into plain values,
// with the conversions for colours, fonts and filters done by the helpers in qt_conversions.
// Questions that return an optional give no value when the user cancels, so callers can tell that
// from an empty answer. Opening and saving share one path: fileName() sets up the dialog through
// configureFileDialog(), runs it and returns the first selected file.
void QtDialogs::configureFileDialog(QFileDialog& dialog, const FileQuestion& question, bool save,
                                    const std::string& saveFolder, const std::string& openFolder) {
  dialog.setWindowTitle(QString::fromStdString(question.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The descriptions already name their patterns ("Text file (*.txt)"): the dialog shows them as
  // written instead of adding the pattern list a second time.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = nameFiltersFromPipes(question.filter);
  dialog.setNameFilters(filters);
  // The first filter of the question is the one selected when the dialog opens.
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  const QString name = QString::fromStdString(question.defaultName);
  // A default name containing a slash brings its own folder, so the remembered save folder applies
  // only to a bare name.
  if (save && !saveFolder.empty() && !name.contains(QLatin1Char('/'))) {
    dialog.setDirectory(QString::fromStdString(saveFolder));
  }
  if (!save && !openFolder.empty() && !name.contains(QLatin1Char('/'))) {
    dialog.setDirectory(QString::fromStdString(openFolder));
  }
  // Comes after setDirectory() because a bare name is taken relative to the dialog's current
  // folder.
  if (!name.isEmpty()) dialog.selectFile(name);
}

std::optional<std::string> QtDialogs::fileName(const FileQuestion& question, bool save) {
  QFileDialog dialog(owner());
  configureFileDialog(dialog, question, save, saveFolder(), openFolder());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::string path = dialog.selectedFiles().front().toStdString();
  // Reported only for files to open, and only after the user accepted one; a save leaves this call
  // out.
  if (!save) fileOpened(path);
  return path;
}

std::optional<std::string> QtDialogs::openFileName(const FileQuestion& question) { return fileName(question, false); }
std::optional<std::string> QtDialogs::saveFileName(const FileQuestion& question) { return fileName(question, true); }

void QtDialogs::showMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), QString::fromStdString(text),
                  QMessageBox::Ok, owner());
  box.exec();
}

Answer QtDialogs::askQuestion(const std::string& text, bool withCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) buttons |= QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text), buttons,
                  owner());
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Closing the box in some other way counts as Cancel where that was offered and as No
    // otherwise, so a caller that did not offer Cancel never receives it.
    default: return withCancel ? Answer::Cancel : Answer::No;
  }
}

std::optional<std::string> QtDialogs::promptValue(const std::string& caption, const std::string& label,
                                                  const std::string& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(owner(), QString::fromStdString(caption), QString::fromStdString(label),
                                             QLineEdit::Normal, QString::fromStdString(initial), &ok);
  // The flag, not the text, tells a cancel apart: an empty text confirmed with OK is returned as
  // an empty string.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::int32_t> QtDialogs::chooseColour(std::int32_t initial) {
  const QColor chosen = QColorDialog::getColor(colourFromRef(initial), owner());
  // The colour dialog returns an invalid colour when it is cancelled.
  if (!chosen.isValid()) return std::nullopt;
  return refFromColour(chosen);
}

std::optional<FontSetting> QtDialogs::chooseFont(const FontSetting& initial) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, fontFromSetting(initial), owner());
  if (!ok) return std::nullopt;
  // The initial setting serves as the base, so the fields a QFont does not supply come back
  // unchanged.
  return settingFromFont(font, initial);
}

int QtDialogs::runModal(QDialog& dialog) { return dialog.exec(); }

// The dialog works on the caller's printer through a pointer, so the printer must outlive it. The
// choice of a page range is switched off.
std::unique_ptr<QPrintDialog> QtDialogs::newPrintDialog(QPrinter& printer, QWidget* parent) {
  auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
  dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog;
}

// The temporary dialog lives until the comparison is done, so it is destroyed only after exec()
// returns. The accepted choices are then in printer itself, and the result says only whether to go
// on.
bool QtDialogs::setupPrinter(QPrinter& printer) { return newPrintDialog(printer, owner())->exec() == QDialog::Accepted; }

}  // namespace kv::frontend
