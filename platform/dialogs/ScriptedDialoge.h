#pragma once
// Dialoge for tests: answers come from a queue set up by the test, and every
// box asked is recorded, so a test can check texts, kinds and buttons.
// A box asked with no answer queued counts as closed by its title bar.

#include "Dialoge.h"

#include <QList>
#include <QStringList>

class ScriptedDialoge : public Dialoge
{
public:
    struct Gefragt {
        MeldungsArt art;
        QString text;
        Knoepfe knoepfe;
    };

    void antworte(Knopf knopf) { m_antworten.append(knopf); }

    Knopf meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe) override
    {
        gefragt.append({art, text, knoepfe});
        return m_antworten.isEmpty() ? Knopf::Keiner : m_antworten.takeFirst();
    }
    void fehlerBox(const QString &text) override { fehler.append(text); }

    QList<Gefragt> gefragt;
    QStringList fehler;

private:
    QList<Knopf> m_antworten;
};
