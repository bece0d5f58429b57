// The text editor window: one plain-text file at a time, beside the main window.
#include "text_editor_window.h"

#include <QFileInfo>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "fixed_pitch_font.h"
#include "print_job.h"
#include "widget_dialogs.h"

namespace kv::frontend {

TextEditorWindow::TextEditorWindow(WidgetDialogs& dialogs, std::function<QPrinter&()> printer,
                                   std::function<QString()> documentTitle, QWidget* parent)
    : QWidget(parent, Qt::Window),
      dialogs_(dialogs),
      printer_(std::move(printer)),
      documentTitle_(std::move(documentTitle)) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(tr("Text Editor"));
  setMinimumSize(580, 350);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName(QStringLiteral("RichEdit1"));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setFont(fixedPitchFont(QStringLiteral("Courier New"), 11));
  layout->addWidget(label_);
  layout->addWidget(edit_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    void (TextEditorWindow::*slot)();
  } kButtons[] = {
      {"Button3", "&Print", "Print contents of this window", &TextEditorWindow::Button3Click},
      {"Button2", "&Exit without save", "Close this window", &TextEditorWindow::Button2Click},
      {"Button1", "&Save and Exit", "Saves contents and closes window", &TextEditorWindow::Button1Click},
  };
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(tr(b.caption), this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(tr(b.hint));
    connect(button, &QPushButton::clicked, this, b.slot);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  resize(640, 420);
}

bool TextEditorWindow::openFile(const std::string& path) {
  EditorText file;
  try {
    file = openEditorFile(path);
  } catch (const EditorFileError& e) {
    dialogs_.showMessage(e.what());
    return false;
  }
  // Another file replaces the text without asking, as the earlier text was either saved or
  // dropped by the user's last choice.
  fileName_ = path;
  encoding_ = file.encoding;
  label_->setText(QString::fromStdString(path));
  edit_->setPlainText(QString::fromStdString(file.text));
  // The full path names both the starting folder and the name of the "Edited file" dialog.
  saveQuestion_ = {"Edited file", kEditorFilter, path};
  show();
  raise();
  activateWindow();
  return true;
}

std::string TextEditorWindow::plainText() const {
  // The raw text keeps non-breaking spaces, which toPlainText would turn into blanks; blocks are
  // separated by U+2029 and soft line breaks are U+2028.
  QString text = edit_->document()->toRawText();
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  }
  return text.toStdString();
}

void TextEditorWindow::Button1Click() {
  const std::optional<std::string> name = dialogs_.saveFileName(saveQuestion_);
  if (!name) return;
  try {
    saveEditorFile(*name, plainText(), encoding_);
  } catch (const EditorFileError& e) {
    dialogs_.showMessage(e.what());
    return;
  }
  close();
}

void TextEditorWindow::Button2Click() { close(); }

void TextEditorWindow::Button3Click() {
  QPrinter& printer = printer_();
  printer.setDocName(documentTitle_());
  const QString file = QString::fromStdString(fileName_);
  printThroughDialog(
      printer, dialogs_, file.isEmpty() ? windowTitle() : QFileInfo(file).completeBaseName(), [this](QPrinter& p) {
        return printTextLines(edit_->toPlainText(), edit_->font(), p);
      }, kTextNotPrinted);
}

}  // namespace kv::frontend
