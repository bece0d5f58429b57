// The font of panes that show fixed-layout text (reports, parameter files, console lines).
#pragma once

#include <QFont>
#include <QString>

namespace kv {

// True when the characters a report lines up ("i", "W", "0", "." and the blank) all advance by
// one width in font. Font databases disagree on the fixed-pitch flag of some faces whose
// characters are all alike, so this, not the flag, is what decides.
bool hasEqualAdvances(const QFont& font);

// A font of pixelSize pixels (the platform's size when 0) with equal advances: preferred when it
// is installed and qualifies, else DejaVu Sans Mono (installed with the suite's packages), else
// the platform's fixed font. The choice does not depend on which face the platform names as
// its monospace default.
QFont fixedPitchFont(const QString& preferred = {}, int pixelSize = 0);

}  // namespace kv
