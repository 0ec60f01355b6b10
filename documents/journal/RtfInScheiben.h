#pragma once
// RtfInScheiben: a rich page's document written as RTF in slices of a few
// milliseconds between the window's events, so that journaling a big rich
// page does not freeze the window (the writer reads the document, which
// only the window's thread may touch; see Scheibenlauf).
//
// A change of the document gives the writing up, and so does the document
// going away: what was written would be half the old page and half the new
// one. The journal writes the page again once it is quiet.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class Scheibenlauf;

class RtfInScheiben : public QObject
{
    Q_OBJECT

public:
    // The longest the window's thread waits for one slice.
    static constexpr std::chrono::milliseconds scheibe{10};

    // Starts writing doc; fertig gets the complete RTF (on the window's
    // thread, from its event loop or from schreibeZuEnde()).
    RtfInScheiben(const QTextDocument &doc, std::function<void(QByteArray)> fertig, QObject *parent = nullptr);
    ~RtfInScheiben() override;

    // Neither complete nor given up.
    bool laeuft() const { return m_laeuft; }
    // Writes the rest at once and hands it on (before the program ends).
    void schreibeZuEnde();
    // Ends the writing unfinished (says so with aufgegeben()).
    void gibAuf();

signals:
    // The document changed or went before the RTF was complete.
    void aufgegeben();
    // The writer failed (out of memory); nothing was handed on.
    void misslungen();

private:
    bool unveraendert() const;
    void naechsteScheibe(std::chrono::microseconds dauer);

    QPointer<const QTextDocument> m_doc;
    int m_revision;
    int m_zeichen;
    int m_absaetze;
    QByteArray m_rtf;
    std::unique_ptr<Scheibenlauf> m_lauf;
    std::function<void(QByteArray)> m_fertig;
    QTimer m_takt;
    bool m_laeuft = true;
};
