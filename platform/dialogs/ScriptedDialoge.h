#pragma once
// Dialoge for tests: answers come from a queue set up by the test, and every
// box asked is recorded, so a test can check texts, kinds and buttons.
// A box asked with no answer queued counts as closed by its title bar.

#include "Dialoge.h"

#include <QList>
#include <QStringList>

#include <optional>

class ScriptedDialoge : public Dialoge
{
public:
    struct Gefragt {
        MeldungsArt art;
        QString text;
        Knoepfe knoepfe;
        Knopf standard = Knopf::Keiner;
    };

    void antworte(Knopf knopf) { m_antworten.append(knopf); }

    Knopf meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe, Knopf standard = Knopf::Keiner) override
    {
        gefragt.append({art, text, knoepfe, standard});
        return m_antworten.isEmpty() ? Knopf::Keiner : m_antworten.takeFirst();
    }
    void fehlerBox(const QString &text) override { fehler.append(text); }

    // Answers for the file and font dialogs; an empty queue means cancel.
    QList<std::optional<QString>> oeffnenAntworten;
    QList<std::optional<SpeicherWahl>> speichernAntworten;
    QList<std::optional<QFont>> schriftAntworten;
    // What each dialog was started with.
    QStringList oeffnenStart;
    QList<SpeicherWahl> speichernStart;
    QList<QFont> schriftStart;

    std::optional<QString> oeffnenDialog(const QString &startName) override
    {
        oeffnenStart.append(startName);
        return oeffnenAntworten.isEmpty() ? std::nullopt : oeffnenAntworten.takeFirst();
    }
    std::optional<SpeicherWahl> speichernDialog(const QString &startName, int filter) override
    {
        speichernStart.append({startName, filter});
        return speichernAntworten.isEmpty() ? std::nullopt : speichernAntworten.takeFirst();
    }
    std::optional<QFont> schriftDialog(const QFont &start) override
    {
        schriftStart.append(start);
        return schriftAntworten.isEmpty() ? std::nullopt : schriftAntworten.takeFirst();
    }

    QList<Gefragt> gefragt;
    QStringList fehler;

private:
    QList<Knopf> m_antworten;
};
