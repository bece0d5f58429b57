// The chart as a Windows metafile, an enhanced metafile or on the clipboard, through its render.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv::frontend {

class KvChart;

enum class MetafileKind { Windows, Enhanced };

// The chart at its size, drawn by its one render into the metafile device.
QByteArray chartMetafile(const KvChart& chart, MetafileKind kind);

// Writes the metafile to path, replacing it only when complete. False with a reason on failure.
bool saveChartMetafile(const KvChart& chart, const QString& path, MetafileKind kind, QString* error = nullptr);

// The clipboard gets the chart as a Windows metafile ("image/x-wmf") and, for programs that do
// not read metafiles, as an image of the same chart.
void copyChartToClipboard(const KvChart& chart);

}  // namespace kv::frontend
