#pragma once
// German texts for failures that do not come as a Fehler: exceptions of the
// standard library and of Qt (out of memory above all). Their own texts are
// English words meant for programmers ("std::bad_alloc"); the user reads one
// of these instead.

#include "Fehler.h"

#include <QString>

#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

// The text a failure shows in the error box. A Fehler keeps its own text.
inline QString fehlertextFuer(const std::exception &e)
{
    if (const auto *f = dynamic_cast<const Fehler *>(&e))
        return f->text();
    if (dynamic_cast<const std::bad_alloc *>(&e) || dynamic_cast<const std::length_error *>(&e))
        return QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Befehl; er wurde abgebrochen");
    if (const auto *s = dynamic_cast<const std::system_error *>(&e))
        return QStringLiteral("Das System hat den Befehl abgelehnt (Fehlernummer %1). "
                              "Der Befehl wurde abgebrochen").arg(s->code().value());
    return QStringLiteral("Der Befehl wurde wegen eines internen Fehlers abgebrochen");
}

// For something thrown that is no exception at all.
inline QString fehlertextUnbekannt()
{
    return QStringLiteral("Der Befehl wurde wegen eines unbekannten Fehlers abgebrochen");
}
