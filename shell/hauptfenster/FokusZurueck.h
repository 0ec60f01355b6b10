#pragma once
// The keyboard focus after a dialog: whenever one of the window's dialogs
// closes, the focus goes back to the current page's editor, so the keys the
// user types next land in the text and not on the tab strip or nowhere.
//
// FokusZurueck runs the given function when it goes out of scope, however
// the scope ends (a dialog's answer, a command that fails after it).
// FokusZurueckDialoge wraps the window's Dialoge and does this after each of
// them: message boxes, the error box, the file dialogs and the font dialog.

#include "Dialoge.h"

#include <functional>
#include <memory>
#include <utility>

class FokusZurueck
{
public:
    explicit FokusZurueck(std::function<void()> zurueck) : m_zurueck(std::move(zurueck)) {}
    ~FokusZurueck()
    {
        if (m_zurueck)
            m_zurueck();
    }
    FokusZurueck(const FokusZurueck &) = delete;
    FokusZurueck &operator=(const FokusZurueck &) = delete;

private:
    std::function<void()> m_zurueck;
};

class FokusZurueckDialoge : public Dialoge
{
public:
    FokusZurueckDialoge(std::unique_ptr<Dialoge> dialoge, std::function<void()> zurueck)
        : m_dialoge(std::move(dialoge))
        , m_zurueck(std::move(zurueck))
    {
    }

    Knopf meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe) override
    {
        FokusZurueck danach(m_zurueck);
        return m_dialoge->meldung(art, text, knoepfe);
    }
    void fehlerBox(const QString &text) override
    {
        FokusZurueck danach(m_zurueck);
        m_dialoge->fehlerBox(text);
    }
    std::optional<QString> oeffnenDialog(const QString &startName) override
    {
        FokusZurueck danach(m_zurueck);
        return m_dialoge->oeffnenDialog(startName);
    }
    std::optional<SpeicherWahl> speichernDialog(const QString &startName, int filter) override
    {
        FokusZurueck danach(m_zurueck);
        return m_dialoge->speichernDialog(startName, filter);
    }
    std::optional<QFont> schriftDialog(const QFont &start) override
    {
        FokusZurueck danach(m_zurueck);
        return m_dialoge->schriftDialog(start);
    }

private:
    std::unique_ptr<Dialoge> m_dialoge;
    std::function<void()> m_zurueck;
};
