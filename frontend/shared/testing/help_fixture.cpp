// A help folder of a few pages in a program directory, for the tests of the Help command.
#include "help_fixture.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QtTest>

#include "front_end_window.h"
#include "help_window.h"

namespace kv::frontend {

// Gives tests a small set of linked help pages and reads back which one a front-end shows. The
// pages go under a program directory, and shownHelpPage looks for that directory in the window's
// own state, so both must name the same one for the result to match a written page name.
void writeHelpFolder(const QString& programDirectory) {
  const QDir help(QDir(programDirectory).filePath(QStringLiteral("help")));
  // Creates help as well as engines: mkpath makes missing parents, and QFile makes no folders, so
  // without this no page could be opened.
  help.mkpath(QStringLiteral("engines"));
  const struct {
    const char* page;
    const char* text;
  } kPages[] = {{"index.md", "# KAL-VOR\n\nThe manuals: [Velku](velku.md), [Mirbos](mirbos.md).\n"},
                {"velku.md", "# Velku\n\nOrdination with [WENDULOT](engines/WENDULOT.md).\n"},
                {"pondrevi.md", "# Pondrevi\n\nHierarchical classification.\n"},
                {"sateluk.md", "# Sateluk\n\nNonhierarchical clustering.\n"},
                {"mirbos.md", "# Mirbos\n\nData files and workbooks.\n"},
                {"engines/WENDULOT.md", "# WENDULOT\n\nPrincipal coordinates, started by [Velku](../velku.md).\n"}};
  for (const auto& p : kPages) {
    QFile file(help.filePath(QString::fromLatin1(p.page)));
    if (file.open(QIODevice::WriteOnly)) file.write(p.text);
  }
}

QString shownHelpPage(const FrontEndWindow& window) {
  const HelpWindow* help = window.helpWindow();
  // A help window that exists but is hidden counts as none.
  if (!help || !help->isVisible()) return {};
  const QString folder = QDir(QString::fromStdString(window.state().programDirectory)).filePath(QStringLiteral("help"));
  return QDir(folder).relativeFilePath(help->browser().source().toLocalFile());
}

bool pressF1(QWidget& window) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  // Keys go to the focused widget, as real typing does; the window itself stands in when nothing
  // has the focus.
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, Qt::Key_F1);
  return true;
}

}  // namespace kv::frontend
