#pragma once
// One value of a registry-export file: its registry type number and its data.
// Text values (REG_SZ, REG_EXPAND_SZ) hold their text as UTF-8 bytes, exactly
// as many as the text has, with no terminating NUL unless the file had one.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct RegWert
{
    enum Typ : quint32 {
        None = 0,
        Sz = 1,
        ExpandSz = 2,
        Binary = 3,
        Dword = 4,
        MultiSz = 7,
        Qword = 11,
    };

    quint32 typ = Sz;
    QByteArray daten;

    static RegWert text(const QString &s) { return {Sz, s.toUtf8()}; }

    bool istText() const { return typ == Sz || typ == ExpandSz; }
    // The text of a text value, up to its first NUL.
    QString textBisNul() const
    {
        const qsizetype nul = daten.indexOf('\0');
        return QString::fromUtf8(nul < 0 ? daten : daten.left(nul));
    }
};

// What a lookup finds for a value name.
struct RegFund
{
    enum Zustand {
        Fehlt,     // no such key or value (or the file deletes it with "=-")
        Da,        // present and readable: see wert
        Unlesbar,  // a line names the value but its data cannot be read
    };
    Zustand zustand = Fehlt;
    RegWert wert;
};
