// The first geometry of a program's window: bounded by the available screen area, centred, with
// the title bar on the screen even when the window cannot be made small enough.
#include <QtTest>

#include "window_placement.h"

using namespace kv::frontend;

class WindowPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void fittedRectangle_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    const QRect small(0, 32, 800, 468);  // 1600 x 1000 at scale 2, below a panel
    // Room: 800 - 8 = 792 wide, 468 - 36 = 432 high, starting at (4, 64).
    QTest::newRow("larger than the area") << QSize(900, 600) << QSize(620, 420) << small << QRect(4, 64, 792, 432);
    QTest::newRow("fits, centred") << QSize(600, 400) << QSize(300, 200) << small << QRect(100, 80, 600, 400);
    QTest::newRow("too wide only") << QSize(900, 300) << QSize(0, 0) << small << QRect(4, 130, 792, 300);
    // A minimum beyond the area: the title bar stays at the area's top left.
    QTest::newRow("minimum too large") << QSize(900, 600) << QSize(850, 500) << small << QRect(4, 64, 850, 500);
    QTest::newRow("large screen") << QSize(900, 600) << QSize(620, 420) << QRect(0, 0, 1920, 1080)
                                  << QRect(510, 254, 900, 600);
  }
  void fittedRectangle() {
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(fittedWindowRect(wanted, minimum, available, QMargins(4, 32, 4, 4)), expected);
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_qtest.moc"
