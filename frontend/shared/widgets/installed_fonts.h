// Font faces named by settings files (faces of another system) resolved to faces installed here.
#pragma once

#include <QFont>
#include <QString>

namespace kv::frontend {

// The family itself when it is installed; otherwise the installed DejaVu face of its kind:
// serif faces ("Times New Roman") to "DejaVu Serif", fixed-pitch faces ("Courier New") to
// "DejaVu Sans Mono", any other to "DejaVu Sans".
QString installedFamily(const QString& family);

// The font with its family resolved and its size in pixels at 96 pixels per inch, so that a
// chart laid out in pixels looks alike on the screen, in an image, on a printer page scaled to
// it and in a metafile.
QFont chartFont(const QFont& font);

}  // namespace kv::frontend
