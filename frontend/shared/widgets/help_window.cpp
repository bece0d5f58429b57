// The suite's help: the user pages of the program directory's help folder, with contents and search.
#include "help_window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace kv::frontend {

namespace {

// The start page, then the front-ends and the converter in the order a user meets them, lead the
// contents.
const QStringList kLeadingPages = {QString::fromLatin1(kHelpStartPage), QStringLiteral("velku.md"),
                                   QStringLiteral("pondrevi.md"), QStringLiteral("sateluk.md"),
                                   QStringLiteral("mirbos.md")};

// Tree items and search results both keep their page's path under this role. A sub-folder heading
// has none, so an empty string there means that the item opens nothing.
constexpr int kPathRole = Qt::UserRole;

// The first line that starts with one hash and a blank wins, wherever it stands; "## Setup" does
// not match, since its second character is another hash. The fallback drops only the last suffix,
// so "a.b.md" gives "a.b".
QString titleOf(const QString& text, const QString& fileName) {
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("# "))) return trimmed.mid(2).trimmed();
  }
  return QFileInfo(fileName).completeBaseName();
}

// Empty parts are dropped, so a query of blanks gives an empty list, which the callers test for.
QStringList wordsOf(const QString& query) {
  return query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Rank in the contents: leading pages first, then the folder's other pages, then sub-folders.
struct ContentsKey {
  QString folder;  // relative to the help folder; empty for the folder itself
  // Place in kLeadingPages, or that list's size for a page not in it; such pages tie here and fall
  // through to the title.
  int lead;
  QString title;
  // The empty folder string sorts before any other, which puts the help folder's own pages ahead
  // of the sub-folders.
  bool operator<(const ContentsKey& o) const {
    if (folder != o.folder) return folder < o.folder;
    if (lead != o.lead) return lead < o.lead;
    return QString::compare(title, o.title, Qt::CaseInsensitive) < 0;
  }
};

ContentsKey keyOf(const QDir& root, const HelpPage& page) {
  const QString relative = root.relativeFilePath(page.path);
  // For a file directly in the help folder QFileInfo gives "." as the path, which is turned into
  // the empty string that ContentsKey expects.
  const QString folder = QFileInfo(relative).path() == QLatin1String(".") ? QString() : QFileInfo(relative).path();
  // Only a page directly in the help folder can lead, and its name is compared in lower case:
  // "Pondrevi.md" gets 2. A sub-folder's index.md gets -1 here, hence the list's size, and sorts
  // by title.
  const qsizetype lead = folder.isEmpty() ? kLeadingPages.indexOf(relative.toLower()) : -1;
  return {folder, lead < 0 ? int(kLeadingPages.size()) : int(lead), page.title};
}

}  // namespace

// The whole text of each page stays in memory, so a search reads no files. A folder without pages
// gives an empty list.
QVector<HelpPage> readHelpPages(const QString& folder) {
  const QDir root(folder);
  QVector<HelpPage> pages;
  QDirIterator it(folder, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // The absolute form matters: selectInContents finds a page by comparing this string with the
    // path of the page shown.
    const QString path = QFileInfo(it.next()).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;  // an unreadable page is left out of the contents
    const QString text = QString::fromUtf8(file.readAll());
    pages.push_back({path, titleOf(text, path), text});
  }
  // The directory iterator promises no order. Sorting also brings the pages of one sub-folder
  // together, which fillContents needs to give each folder a single heading.
  std::sort(pages.begin(), pages.end(),
            [&root](const HelpPage& a, const HelpPage& b) { return keyOf(root, a) < keyOf(root, b); });
  return pages;
}

QVector<qsizetype> pagesWithWords(const QVector<HelpPage>& pages, const QString& query) {
  const QStringList words = wordsOf(query);
  QVector<qsizetype> found;
  // Without this return a blank query would list all pages, because all_of is true for an empty
  // range.
  if (words.isEmpty()) return found;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const QString& text = pages[i].text;
    // Words match as parts of longer ones, so "art" also finds a page with "chart", and the words
    // may stand anywhere in the page in any order.
    if (std::all_of(words.begin(), words.end(), [&text](const QString& w) { return text.contains(w, Qt::CaseInsensitive); }))
      found << i;
  }
  return found;
}

// Builds the widgets and their connections only. Contents and results stay empty until openAt has
// read the pages.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("KAL-VOR Help"));
  resize(960, 640);

  contents_ = new QTreeWidget(this);
  contents_->setObjectName(QStringLiteral("helpContents"));
  contents_->setHeaderHidden(true);
  connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const QString path = item->data(0, kPathRole).toString();
    if (!path.isEmpty()) showPage(path);
  });
  // Activation adds the keyboard, such as Enter on the current item, to the mouse click handled
  // above.
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const QString path = item->data(0, kPathRole).toString();
    if (!path.isEmpty()) showPage(path);
  });

  auto* searchTab = new QWidget(this);
  auto* searchLayout = new QVBoxLayout(searchTab);
  searchField_ = new QLineEdit(searchTab);
  searchField_->setObjectName(QStringLiteral("helpSearch"));
  searchField_->setPlaceholderText(tr("Words to find"));
  searchField_->setClearButtonEnabled(true);
  results_ = new QListWidget(searchTab);
  results_->setObjectName(QStringLiteral("helpSearchResults"));
  searchLayout->addWidget(searchField_);
  searchLayout->addWidget(results_, 1);
  // The list follows each change of the field, so there is no search button to press.
  connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::search);
  const auto openResult = [this](QListWidgetItem* item) {
    // The page has to be loaded first, because find looks through the document the browser holds
    // at that moment.
    showPage(item->data(kPathRole).toString());
    // The first word found is selected, so the reader sees where the page speaks of it.
    const QStringList words = wordsOf(searchField_->text());
    if (!words.isEmpty()) browser_->find(words.first());
  };
  connect(results_, &QListWidget::itemClicked, this, openResult);
  connect(results_, &QListWidget::itemActivated, this, openResult);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("helpTabs"));
  tabs_->addTab(contents_, tr("&Contents"));
  tabs_->addTab(searchTab, tr("&Search"));

  auto* pageSide = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(pageSide);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* navigation = new QHBoxLayout;
  browser_ = new QTextBrowser(pageSide);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  browser_->setOpenExternalLinks(true);
  // Each row ties a button to the browser slot it triggers and to the signal that says whether the
  // history has a page in that direction.
  const struct {
    const char* name;
    const char* caption;
    void (QTextBrowser::*slot)();
    void (QTextBrowser::*available)(bool);
  } kButtons[] = {{"helpBack", "&Back", &QTextBrowser::backward, &QTextBrowser::backwardAvailable},
                  {"helpForward", "&Forward", &QTextBrowser::forward, &QTextBrowser::forwardAvailable}};
  for (const auto& b : kButtons) {
    auto* button = new QToolButton(pageSide);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(tr(b.caption));
    // A new browser has no history, so both buttons start disabled; the connection below then
    // switches them.
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, browser_, b.slot);
    connect(browser_, b.available, button, &QToolButton::setEnabled);
    navigation->addWidget(button);
  }
  navigation->addStretch(1);
  pageLayout->addLayout(navigation);
  pageLayout->addWidget(browser_, 1);
  // Links and the history buttons change the page without touching the tree, so the selection
  // follows the browser's signal and not the click.
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);
  // Every page shown, through the contents, a link or the history, is a new document.
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::wrapCodeLines);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(pageSide);
  // When the window grows, the extra width goes to the page side, which is index 1.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({320, 640});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
}

bool HelpWindow::openAt(const QString& folder, const QString& page) {
  if (!QFileInfo(page).isFile()) return false;
  // The order counts: fillContents and search both work from pages_, and showPage comes last so
  // that the tree already holds the item to select.
  pages_ = readHelpPages(folder);
  fillContents(folder);
  // The field may still hold a query from before; running it again replaces results that belong to
  // the earlier set of pages.
  search(searchField_->text());
  tabs_->setCurrentIndex(0);
  showPage(QFileInfo(page).absoluteFilePath());
  return true;
}

// Makes one pass over pages_ and starts a new heading whenever the folder changes. This relies on
// the order from readHelpPages; unsorted pages would repeat headings.
void HelpWindow::fillContents(const QString& folder) {
  contents_->clear();
  const QDir root(folder);
  QString groupFolder;
  QTreeWidgetItem* group = nullptr;
  for (const HelpPage& page : pages_) {
    const QString pageFolder = QFileInfo(page.path).absolutePath();
    QTreeWidgetItem* item = nullptr;
    if (pageFolder == root.absolutePath()) {
      item = new QTreeWidgetItem(contents_);
    } else {
      if (!group || pageFolder != groupFolder) {
        // A sub-folder is a heading named after it: "engines" lists the engines.
        QString name = root.relativeFilePath(pageFolder);
        // Only the first letter is raised. Nested folders are not nested in the tree: pages in
        // "a/b" come under one top-level heading "A/b".
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        group = new QTreeWidgetItem(contents_, {name});
        group->setExpanded(true);
        groupFolder = pageFolder;
      }
      item = new QTreeWidgetItem(group);
    }
    item->setText(0, page.title);
    item->setToolTip(0, page.title);  // long engine titles are cut at the pane's edge
    item->setData(0, kPathRole, page.path);
  }
  contents_->expandAll();
}

void HelpWindow::search(const QString& query) {
  results_->clear();
  for (const qsizetype i : pagesWithWords(pages_, query)) {
    // Passing results_ as the parent both appends the item and makes the list its owner, so the
    // clear above deletes it.
    auto* item = new QListWidgetItem(pages_[i].title, results_);
    item->setData(kPathRole, pages_[i].path);
  }
}

// Naming the resource type makes the browser read the file as Markdown. The sourceChanged signal
// that follows runs selectInContents and wrapCodeLines.
void HelpWindow::showPage(const QString& path) { browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource); }

void HelpWindow::wrapCodeLines() {
  // Markdown code blocks come as lines that may not break, which run past the page's right edge
  // where nothing scrolls to them (command lines, parameter records). Breaking them at a blank
  // keeps each record readable; a word wider than the page breaks anywhere.
  QTextDocument* document = browser_->document();
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document->setDefaultTextOption(option);
  QTextCursor cursor(document);
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    if (!format.nonBreakableLines()) continue;
    // setBlockFormat replaces the block's whole format, so the flag is changed in a copy of the
    // present one to keep its margins and other properties.
    format.setNonBreakableLines(false);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
  // The format changes above count as edits; clearing the flag leaves the page looking unedited.
  document->setModified(false);
}

// toLocalFile drops a fragment, so a link to a section still selects its page. Setting the current
// item emits neither itemClicked nor itemActivated, so the page is not loaded a second time. A
// page that is not in the tree leaves the selection as it was.
void HelpWindow::selectInContents(const QUrl& source) {
  const QString path = QFileInfo(source.toLocalFile()).absoluteFilePath();
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    if ((*it)->data(0, kPathRole).toString() == path) {
      contents_->setCurrentItem(*it);
      return;
    }
  }
}

bool showHelp(HelpWindow*& window, QWidget* owner, const QString& folder, const QString& page) {
  // Tested before the window is made, so a missing page does not leave an empty window behind.
  if (!QFileInfo(page).isFile()) return false;
  // The caller's pointer is filled on first use and reused afterwards, which keeps one help window
  // with its history.
  if (!window) window = new HelpWindow(owner);
  window->openAt(folder, page);
  window->show();
  // show does nothing for a window that is already visible, so raising and activating bring it
  // forward.
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace kv::frontend
