// The help window: contents from the pages' titles, markdown pages with their links followed, search.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextBrowser>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "help_window.h"

using namespace kv::frontend;

namespace {

// A help folder as the build installs it: the programs' pages, and the engines' in a sub-folder,
// linking to each other with relative links.
const struct {
  const char* path;
  const char* text;
} kPages[] = {
    {"index.md", "# KAL-VOR\n\nThe manuals: [Velku](velku.md) and [WENDULOT](engines/WENDULOT.md).\n"},
    {"sateluk.md", "# Sateluk\n\nNonhierarchical clustering.\n"},
    {"mirbos.md", "# Mirbos\n\nConverts data files and workbooks.\n"},
    {"velku.md",
     "# Velku\n\nOrdination. Principal coordinates are computed by [WENDULOT](engines/WENDULOT.md).\n\n"
     "| Method | Engine |\n|---|---|\n| PCoA | WENDULOT |\n"},
    {"pondrevi.md", "# Pondrevi\n\nHierarchical classification, dendrograms.\n"},
    {"engines/WENDULOT.md",
     "# WENDULOT: principal coordinates\n\nEigenvalues of the centred matrix; started by [Velku](../velku.md).\n"},
    {"engines/DALTOS.md", "# DALTOS: agglomerative clustering\n\nDendrograms from a dissimilarity matrix.\n"},
    {"engines/GOVIR.md",
     "# GOVIR: sorting strategies\n\nThe parameter file:\n\n```\n"
     "printf '  22\\r\\n         9        12  0    0  2  2     2  2.0E+0000    2  0\\r\\nmeadow.dat\\r\\n"
     "meadow.ord\\r\\nmeadow.lab\\r\\nmeadow.dis\\r\\n0\\r\\n' > 'GOVIR.KV$' && \"$KV_BIN/GOVIR\"\n"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\n```\n"},
    {"engines/notes.txt", "not a page"},
};

class HelpFolder {
 public:
  HelpFolder() {
    QDir(dir_.path()).mkpath(QStringLiteral("engines"));
    for (const auto& page : kPages) {
      QFile file(path(page.path));
      if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the help fixture");
      file.write(page.text);
    }
  }
  QString folder() const { return dir_.path(); }
  QString path(const char* page) const { return QDir(dir_.path()).absoluteFilePath(QString::fromLatin1(page)); }

 private:
  QTemporaryDir dir_;
};

QStringList contentsOf(const QTreeWidget& tree) {
  QStringList lines;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
    lines << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
  return lines;
}

QString shownFile(const HelpWindow& window) { return QFileInfo(window.browser().source().toLocalFile()).fileName(); }

// The first block's text: the rendered heading, without markdown's "#".
QString firstLine(const HelpWindow& window) { return window.browser().document()->firstBlock().text(); }

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void contentsListProgramsThenEngines() {
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path("velku.md")));
    QCOMPARE(contentsOf(*window.findChild<QTreeWidget*>(QStringLiteral("helpContents"))),
             (QStringList{"KAL-VOR", "Velku", "Pondrevi", "Sateluk", "Mirbos", "Engines",
                          "  DALTOS: agglomerative clustering", "  GOVIR: sorting strategies",
                          "  WENDULOT: principal coordinates"}));
  }

  void opensAtTheProgramsPage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Velku") << "velku.md" << "Velku";
    QTest::newRow("Pondrevi") << "pondrevi.md" << "Pondrevi";
    QTest::newRow("Sateluk") << "sateluk.md" << "Sateluk";
    QTest::newRow("start page") << "index.md" << "KAL-VOR";
    QTest::newRow("engine page") << "engines/WENDULOT.md" << "WENDULOT: principal coordinates";
  }
  void opensAtTheProgramsPage() {
    QFETCH(QString, page);
    QFETCH(QString, heading);
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path(qPrintable(page))));
    QCOMPARE(shownFile(window), QFileInfo(page).fileName());
    QCOMPARE(firstLine(window), heading);
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    QVERIFY(contents->currentItem());
    QCOMPARE(contents->currentItem()->text(0), heading);
  }

  void markdownTablesAreTables() {
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path("velku.md")));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : window.browser().document()->rootFrame()->childFrames())
      if ((table = qobject_cast<QTextTable*>(frame))) break;
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("WENDULOT"));
  }

  // Relative links down into a sub-folder and back up, clicked as a reader does, then the history.
  void relativeLinksAreFollowed() {
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path("velku.md")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser& browser = window.browser();
    const struct {
      const char* linkText;
      const char* file;
      const char* heading;
    } kSteps[] = {{"WENDULOT", "WENDULOT.md", "WENDULOT: principal coordinates"}, {"Velku", "velku.md", "Velku"}};
    for (const auto& step : kSteps) {
      const QTextCursor link = browser.document()->find(QString::fromLatin1(step.linkText), browser.document()->firstBlock().next().position());
      QVERIFY(!link.isNull());
      QTextCursor middle(browser.document());
      middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
      browser.ensureCursorVisible();
      QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(middle).center());
      QTRY_COMPARE(shownFile(window), QString::fromLatin1(step.file));
      QCOMPARE(firstLine(window), QString::fromLatin1(step.heading));
    }
    auto* back = window.findChild<QToolButton*>(QStringLiteral("helpBack"));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(firstLine(window), QStringLiteral("WENDULOT: principal coordinates"));
  }

  // A code line far wider than the page, opened from the contents as a reader does, wraps within
  // the page: at the blanks, and the long word without one anywhere.
  void longCodeLinesWrapWithinThePage() {
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path("velku.md")));
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    const QList<QTreeWidgetItem*> items = contents->findItems(QStringLiteral("GOVIR: sorting strategies"),
                                                              Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    emit contents->itemClicked(items.first(), 0);
    QCOMPARE(shownFile(window), QStringLiteral("GOVIR.md"));
    QTextBrowser& browser = window.browser();
    QTextDocument& document = *browser.document();
    // The browser lays the page out at its own width, part by part; asking for the size finishes
    // that layout. Nothing here sets the page's width: setting it would measure another page.
    const qreal laidOutWidth = document.documentLayout()->documentSize().width();
    for (const char* start : {"printf", "0123456789"}) {
      const QTextCursor found = document.find(QString::fromLatin1(start));
      QVERIFY2(!found.isNull(), start);
      const QTextBlock block = found.block();
      QVERIFY2(block.layout()->lineCount() > 1, start);
    }
    // Nothing is left beyond the right edge: the sideways scroll bar has nothing to scroll once the
    // bars have settled (one appearing narrows the page and lays it out again).
    QScrollBar* sideways = browser.horizontalScrollBar();
    QTRY_VERIFY2(sideways->maximum() == 0, qPrintable(QStringLiteral("page %1 wide, viewport %2, scrolls %3")
                                                        .arg(laidOutWidth)
                                                        .arg(browser.viewport()->width())
                                                        .arg(sideways->maximum())));
  }

  // The help folder the build puts beside the programs: the start page made from the README leads
  // the contents, and every link of every page, the README's into docs/ included, reaches a page
  // that is there.
  void installedPagesLinksAllResolve() {
    const QString folder = QDir(qEnvironmentVariable("KV_BIN_DIR")).filePath(QStringLiteral("help"));
    const QString start = QDir(folder).filePath(QString::fromLatin1(kHelpStartPage));
    QVERIFY2(QFileInfo(start).isFile(), qPrintable(start));
    HelpWindow window;
    QVERIFY(window.openAt(folder, start));
    QVERIFY(window.pages().size() > 20);
    QCOMPARE(window.pages().first().title, QStringLiteral("KAL-VOR"));
    QStringList broken;
    int links = 0;
    const QVector<HelpPage> pages = window.pages();  // each opening reads the folder anew
    for (const HelpPage& page : pages) {
      QVERIFY(window.openAt(folder, page.path));
      const QUrl source = window.browser().source();
      for (QTextBlock b = window.browser().document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
          const QString href = it.fragment().charFormat().anchorHref();
          if (href.isEmpty()) continue;
          const QUrl target = source.resolved(QUrl(href));
          if (!target.isLocalFile()) continue;  // the web, opened by the desktop's browser
          ++links;
          if (!QFileInfo(target.toLocalFile()).isFile())
            broken << QDir(folder).relativeFilePath(page.path) + QStringLiteral(": ") + href;
        }
      }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    QVERIFY(links > 20);
  }

  void searchListsPagesWithEveryWord_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("one word, two pages") << "dendrograms"
                                         << QStringList{"Pondrevi", "DALTOS: agglomerative clustering"};
    QTest::newRow("letter case ignored") << "EIGENVALUES" << QStringList{"WENDULOT: principal coordinates"};
    QTest::newRow("every word needed") << "dendrograms  matrix" << QStringList{"DALTOS: agglomerative clustering"};
    QTest::newRow("words on different pages") << "workbooks dendrograms" << QStringList{};
    QTest::newRow("no word") << "   " << QStringList{};
    QTest::newRow("not a page") << "page" << QStringList{};
  }
  void searchListsPagesWithEveryWord() {
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    HelpFolder help;
    HelpWindow window;
    QVERIFY(window.openAt(help.folder(), help.path("mirbos.md")));
    window.findChild<QLineEdit*>(QStringLiteral("helpSearch"))->setText(query);
    auto* results = window.findChild<QListWidget*>(QStringLiteral("helpSearchResults"));
    QStringList shown;
    for (int i = 0; i < results->count(); ++i) shown << results->item(i)->text();
    QCOMPARE(shown, titles);
    if (!titles.isEmpty()) {  // a result opens its page
      emit results->itemClicked(results->item(0));
      QCOMPARE(firstLine(window), titles.first());
    }
  }

  void missingPageOpensNothing() {
    HelpFolder help;
    HelpWindow window;
    QVERIFY(!window.openAt(help.folder(), help.path("none.md")));
    QVERIFY(!window.openAt(help.folder() + QStringLiteral("/absent"), help.path("absent/velku.md")));
    QVERIFY(window.pages().isEmpty());
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_qtest.moc"
