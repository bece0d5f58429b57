// The real question interface: Qt's file, message, input, colour, font and printer dialogs.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "widget_dialogs.h"

class QFileDialog;
class QPrintDialog;

namespace kv::frontend {

class QtDialogs final : public WidgetDialogs {
 public:
  // parent: the window the dialogs are centred on (may be set later).
  void setParent(QWidget* parent) { parent_ = parent; }
  // Title, mode, filters (the first selected) and preset name of a file question; a save dialog
  // whose preset name names no folder starts in saveFolder when it is given, an open dialog in
  // openFolder when that is given.
  static void configureFileDialog(QFileDialog& dialog, const FileQuestion& question, bool save,
                                  const std::string& saveFolder = {}, const std::string& openFolder = {});

  // The print dialog every print command and "Printer set&up..." show, on printer.
  static std::unique_ptr<QPrintDialog> newPrintDialog(QPrinter& printer, QWidget* parent);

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
  std::optional<std::string> fileName(const FileQuestion& question, bool save);
  // The asking window when a command set one, else the main window.
  QWidget* owner() const { return askingWindow() ? askingWindow() : parent_.data(); }
  QPointer<QWidget> parent_;
};

}  // namespace kv::frontend
