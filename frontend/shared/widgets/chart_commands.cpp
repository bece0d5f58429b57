// The print and save commands that every chart window offers in its popup menu.
#include "chart_commands.h"

#include <QFileInfo>
#include <QPrinter>

#include "chart_export.h"
#include "kv_chart.h"
#include "scattergram_window.h"
#include "widget_dialogs.h"

namespace kv::frontend {

void printChartCommand(const KvChart& chart, QPrinter& printer, int printerPercent, bool landscape,
                       WidgetDialogs& dialogs) {
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  const QRect area = chartPrintRect(printerPercent, page.topLeft(), page.width(), chart.chartSize());
  if (!chart.print(printer, area)) dialogs.showMessage("The chart could not be printed.");
}

void saveChartCommand(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs) {
  struct Form {
    const char* title;
    const char* filter;
    const char* name;
    const char* extension;
  };
  static const Form kForms[] = {{"Save metafile", "Metafiles (*.wmf)|*.wmf", "*.WMF", "WMF"},
                                {"Save enhanced metafile", "Enhanced Metafiles (*.emf)|*.emf", "*.EMF", "EMF"},
                                {"Save bitmap", "Bitmaps (*.BMP)|*.BMP", "*.BMP", "BMP"}};
  const Form& form = kForms[static_cast<int>(kind)];
  const std::optional<std::string> chosen = dialogs.saveFileName({form.title, form.filter, form.name});
  if (!chosen) return;
  QString path = QString::fromStdString(*chosen);
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QLatin1String(form.extension);
  QString error;
  const bool saved =
      kind == ChartSaveKind::Bitmap
          ? chart.saveBitmap(path, &error)
          : saveChartMetafile(chart, path, kind == ChartSaveKind::Metafile ? MetafileKind::Windows : MetafileKind::Enhanced,
                              &error);
  if (!saved) dialogs.showMessage("Cannot write file \"" + path.toStdString() + "\": " + error.toStdString());
}

}  // namespace kv::frontend
