// A help folder of a few pages in a program directory, for the tests of the Help command.
#pragma once

#include <QString>

class QWidget;

namespace kv::frontend {

class FrontEndWindow;

// help/index.md, help/velku.md, help/pondrevi.md, help/sateluk.md, help/mirbos.md and
// help/engines/WENDULOT.md in programDirectory, each with its "# " title, as the build installs the user pages.
void writeHelpFolder(const QString& programDirectory);

// The page the front-end's help window shows, relative to the help folder; empty while no help
// window is open.
QString shownHelpPage(const FrontEndWindow& window);

// Makes window the active window and presses F1 in it, as a user does; false when the window could
// not be made active (then no key reaches its shortcuts).
bool pressF1(QWidget& window);

}  // namespace kv::frontend
