// The small option dialogs are wide enough for their whole title beside the title bar's buttons,
// however narrow their radio buttons are.
#include <QtTest>

#include "radio_choice_dialog.h"

using namespace kv::frontend;

class RadioChoiceDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void titleIsNotCut_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("PCA biplot options")
        << "PCA biplot options" << QStringList{"Mixed (Rohlf) biplot", "Euclidean biplot", "Mahalanobis biplot"};
    QTest::newRow("short items") << "A rather long title for two short choices" << QStringList{"a", "b"};
  }
  void titleIsNotCut() {
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    RadioChoiceDialog dialog("TOptions", title, QString(), items, 0);
    dialog.adjustSize();
    // Measured in the dialog's own font, so that the check holds in any installed face: the title
    // in a bold face a quarter larger (a window manager's usual title face), centred between
    // three square buttons a line and a quarter high on either side.
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    const double titleBar = 1.25 * (metrics.horizontalAdvance(title) + 2 * 3 * 1.25 * metrics.height());
    QVERIFY2(dialog.width() >= titleBar, qPrintable(QStringLiteral("%1 < %2").arg(dialog.width()).arg(titleBar)));
  }
};

QTEST_MAIN(RadioChoiceDialogTest)
#include "radio_choice_dialog_qtest.moc"
