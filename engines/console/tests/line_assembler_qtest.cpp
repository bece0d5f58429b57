// Tests of cutting console output into lines, whatever pieces the pipe delivers it in.
#include <QTest>

#include "line_assembler.h"

using kv::LineAssembler;

class LineAssemblerTest : public QObject {
  Q_OBJECT

 private slots:
  void linesWhateverThePieces_data();
  void linesWhateverThePieces();
};

void LineAssemblerTest::linesWhateverThePieces_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("CR LF ends") << QByteArray(" A\r\n B\r\n") << QStringList{" A", " B"};
  QTest::newRow("LF ends") << QByteArray("A\nB\n") << QStringList{"A", "B"};
  QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nX\r\n\r\n")
                                    << QStringList{"", "", "X", ""};
  QTest::newRow("plus and blanks are characters")
      << QByteArray("+ITER   1\r\n   \r\n STOP \r\n \r\n")
      << QStringList{"+ITER   1", "   ", " STOP ", " "};
  QTest::newRow("unterminated last line") << QByteArray("A\r\nB") << QStringList{"A", "B"};
  QTest::newRow("unterminated with CR") << QByteArray("A\r") << QStringList{"A"};
  QTest::newRow("CR inside a line stays") << QByteArray("A\rB\r\n") << QStringList{"A\rB"};
  QTest::newRow("only CR before LF is cut") << QByteArray("A\r\r\n") << QStringList{"A\r"};
  QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\n") << QStringList{QString::fromUtf8("caf\xc3\xa9")};
  QTest::newRow("Latin-1 byte kept") << QByteArray("caf\xe9 \xb5m\n")
                                     << QStringList{QString::fromLatin1("caf\xe9 \xb5m")};
  QTest::newRow("nothing") << QByteArray() << QStringList{};
}

// The same lines come out when the bytes arrive all at once, one by one, or in pieces that
// split a CR LF pair or a UTF-8 character.
void LineAssemblerTest::linesWhateverThePieces() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, expected);
  for (qsizetype piece : {bytes.size() + 1, qsizetype(1), qsizetype(2), qsizetype(3)}) {
    LineAssembler assembler;
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += piece) lines += assembler.feed(bytes.mid(at, piece));
    lines += assembler.finish();
    QCOMPARE(lines, expected);
    QVERIFY(assembler.finish().isEmpty());
  }
}

QTEST_APPLESS_MAIN(LineAssemblerTest)
#include "line_assembler_qtest.moc"
