// The print and save commands that every chart window offers in its popup menu, and the plumbing
// of popup and title every chart window shares.
#include "chart_commands.h"

#include <QMenu>
#include <QPrinter>

#include "chart_export.h"
#include "front_end_window.h"
#include "kv_chart.h"
#include "print_job.h"
#include "qt_conversions.h"
#include "save_name.h"
#include "widget_dialogs.h"

namespace kv::frontend {

// Carries out what the chart windows' menus ask for. The two "Shown" functions return at once
// while the chart is hidden and otherwise pass on to the matching "Command" function, which asks
// through the dialogs and then prints or writes the chart. Titles go from the main form's state
// through the trimming here into the chart's model.
QString withoutTrailingBlanks(const std::string& text) {
  // Every character up to and including the space is cut from the end, so tabs and line ends go
  // too: "Run 1 \r\n" becomes "Run 1", and a text of blanks becomes empty.
  QString s = fromFileText(text);
  while (!s.isEmpty() && s.back() <= QLatin1Char(' ')) s.chop(1);
  return s;
}

void attachChartPopup(KvChart& chart, QMenu& popup) {
  // Without this policy Qt does not emit the signal connected below.
  chart.setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup is the connection's context and the chart its sender, so the connection ends when
  // either is destroyed and the captured references are not used after that.
  QObject::connect(&chart, &QWidget::customContextMenuRequested, &popup,
                   [&chart, &popup](const QPoint& at) { popup.popup(chart.mapToGlobal(at)); });
}

void showChartTitle(KvChart& chart, const FrontEndWindow& mainForm, bool shown) {
  if (shown) {
    chart.model().title.text = withoutTrailingBlanks(mainForm.state().title);
  } else {
    chart.model().title.text.clear();
  }
  chart.update();
}

void printChartCommand(const KvChart& chart, QPrinter& printer, int printerPercent, bool landscape,
                       WidgetDialogs& dialogs) {
  // Named so that it lives until the function returns, covering the dialog and a message about a
  // failure.
  const WidgetDialogs::AskedFrom askedFrom(dialogs, chart.window());
  // Set before the dialog opens, since the page rectangle is read only afterwards, inside the
  // callback.
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printThroughDialog(
      printer, dialogs, chart.window()->windowTitle(),
      [&](QPrinter& p) {
        // The page as the dialog left it (paper, margins) gives the area.
        const QRect page = p.pageRect(QPrinter::DevicePixel).toRect();
        return chart.print(p, chartPrintRect(printerPercent, page.topLeft(), page.size(), chart.chartSize()));
      },
      kChartNotPrinted);
}

void saveChartCommand(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs) {
  const WidgetDialogs::AskedFrom askedFrom(dialogs, chart.window());
  struct Form {
    const char* title;
    const char* filter;
    const char* extension;
  };
  // The rows follow the order of ChartSaveKind, whose value is the index: Bitmap is 2 and picks
  // ".BMP". A new kind needs its row at the same position.
  static const Form kForms[] = {{"Save metafile", "Metafiles (*.wmf)|*.wmf", ".wmf"},
                                {"Save enhanced metafile", "Enhanced Metafiles (*.emf)|*.emf", ".emf"},
                                {"Save bitmap", "Bitmaps (*.BMP)|*.BMP", ".BMP"}};
  const Form& form = kForms[static_cast<int>(kind)];
  // The proposed name is the window's, as the print dialog's; the dialog starts in the data's folder.
  const std::string name = (fileStemAfter(chart.window()->windowTitle()) + QLatin1String(form.extension)).toStdString();
  const std::optional<std::string> chosen = askSaveName(dialogs, {form.title, form.filter, name}, form.extension);
  // No name means nothing is written and no message appears.
  if (!chosen) return;
  const QString path = QString::fromStdString(*chosen);
  QString error;
  // Bitmaps are written by the chart itself, metafiles by the export functions. A kind that is
  // neither Bitmap nor Metafile ends up as an enhanced metafile.
  const bool saved =
      kind == ChartSaveKind::Bitmap
          ? chart.saveBitmap(path, &error)
          : saveChartMetafile(chart, path, kind == ChartSaveKind::Metafile ? MetafileKind::Windows : MetafileKind::Enhanced,
                              &error);
  if (!saved) dialogs.showMessage("Cannot write file \"" + path.toStdString() + "\": " + error.toStdString());
}

void printShownChart(const KvChart& chart, FrontEndWindow& mainForm, bool landscape, WidgetDialogs& dialogs) {
  if (!chart.isVisible()) return;
  printChartCommand(chart, mainForm.printer(), mainForm.state().graphics.printerPercent, landscape, dialogs);
}

void saveShownChart(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs) {
  if (chart.isVisible()) saveChartCommand(chart, kind, dialogs);
}

}  // namespace kv::frontend
