#pragma once
// The pagolin-convert command, run as a user runs it.

#include <QObject>

class TestKonverter : public QObject
{
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void failsClearlyAndKeepsOldOutput_data();
    void failsClearlyAndKeepsOldOutput();
    void textThroughRtfKeepsItsLines_data();
    void textThroughRtfKeepsItsLines();
    void usage();
};
