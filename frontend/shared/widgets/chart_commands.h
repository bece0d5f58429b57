// The print and save commands that every chart window offers in its popup menu, and the plumbing
// of popup and title every chart window shares.
#pragma once

#include <QString>
#include <string>

class QMenu;
class QPrinter;

namespace kv::frontend {

class FrontEndWindow;
class KvChart;
class WidgetDialogs;

// A title as the main form holds it, read as file text, without its trailing blanks.
QString withoutTrailingBlanks(const std::string& text);

// The popup menu shown where the chart is clicked with the right button.
void attachChartPopup(KvChart& chart, QMenu& popup);

// The chart's title taken off while it is zoomed in (shown false), and the main form's put back
// when the zoom is undone.
void showChartTitle(KvChart& chart, const FrontEndWindow& mainForm, bool shown);

// "Print landscape" / "Print portrait": the print dialog, then the chart on the program's printer,
// in the area the printer percentage gives; a failure is shown.
void printChartCommand(const KvChart& chart, QPrinter& printer, int printerPercent, bool landscape,
                       WidgetDialogs& dialogs);

enum class ChartSaveKind { Metafile, EnhancedMetafile, Bitmap };

// "Save metafile", "Save enhanced metafile", "Save bitmap": asks for the file (a name without an
// extension gets the kind's), writes it whole, and shows why when it cannot.
void saveChartCommand(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs);

// The two above as the popup items run them: on the main form's printer at its printer
// percentage, and nothing while the chart is hidden.
void printShownChart(const KvChart& chart, FrontEndWindow& mainForm, bool landscape, WidgetDialogs& dialogs);
void saveShownChart(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs);

}  // namespace kv::frontend
