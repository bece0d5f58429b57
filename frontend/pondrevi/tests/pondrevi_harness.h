// What Pondrevi's window tests share: a program folder, scripted questions, a recording launcher,
// the main window, and helpers that open files and play the main form's dialogs.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "dialog_watchdog.h"
#include "general_options_dialog.h"
#include "pondrevi_window.h"
#include "radio_group_box.h"
#include "recording_runner.h"
#include "save_files_dialog.h"
#include "scripted_dialogs.h"
#include "status_panels.h"
#include "tirvec_dialog.h"

namespace kv::frontend {

struct PondreviHarness {
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<ScriptedDialogs> dialogs;
  std::unique_ptr<RecordingRunner> runner;
  std::unique_ptr<DialogWatchdog> watchdog;
  std::unique_ptr<PondreviWindow> window;

  // A fresh folder; the window starts there once start() is called (after settings are written).
  void prepare() {
    dir = std::make_unique<QTemporaryDir>();
    dialogs = std::make_unique<ScriptedDialogs>();
    runner = std::make_unique<RecordingRunner>();
    watchdog = std::make_unique<DialogWatchdog>();
  }
  void start() { window = std::make_unique<PondreviWindow>(dir->path().toStdString(), *dialogs, *runner); }
  // Call from cleanup(): every scripted question asked, no real dialog shown.
  QString finish() {
    window.reset();
    if (!dialogs->finished()) return dialogs->report();
    if (!watchdog->closed().isEmpty()) return watchdog->closed().join(", ");
    return {};
  }

  QString path(const QString& name) const { return dir->filePath(name); }
  void write(const QString& name, const QByteArray& text) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  QMap<QString, QByteArray> snapshot() const {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden)) files.insert(name, read(name));
    return files;
  }

  MainFormState& state() const { return window->state(); }
  HierarchicalState& hier() const { return window->hierarchical(); }
  // A command of the main form, or the item of a submenu (which belongs to its menu).
  QAction* action(const char* name) const {
    if (auto* a = window->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) return a;
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
    return menu ? menu->menuAction() : nullptr;
  }
  // Triggers the command, which must exist and be enabled.
  bool trigger(const char* name) const {
    QAction* a = action(name);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
  }
  QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
  RadioGroupBox* ties() const { return window->findChild<RadioGroupBox*>(QStringLiteral("Resolutionofties1")); }
  RadioGroupBox* classification() const {
    // The side panel's group; the option dialogs hold groups of the same name.
    return window->findChild<QWidget*>(QStringLiteral("SidePanel"))->findChild<RadioGroupBox*>(QStringLiteral("RadioGroup1"));
  }
  QLineEdit* minClusterSize() const { return window->findChild<QLineEdit*>(QStringLiteral("MinClusterEdit1")); }
  QString status(int panel) const { return window->findChild<StatusPanels*>()->panel(panel)->text(); }
  QStringList resultButtonsOn() const {
    QStringList on;
    for (const char* name : {"GraphButton1", "SummaryButton1"}) {
      if (button(name)->isEnabled()) on << name;
    }
    return on;
  }
  QStringList calls() const {
    QStringList c;
    for (const auto& call : runner->calls) c << QString::fromStdString(call.what + " " + call.name + " " + call.directory);
    return c;
  }
  QString programDirectory() const { return QString::fromStdString(state().programDirectory); }

  // Raw data of rows x columns presence-absence values under the counts line.
  static QByteArray binaryData(int rows, int columns) {
    QByteArray text = "Presence and absence\r\n" + QByteArray::number(rows) + " " + QByteArray::number(columns) + "\r\n";
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) text += ((i * 7 + j * 3) % 5 < 2) ? "1 " : "0 ";
      text += "\r\n";
    }
    return text;
  }
  static QByteArray labelText(int count) {
    QByteArray text = QByteArray::number(count) + "\r\n";
    for (int k = 1; k <= count; ++k) text += "Label " + QByteArray::number(k) + "\r\n";
    return text;
  }
  static QByteArray lines(const QStringList& records) {
    QByteArray text;
    for (const QString& r : records) text += r.toUtf8() + "\r\n";
    return text;
  }

  bool openData(int rows = 5, int columns = 12, const QString& name = QStringLiteral("data.dat")) {
    write(name, binaryData(rows, columns));
    dialogs->expectOpenFile(QStringLiteral("Open file for raw data"), path(name));
    return trigger("Open1");
  }
  bool openMatrix() {
    write(QStringLiteral("six.dis"),
          "six sites\r\n6\r\n0\r\n4.0 0\r\n9.4 6.3 0\r\n13.6 11.8 7.1 0\r\n16.1 15.7 12.6 6.5 0\r\n"
          "17.6 18.0 16.5 11.6 6.1 0\r\n");
    dialogs->expectOpenFile(QStringLiteral("Open file for input semimatrix"), path(QStringLiteral("six.dis")));
    return trigger("OpenMatrix1");
  }
  bool attachColumnLabels(int count) {
    write(QStringLiteral("columns.lab"), labelText(count));
    dialogs->expectOpenFile(QStringLiteral("Label file for columns"), path(QStringLiteral("columns.lab")));
    return trigger("OpenLabelfile1");
  }
  bool attachRowLabels(int count) {
    write(QStringLiteral("rows.lab"), labelText(count));
    dialogs->expectOpenFile(QStringLiteral("Open labelfile for rows"), path(QStringLiteral("rows.lab")));
    return trigger("OpenLabelfileforrows1");
  }
  // Ticks of "Save files", set through "&Save output files..", in box order: tree, sequence,
  // dissimilarity matrix, ranks, within-tree distances.
  bool saveBoxes(bool tree, bool sequence, bool matrix, bool ranks, bool withinTree) {
    dialogs->expectModal(QStringLiteral("TSaveFilesDialog1"), [=](QDialog& d) {
      const std::pair<const char*, bool> ticks[] = {
          {"TreeBox1", tree}, {"SequBox1", sequence}, {"DissBox1", matrix}, {"RankBox1", ranks}, {"WithintreeD", withinTree}};
      for (const auto& [name, ticked] : ticks) d.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(ticked);
      return int(QDialog::Accepted);
    });
    return trigger("SaveFiles1");
  }
  // "&Neighbor joining...", its dialog played with the tree shape item and the outgroup text.
  bool chooseNeighbourJoining(int shapeItem, const QString& outgroup = QStringLiteral("1")) {
    dialogs->expectModal(QStringLiteral("TTirvec"), [=](QDialog& d) {
      auto& t = static_cast<TirvecDialog&>(d);
      t.treeShape().button(shapeItem)->click();
      t.outgroup().setText(outgroup);
      return int(QDialog::Accepted);
    });
    return trigger("Neighborjoining1");
  }
  void deleteTemporaryFiles(bool ticked) const {
    window->generalOptions().findChild<QCheckBox*>(QStringLiteral("Delfiles"))->setChecked(ticked);
  }
  void analyze() const { button("GoButton1")->click(); }
};

}  // namespace kv::frontend
