#pragma once
// What a test case needs from the machine (a tool, a locale, a font, root,
// the document corpus). Where it is missing the case cannot run: it is
// skipped with a message that starts with "Voraussetzung fehlt:", and the
// test's wrapper (scripts/with-private-xdg.sh) then reports the whole test to
// CTest as skipped instead of passed. On a CI machine (CI=true), where
// scripts/setup.sh has installed everything, a missing piece is a failure.

#include <QByteArray>
#include <QString>
#include <QTest>

inline bool onCi()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

inline QByteArray voraussetzungFehlt(const QString &grund)
{
    return (onCi() ? QByteArrayLiteral("Voraussetzung fehlt (unter CI ein Fehler): ")
                   : QByteArrayLiteral("Voraussetzung fehlt: "))
        + grund.toUtf8();
}

inline QByteArray voraussetzungFehlt(const char *grund)
{
    return voraussetzungFehlt(QString::fromUtf8(grund));
}

// Skips the current case where `bedingung` does not hold (fails under CI);
// `grund` says what is missing and which Debian package brings it.
#define PAGOLIN_BRAUCHT(bedingung, grund)                                 \
    do {                                                                  \
        if (!(bedingung)) {                                               \
            const QByteArray pagolinGrund_ = voraussetzungFehlt(grund);   \
            if (onCi())                                                   \
                QFAIL(pagolinGrund_.constData());                         \
            QSKIP(pagolinGrund_.constData());                             \
        }                                                                 \
    } while (false)
