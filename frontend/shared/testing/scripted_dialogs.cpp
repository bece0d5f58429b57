// A question interface for tests: plays a script of expected questions and answers.
#include "scripted_dialogs.h"

#include <QDialog>
#include <QPrinter>

namespace kv::frontend {

// Stands in for the user by playing a queue of expected questions. The expect methods append steps
// through push and fill in the answer on the reference it returns; the overridden questions
// consume steps from the front through take. A question off the script is noted as a surprise and
// gets a refusing answer, so the front-end under test carries on. report, read at the end, joins
// the surprises and the steps never reached. Along the way the questions also record what they
// were asked with.
ScriptedDialogs::Step& ScriptedDialogs::push(Kind kind, const QString& key) {
  Step step;
  step.kind = kind;
  step.key = key;
  steps_.push_back(std::move(step));
  return steps_.back();
}

// An empty answer plays the user cancelling the dialog.
ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& title, const QString& answer) {
  push(Kind::OpenFile, title).textAnswer = answer;
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& title, const QString& answer) {
  push(Kind::SaveFile, title).textAnswer = answer;
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text) {
  push(Kind::Message, text);
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectQuestion(const QString& text, Answer answer) {
  push(Kind::Question, text).answer = answer;
  return *this;
}
// No value cancels the prompt, whereas an empty string is an answer of its own.
ScriptedDialogs& ScriptedDialogs::expectPrompt(const QString& caption, std::optional<QString> answer) {
  push(Kind::Prompt, caption).textAnswer = std::move(answer);
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectColour(std::optional<std::int32_t> answer) {
  push(Kind::Colour, {}).colour = answer;
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectFont(std::optional<FontSetting> answer) {
  push(Kind::Font, {}).font = std::move(answer);
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectModal(const QString& objectName, std::function<int(QDialog&)> play) {
  push(Kind::Modal, objectName).play = std::move(play);
  return *this;
}
ScriptedDialogs& ScriptedDialogs::expectPrinterSetup(bool accept) {
  push(Kind::Printer, {}).accept = accept;
  return *this;
}
// Shares its kind with expectPrinterSetup, so either answers the same question; an empty path
// plays a refusal.
ScriptedDialogs& ScriptedDialogs::expectPrint(const QString& pdfPath) {
  Step& step = push(Kind::Printer, {});
  step.accept = !pdfPath.isEmpty();
  step.textAnswer = pdfPath;
  return *this;
}

QString ScriptedDialogs::describe(Kind kind, const QString& key) {
  // Indexed by the value of Kind, so the names must keep the order of its enumerators, and a new
  // kind needs a name here.
  static const char* const names[] = {"open-file dialog", "save-file dialog", "message", "question", "prompt",
                                      "colour dialog",    "font dialog",      "modal window", "printer set-up"};
  return QStringLiteral("%1 \"%2\"").arg(QLatin1String(names[static_cast<int>(kind)]), key);
}

QString ScriptedDialogs::report() const {
  // Surprises come first, in the order they arose, then the steps left over. The result is empty
  // when the script was played exactly.
  QStringList lines = surprises_;
  for (const Step& s : steps_) lines << QStringLiteral("expected but never asked: ") + describe(s.kind, s.key);
  return lines.join(QLatin1Char('\n'));
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::take(Kind kind, const QString& key) {
  // Noted before any matching, so unexpected questions are included.
  askedFrom_ << askingWindow();
  if (steps_.empty()) {
    surprises_ << QStringLiteral("unexpected ") + describe(kind, key) + QStringLiteral(" after the script ended");
    return std::nullopt;
  }
  const Step& next = steps_.front();
  // Colour, font and printer questions carry no text to compare; their kind alone decides.
  const bool keyed = kind != Kind::Colour && kind != Kind::Font && kind != Kind::Printer;
  // The unmatched step stays at the front. If the script expects message "A" and "B" comes first,
  // "B" is a surprise and a later "A" still matches.
  if (next.kind != kind || (keyed && next.key != key)) {
    surprises_ << QStringLiteral("unexpected ") + describe(kind, key) + QStringLiteral("; the script expected ") +
                      describe(next.kind, next.key);
    return std::nullopt;
  }
  // Copied before the pop, since next refers to the element about to be removed.
  Step step = next;
  steps_.pop_front();
  return step;
}

std::optional<std::string> ScriptedDialogs::openFileName(const FileQuestion& question) {
  lastFilter_ = question.filter;
  // Read before fileOpened runs below, so the list holds the folder as it stood when the question
  // was asked.
  openFolders_ << QString::fromStdString(openFolder());
  const auto step = take(Kind::OpenFile, QString::fromStdString(question.title));
  if (!step || !step->textAnswer || step->textAnswer->isEmpty()) return std::nullopt;
  fileOpened(step->textAnswer->toStdString());
  return step->textAnswer->toStdString();
}

std::optional<std::string> ScriptedDialogs::saveFileName(const FileQuestion& question) {
  lastFilter_ = question.filter;
  saveQuestions_.push_back(question);
  saveFolders_ << QString::fromStdString(saveFolder());
  const auto step = take(Kind::SaveFile, QString::fromStdString(question.title));
  if (!step || !step->textAnswer || step->textAnswer->isEmpty()) return std::nullopt;
  return step->textAnswer->toStdString();
}

void ScriptedDialogs::showMessage(const std::string& text) { take(Kind::Message, QString::fromStdString(text)); }

Answer ScriptedDialogs::askQuestion(const std::string& text, bool withCancel) {
  const auto step = take(Kind::Question, QString::fromStdString(text));
  // Off the script the answer is the most cautious one offered, never Yes.
  if (!step) return withCancel ? Answer::Cancel : Answer::No;
  return step->answer;
}

std::optional<std::string> ScriptedDialogs::promptValue(const std::string& caption, const std::string& label,
                                                        const std::string& initial) {
  prompts_.append({QString::fromStdString(caption), QString::fromStdString(label), QString::fromStdString(initial)});
  const auto step = take(Kind::Prompt, QString::fromStdString(caption));
  // Unlike the file questions, an empty text is passed on as the value entered.
  if (!step || !step->textAnswer) return std::nullopt;
  return step->textAnswer->toStdString();
}

std::optional<std::int32_t> ScriptedDialogs::chooseColour(std::int32_t initial) {
  colourInitials_.append(initial);
  const auto step = take(Kind::Colour, {});
  return step ? step->colour : std::nullopt;
}

std::optional<FontSetting> ScriptedDialogs::chooseFont(const FontSetting&) {
  const auto step = take(Kind::Font, {});
  return step ? step->font : std::nullopt;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
  const auto step = take(Kind::Modal, dialog.objectName());
  if (!step) return QDialog::Rejected;
  // The dialog is not executed here: play works on it directly and its return value becomes the
  // dialog's result. A step without play simply accepts.
  return step->play ? step->play(dialog) : QDialog::Accepted;
}

bool ScriptedDialogs::setupPrinter(QPrinter& printer) {
  // Taken before the scripted path replaces it, so this is the file name the front-end proposed.
  printProposals_ << printer.outputFileName();
  const auto step = take(Kind::Printer, {});
  if (!step || !step->accept) return false;
  // A step from expectPrinterSetup has no path and leaves the printer as it was. Setting the
  // format explicitly gives a PDF even when the path does not end in ".pdf".
  if (step->textAnswer && !step->textAnswer->isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*step->textAnswer);
  }
  return true;
}

}  // namespace kv::frontend
