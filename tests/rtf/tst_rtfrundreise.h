#pragma once
// Round trip over the RTF corpus, judged by LibreOffice: each file as it is
// and as pagolin-convert wrote it, both exported by LibreOffice as HTML and
// compared on what a reader sees.

#include <QObject>
#include <QTemporaryDir>

class TestRtfRundreise : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readerViewOfLibreOfficeHtml_data();
    void readerViewOfLibreOfficeHtml();
    void differencesNameWhatChanged_data();
    void differencesNameWhatChanged();
    void tablesReadTheSameAfterSaving_data();
    void tablesReadTheSameAfterSaving();
    void corpusReadsTheSameAfterSaving();

private:
    QString m_soffice;
    QTemporaryDir m_work;
};
