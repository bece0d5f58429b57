// The print and save commands that every chart window offers in its popup menu.
#pragma once

class QPrinter;

namespace kv::frontend {

class KvChart;
class WidgetDialogs;

// "Print landscape" / "Print portrait": the chart on the program's printer, in the area the
// printer percentage gives; a failure is shown.
void printChartCommand(const KvChart& chart, QPrinter& printer, int printerPercent, bool landscape,
                       WidgetDialogs& dialogs);

enum class ChartSaveKind { Metafile, EnhancedMetafile, Bitmap };

// "Save metafile", "Save enhanced metafile", "Save bitmap": asks for the file (a name without an
// extension gets the kind's), writes it whole, and shows why when it cannot.
void saveChartCommand(const KvChart& chart, ChartSaveKind kind, WidgetDialogs& dialogs);

}  // namespace kv::frontend
