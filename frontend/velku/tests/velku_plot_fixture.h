// A Velku window in a scratch program folder with scripted dialogs, for the result and plot tests.
#pragma once

#include <QDir>

#include "velku_window.h"
#include "window_fixture.h"

namespace kv::frontend {

// A test class derives from QObject and from this, calling start() in init() and finish() in
// cleanup().
using VelkuPlotFixture = WindowFixture<VelkuWindow>;

}  // namespace kv::frontend
