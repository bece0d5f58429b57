// The suite's help: the user pages of the program directory's help folder, with contents and search.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace kv::frontend {

// One markdown page of the help folder.
struct HelpPage {
  QString path;   // absolute
  QString title;  // its "# " line, or the file name when it has none
  QString text;   // the whole page, searched for words
};

// The help folder's start page: what the suite is and the list of the manuals, made by the build
// from the first part of the README.
inline constexpr const char* kHelpStartPage = "index.md";

// The pages of folder and its sub-folders in contents order: the pages of the folder itself (the
// start page, the front-ends and the converter in a fixed order, then any other by title), then
// each sub-folder's pages by title.
QVector<HelpPage> readHelpPages(const QString& folder);

// The indexes of the pages that hold every word of query (any letter case), in contents order.
QVector<qsizetype> pagesWithWords(const QVector<HelpPage>& pages, const QString& query);

// A window beside the main window: contents and search on the left, the page on the right. Links
// between pages are followed; links to the web open in the desktop's browser. Code lines wider
// than the page wrap, at a blank where there is one.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Reads the pages of folder and shows page (a path inside it); false, showing nothing new, when
  // the page is missing.
  bool openAt(const QString& folder, const QString& page);

  const QVector<HelpPage>& pages() const { return pages_; }
  QTextBrowser& browser() const { return *browser_; }

 private:
  void fillContents(const QString& folder);
  void search(const QString& query);
  void showPage(const QString& path);
  void selectInContents(const QUrl& source);
  void wrapCodeLines();

  QVector<HelpPage> pages_;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QListWidget* results_ = nullptr;
  QTextBrowser* browser_ = nullptr;
};

// The Help command and its key F1: opens window (made a window of owner's the first time) at page,
// a path inside folder, and brings it to the front; false, with nothing opened, when the page is
// missing, for the caller to say so.
bool showHelp(HelpWindow*& window, QWidget* owner, const QString& folder, const QString& page);

}  // namespace kv::frontend
