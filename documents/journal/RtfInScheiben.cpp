#include "RtfInScheiben.h"

#include "RtfWriter.h"
#include "Scheibenlauf.h"

#include <utility>

RtfInScheiben::RtfInScheiben(const QTextDocument &doc, std::function<void(QByteArray)> fertig, QObject *parent)
    : QObject(parent)
    , m_doc(&doc)
    , m_revision(doc.revision())
    , m_zeichen(doc.characterCount())
    , m_absaetze(doc.blockCount())
    , m_fertig(std::move(fertig))
{
    m_lauf = std::make_unique<Scheibenlauf>([this, &doc](const Scheibenlauf::Haltepunkt &haltepunkt) {
        m_rtf = writeRtf(doc, haltepunkt);
    });
    connect(&doc, &QTextDocument::contentsChange, this, &RtfInScheiben::gibAuf);
    connect(&doc, &QObject::destroyed, this, &RtfInScheiben::gibAuf);
    // One slice per turn of the event loop, after the events waiting.
    connect(&m_takt, &QTimer::timeout, this, [this] { naechsteScheibe(scheibe); });
    m_takt.start(0);
}

RtfInScheiben::~RtfInScheiben() = default;

bool RtfInScheiben::unveraendert() const
{
    // Changes also show in these before the document tells of them (within
    // an edit block still open).
    return m_doc && m_doc->revision() == m_revision && m_doc->characterCount() == m_zeichen
        && m_doc->blockCount() == m_absaetze;
}

void RtfInScheiben::naechsteScheibe(std::chrono::microseconds dauer)
{
    if (!m_laeuft)
        return;
    if (!unveraendert()) {
        gibAuf();
        return;
    }
    bool fertig = false;
    try {
        fertig = m_lauf->weiter(dauer);
    } catch (const std::exception &) {
        // Called from the event loop: the journal tells the user.
        m_takt.stop();
        m_laeuft = false;
        emit misslungen();
        return;
    }
    if (!fertig)
        return;
    m_takt.stop();
    m_laeuft = false;
    m_lauf.reset();
    m_fertig(std::exchange(m_rtf, {}));
}

void RtfInScheiben::schreibeZuEnde()
{
    while (m_laeuft)
        naechsteScheibe(std::chrono::hours(1));
}

void RtfInScheiben::gibAuf()
{
    if (!m_laeuft)
        return;
    m_takt.stop();
    m_laeuft = false;
    m_lauf->gibAuf();
    emit aufgegeben();
}
