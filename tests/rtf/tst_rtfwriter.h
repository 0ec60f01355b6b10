#pragma once
// The RTF writer's test class (declared apart from the RTF fixtures, which
// moc need not read).

#include <QObject>

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void header();
    void characters_data();
    void characters();
    void linesAreShortWithCrLf();
    void generatedDocumentRoundTrip();
    void corpusRoundTrip();
    void losses();
    void extremeFontNumbers();
    void writesWhatOtherReadersKeep_data();
    void writesWhatOtherReadersKeep();
    void plainTextAsTheDocumentWouldBe_data();
    void plainTextAsTheDocumentWouldBe();
};
