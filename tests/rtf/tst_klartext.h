#pragma once
// The plain text of a formatted document (Klartext.h), from RTF as the
// reader builds the document: breaks, table cells, list markers, objects,
// and where each position of the document lands in the plain text.

#include <QObject>

class TestKlartext : public QObject
{
    Q_OBJECT

private slots:
    void klartext_data();
    void klartext();
    void positionen();
};
