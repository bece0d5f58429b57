// The summary window (TForm4): an engine's text report shown, edited, printed and saved.
#include "summary_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "fixed_pitch_font.h"
#include "program_files.h"
#include "input_files.h"
#include "print_job.h"
#include "save_name.h"
#include "qt_conversions.h"
#include "widget_dialogs.h"

namespace kv::frontend {

// Shows a report file in an editable box and passes the edited text on to a file or the printer.
// showFile reads the bytes and fills the box with LF line ends; the save and print slots take
// their text from the box, not from the file, so the user's edits are included. Saving goes
// through summaryFileBytes, where "a\nb" and "a\nb\n" give the same bytes and an empty text gives
// an empty file.
QByteArray summaryFileBytes(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList split = lines.split(QLatin1Char('\n'));
  if (!split.isEmpty() && split.back().isEmpty()) split.removeLast();  // a final line end is not one more line
  QByteArray bytes;
  for (const QString& line : std::as_const(split)) bytes += line.toUtf8() + "\r\n";
  return bytes;
}

SummaryWindow::SummaryWindow(WidgetDialogs& dialogs, std::function<QPrinter&()> printer, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), printer_(std::move(printer)) {
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(tr("Summary of results"));
  setMinimumSize(350, 300);
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(title_);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("RichEdit1"));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Reports line their columns up with blanks: a fixed-pitch face keeps them aligned.
  text_->setFont(fixedPitchFont(QStringLiteral("Courier New"), 11));
  layout->addWidget(text_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Each row ties an object name, caption and hint to its slot, and the order of the rows is the
  // order of the buttons from left to right.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    void (SummaryWindow::*slot)();
  } kButtons[] = {{"Button3", "&Print", "Prints contents of this window", &SummaryWindow::Button3Click},
                  {"Button2", "&Exit", "Closes this window", &SummaryWindow::Button2Click},
                  {"Button1", "&Save and Exit", "Saves contents and closes window", &SummaryWindow::Button1Click}};
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(tr(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(tr(b.hint));
    connect(button, &QPushButton::clicked, this, b.slot);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
}

QString SummaryWindow::title() const { return title_->text(); }

bool SummaryWindow::showFile(const std::string& title, const std::string& path) {
  title_->setText(fromFileText(title));
  // The window comes up before the file is read, so a message about a failed read appears with the
  // window already shown. The label has changed by then, and the new title stands above the
  // earlier text.
  show();
  raise();
  std::string bytes;
  try {
    bytes = readWholeFile(resolveFileName(path));
  } catch (const InputFileError&) {
    dialogs_.showMessage("Cannot open file \"" + path + "\".");
    return false;
  }
  QString text = fromFileText(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_->setPlainText(text);
  return true;
}

void SummaryWindow::Button1Click() {
  // The guard lives until the slot returns, so it spans the file question and a later error
  // message alike.
  const WidgetDialogs::AskedFrom askedFrom(dialogs_, this);
  // A name typed without an extension is saved as a text file.
  const std::optional<std::string> name = askSaveName(dialogs_, {kSummarySaveTitle, kSummaryFilter, ""}, ".txt");
  if (!name) return;
  QSaveFile file(QString::fromStdString(*name));
  // QSaveFile writes to a temporary file and replaces the target only in commit, so the three
  // steps must run in this order. A failure in any of them leaves an existing file as it was and
  // the window open with its text, ready for another try.
  if (!file.open(QIODevice::WriteOnly) || file.write(summaryFileBytes(text_->toPlainText())) < 0 || !file.commit()) {
    dialogs_.showMessage("Cannot write file \"" + *name + "\": " + file.errorString().toStdString());
    return;
  }
  close();
}

void SummaryWindow::Button2Click() { close(); }

void SummaryWindow::Button3Click() {
  const WidgetDialogs::AskedFrom askedFrom(dialogs_, this);
  QPrinter& printer = printer_();
  // The job is named after the report's title in the label, not after the window's fixed caption.
  printer.setDocName(title_->text());
  printThroughDialog(
      printer, dialogs_, windowTitle(), [this](QPrinter& p) { return printTextLines(text_->toPlainText(), text_->font(), p); },
      kTextNotPrinted);
}

}  // namespace kv::frontend
