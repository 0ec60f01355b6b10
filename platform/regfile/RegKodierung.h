#pragma once
// Turns the bytes of a registry-export file into text and back.
//
// The program writes UTF-8. Files from elsewhere are read too: UTF-8 with a
// byte-order mark, UTF-16 with a byte-order mark (as Windows exports them), and
// anything else as Windows-1252. Such a file cannot be written back byte for
// byte as UTF-8; umgeschrieben tells the writer to keep a copy of the original.

#include <QByteArray>
#include <QString>

struct RegText
{
    QString text;
    bool utf8Bom = false;       // write a UTF-8 byte-order mark back
    bool umgeschrieben = false; // writing the text as UTF-8 changes the file's bytes
};

RegText regTextAusBytes(const QByteArray &bytes);
QByteArray regBytesAusText(const QString &text, bool utf8Bom);
