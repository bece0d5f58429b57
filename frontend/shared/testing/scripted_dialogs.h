// A question interface for tests: plays a script of expected questions and answers.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "widget_dialogs.h"

namespace kv::frontend {

// Each expect call appends one step. Every question the program asks must be the next step of
// the script, of the same kind and with the same title or text; anything else is a surprise,
// recorded and answered with Cancel (or No) so the command ends. A test ends with
// QVERIFY2(dialogs.finished(), qPrintable(dialogs.report())).
class ScriptedDialogs final : public WidgetDialogs {
 public:
  // An empty answer is Cancel.
  ScriptedDialogs& expectOpenFile(const QString& title, const QString& answer);
  ScriptedDialogs& expectSaveFile(const QString& title, const QString& answer);
  ScriptedDialogs& expectMessage(const QString& text);
  ScriptedDialogs& expectQuestion(const QString& text, Answer answer);
  ScriptedDialogs& expectPrompt(const QString& caption, std::optional<QString> answer);
  ScriptedDialogs& expectColour(std::optional<std::int32_t> answer);
  ScriptedDialogs& expectFont(std::optional<FontSetting> answer);
  // A modal window of the program, found by object name; play works on it and gives its result.
  ScriptedDialogs& expectModal(const QString& objectName, std::function<int(QDialog&)> play);
  ScriptedDialogs& expectPrinterSetup(bool accept);
  // The print dialog accepted with a PDF file at pdfPath as the printer; an empty path cancels.
  ScriptedDialogs& expectPrint(const QString& pdfPath);

  // A prompt as the program showed it.
  struct PromptSeen {
    QString caption;
    QString label;
    QString initial;
  };

  bool finished() const { return steps_.empty() && surprises_.isEmpty(); }
  // Every prompt the program showed, in order, to check its label and the text it offered.
  const QList<PromptSeen>& prompts() const { return prompts_; }
  // The initial value of every colour dialog the program showed, in order.
  const QList<std::int32_t>& colourInitials() const { return colourInitials_; }
  QString report() const;
  // The filter of the last file question, to check what the program offered.
  const std::string& lastFilter() const { return lastFilter_; }
  // Every save question the program asked (title, filter, proposed name), in order.
  const std::vector<FileQuestion>& saveQuestions() const { return saveQuestions_; }
  // The folder every save dialog would have started in (saveFolder()), in order.
  const QStringList& saveFolders() const { return saveFolders_; }
  // The folder every open dialog would have started in (openFolder()), in order.
  const QStringList& openFolders() const { return openFolders_; }
  // The output file every print dialog proposed as it opened, in order.
  const QStringList& printProposals() const { return printProposals_; }
  // The asking window (askingWindow()) of every question, in order; null for the main window.
  const QList<const QWidget*>& askedFrom() const { return askedFrom_; }

  std::optional<std::string> openFileName(const FileQuestion& question) override;
  std::optional<std::string> saveFileName(const FileQuestion& question) override;
  void showMessage(const std::string& text) override;
  Answer askQuestion(const std::string& text, bool withCancel) override;
  std::optional<std::string> promptValue(const std::string& caption, const std::string& label,
                                         const std::string& initial) override;
  std::optional<std::int32_t> chooseColour(std::int32_t initial) override;
  std::optional<FontSetting> chooseFont(const FontSetting& initial) override;
  int runModal(QDialog& dialog) override;
  bool setupPrinter(QPrinter& printer) override;

 private:
  enum class Kind { OpenFile, SaveFile, Message, Question, Prompt, Colour, Font, Modal, Printer };
  struct Step {
    Kind kind = Kind::Message;
    QString key;  // title, text, caption or object name
    std::optional<QString> textAnswer;
    Answer answer = Answer::Cancel;
    std::optional<std::int32_t> colour;
    std::optional<FontSetting> font;
    std::function<int(QDialog&)> play;
    bool accept = false;
  };
  Step& push(Kind kind, const QString& key);
  // The next step when it matches; otherwise records the surprise.
  std::optional<Step> take(Kind kind, const QString& key);
  static QString describe(Kind kind, const QString& key);

  std::deque<Step> steps_;
  QStringList surprises_;
  std::string lastFilter_;
  std::vector<FileQuestion> saveQuestions_;
  QStringList saveFolders_;
  QStringList openFolders_;
  QStringList printProposals_;
  QList<const QWidget*> askedFrom_;
  QList<PromptSeen> prompts_;
  QList<std::int32_t> colourInitials_;
};

}  // namespace kv::frontend
