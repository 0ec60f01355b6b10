#pragma once
// The RTF reader over the shared corpus: every file loads, and the text
// matches LibreOffice's rendering of it.

#include <QObject>

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFileLoads();
    void textMatchesLibreOffice();

private:
    QString m_folder;
};
