// A help folder of a few pages in a program directory, for the tests of the Help command.
#pragma once

#include <QString>

namespace kv::frontend {

class FrontEndWindow;

// help/velku.md, help/pondrevi.md, help/sateluk.md, help/mirbos.md and help/engines/WENDULOT.md
// in programDirectory, each with its "# " title, as the build installs the user pages.
void writeHelpFolder(const QString& programDirectory);

// The page the front-end's help window shows, relative to the help folder; empty while no help
// window is open.
QString shownHelpPage(const FrontEndWindow& window);

}  // namespace kv::frontend
