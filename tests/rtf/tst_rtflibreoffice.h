#pragma once
// LibreOffice as the reader of what the RTF writer writes.

#include <QObject>
#include <QTemporaryDir>

class TestRtfLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOurFormatting();
    void readsOurTables();
    void readsCorpusDocumentsWeWrote();

private:
    QString m_soffice;
    QTemporaryDir m_work;
};
