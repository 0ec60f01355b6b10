#include <QtTest>

#include "TextAnsicht.h"

class TstTextAnsicht : public QObject
{
    Q_OBJECT
private slots:
    void erstellt()
    {
        TextAnsicht ansicht;
        QCOMPARE(ansicht.position(), 0);
    }
};

QTEST_MAIN(TstTextAnsicht)
#include "tst_textansicht.moc"
