// Closes any real dialog left open during a test, so that a test can never hang on one.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace kv::frontend {

// Every interval, each visible dialog (and the active modal widget) is recorded and rejected.
// Programs ask through the scripted interface in tests, so closed() should stay empty; a test
// checks that it is.
class DialogWatchdog final : public QObject {
  Q_OBJECT
 public:
  explicit DialogWatchdog(int intervalMs = 300, QObject* parent = nullptr);
  const QStringList& closed() const { return closed_; }

 private:
  void sweep();
  QTimer timer_;
  QStringList closed_;
};

}  // namespace kv::frontend
