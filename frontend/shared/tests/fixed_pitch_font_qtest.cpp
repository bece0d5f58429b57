// Text panes keep report columns aligned whatever face the machine names as its monospace default.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QtTest>
#include <memory>

#include "fixed_pitch_font.h"
#include "scripted_dialogs.h"
#include "summary_window.h"
#include "text_editor_window.h"

using namespace kv::frontend;

namespace {

// The advances a reader of a fixed-layout report relies on, measured apart from the code's own check.
void verifyEqualAdvances(const QFont& font) {
  // Four wide letters must take the same width as four narrow letters, digits, blanks or dots. A
  // failed check returns from this helper only, so the calling test runs on with the failure
  // recorded.
  const QFontMetricsF metrics(font);
  const qreal wide = metrics.horizontalAdvance(QStringLiteral("WWWW"));
  // With all advances zero the comparisons below would pass without measuring anything.
  QVERIFY(wide > 0);
  for (const char* text : {"iiii", "0000", "    ", "...."})
    QCOMPARE(metrics.horizontalAdvance(QString::fromLatin1(text)), wide);
}

}  // namespace

class FixedPitchFontTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this first and then the test once per row. A size of 0 leaves the size to the
  // platform, so the test compares pixel sizes only above 0.
  void chosenFontHasEqualAdvances_data() {
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<int>("pixels");
    QTest::newRow("no preference, platform size") << QString() << 0;
    QTest::newRow("face of another system") << QStringLiteral("Courier New") << 11;
    QTest::newRow("installed monospace face") << QStringLiteral("DejaVu Sans Mono") << 14;
    // Even when this face is installed it must not come back, since its W and i differ in width.
    QTest::newRow("proportional face refused") << QStringLiteral("DejaVu Sans") << 11;
    QTest::newRow("unknown face") << QStringLiteral("No Such Face 123") << 9;
  }
  void chosenFontHasEqualAdvances() {
    QFETCH(QString, preferred);
    QFETCH(int, pixels);
    const QFont font = kv::fixedPitchFont(preferred, pixels);
    verifyEqualAdvances(font);
    if (pixels > 0) QCOMPARE(font.pixelSize(), pixels);
  }

  // The suite's packages install DejaVu Sans Mono: with it present the choice is the same on every
  // such machine, whichever face the platform's own monospace default is.
  void installedDejaVuIsTheChoiceForAMissingFace() {
    if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono"))) QSKIP("DejaVu Sans Mono is not installed");
    // With Courier New present the preference itself could be met, and the fallback would not be
    // tested.
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) QSKIP("Courier New is installed here");
    // QFontInfo names the face really used; QFont::family() would give just the name asked for.
    QCOMPARE(QFontInfo(kv::fixedPitchFont(QStringLiteral("Courier New"), 11)).family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(QFontInfo(kv::fixedPitchFont()).family(), QStringLiteral("DejaVu Sans Mono"));
  }

  void equalAdvancesTellFacesApart_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("equal");
    QTest::newRow("DejaVu Sans Mono") << QStringLiteral("DejaVu Sans Mono") << true;
    // The proportional rows are needed because a check that answered true for every font would
    // pass the row above.
    QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans") << false;
    QTest::newRow("DejaVu Serif") << QStringLiteral("DejaVu Serif") << false;
  }
  void equalAdvancesTellFacesApart() {
    QFETCH(QString, family);
    QFETCH(bool, equal);
    // Qt substitutes another face for a missing family, and the answer would then be about that
    // one.
    if (!QFontDatabase::hasFamily(family)) QSKIP("the face is not installed");
    QFont font(family);
    font.setPixelSize(12);
    QCOMPARE(kv::hasEqualAdvances(font), equal);
  }

  void panesUseAFixedPitchFont_data() {
    QTest::addColumn<QString>("pane");
    QTest::newRow("summary of results") << QStringLiteral("summary");
    QTest::newRow("text editor") << QStringLiteral("editor");
  }
  void panesUseAFixedPitchFont() {
    QFETCH(QString, pane);
    ScriptedDialogs dialogs;
    // The window's callback refers to this printer, so printer and dialogs are declared before the
    // window and destroyed after it.
    QPrinter printer;
    const auto printerOf = [&printer]() -> QPrinter& { return printer; };
    std::unique_ptr<QWidget> window;
    if (pane == QLatin1String("summary"))
      window = std::make_unique<SummaryWindow>(dialogs, printerOf);
    else
      window = std::make_unique<TextEditorWindow>(dialogs, printerOf, [] { return QString(); });
    // The text pane has the same object name in both windows, so one lookup serves either.
    const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    QVERIFY(text);
    verifyEqualAdvances(text->font());
    QCOMPARE(text->font().pixelSize(), 11);
  }
};

QTEST_MAIN(FixedPitchFontTest)
#include "fixed_pitch_font_qtest.moc"
