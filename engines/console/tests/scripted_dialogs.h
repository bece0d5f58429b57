// A stand-in for the console window's dialogs that plays a script of expected dialogs.
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <deque>

#include "console_dialogs.h"

namespace kv {

// Each dialog the window opens must be the next one in the script: it then gets the scripted
// answer. Any other dialog is a surprise: it is recorded, answered as if cancelled, and the test
// fails when it checks `finished()`.
class ScriptedDialogs final : public ConsoleDialogs {
 public:
  enum class Kind { Question, SaveName, Printer, About, Error };

  void expectQuestion(const QString& question, Answer answer) {
    steps_.push_back({Kind::Question, question, answer, {}});
  }
  // An empty path plays the user cancelling the file dialog.
  void expectSaveName(const QString& path) { steps_.push_back({Kind::SaveName, {}, {}, path}); }
  // The printer is pointed at a PDF file; an empty path plays the user cancelling.
  void expectPrinter(const QString& pdfPath) { steps_.push_back({Kind::Printer, {}, {}, pdfPath}); }
  void expectAbout() { steps_.push_back({Kind::About, {}, {}, {}}); }
  // The message must contain `part`.
  void expectError(const QString& part) { steps_.push_back({Kind::Error, part, {}, {}}); }

  // True when every scripted dialog came, in order, and nothing else did.
  bool finished() const { return steps_.empty() && surprises_.isEmpty(); }
  QString report() const {
    QStringList lines = surprises_;
    if (!steps_.empty()) lines << QStringLiteral("%1 scripted dialog(s) never came").arg(steps_.size());
    return lines.join(QStringLiteral("; "));
  }
  QStringList captions() const { return captions_; }
  QStringList suggestedPaths() const { return suggested_; }
  QString aboutText() const { return aboutText_; }
  // The output file every print dialog proposed as it opened, in order, and whether its printer
  // wrote a PDF file then.
  QStringList printProposals() const { return printProposals_; }
  QList<bool> printsToFile() const { return printsToFile_; }

  Answer ask(QWidget*, const QString& caption, const QString& question) override {
    captions_ << caption;
    if (!next(Kind::Question, question, [&](const Step& s) { return s.text == question; }))
      return Answer::Cancel;
    return played_.answer;
  }
  QString saveFileName(QWidget*, const QString& caption, const QString& suggestedPath) override {
    captions_ << caption;
    suggested_ << suggestedPath;
    if (!next(Kind::SaveName, suggestedPath, [](const Step&) { return true; })) return {};
    return played_.path;
  }
  bool setUpPrinter(QWidget*, QPrinter& printer) override {
    printProposals_ << printer.outputFileName();
    printsToFile_ << (printer.outputFormat() == QPrinter::PdfFormat);
    if (!next(Kind::Printer, printer.docName(), [](const Step&) { return true; })) return false;
    if (played_.path.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(played_.path);
    return true;
  }
  void showAbout(QWidget*, const QString& caption, const QString& text) override {
    captions_ << caption;
    aboutText_ = text;
    next(Kind::About, text, [](const Step&) { return true; });
  }
  void showError(QWidget*, const QString& caption, const QString& text) override {
    captions_ << caption;
    next(Kind::Error, text, [&](const Step& s) { return text.contains(s.text); });
  }

 private:
  struct Step {
    Kind kind;
    QString text;
    Answer answer;
    QString path;
  };

  template <typename Matches>
  bool next(Kind kind, const QString& text, Matches matches) {
    static const char* const names[] = {"question", "file dialog", "print dialog", "about box",
                                        "error message"};
    if (steps_.empty() || steps_.front().kind != kind || !matches(steps_.front())) {
      surprises_ << QStringLiteral("unexpected %1: \"%2\"")
                        .arg(QLatin1String(names[static_cast<int>(kind)]), text);
      return false;
    }
    played_ = steps_.front();
    steps_.pop_front();
    return true;
  }

  std::deque<Step> steps_;
  Step played_{};
  QStringList surprises_;
  QStringList captions_;
  QStringList suggested_;
  QStringList printProposals_;
  QList<bool> printsToFile_;
  QString aboutText_;
};

}  // namespace kv
