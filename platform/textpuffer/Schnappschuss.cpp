/*
 * Lets a reader see a text as it was while the buffer goes on writing to the storage they share.
 * While the two are connected, rette() has to run before a write and copies the blocks concerned
 * aside; kopiere() prefers such a copy to the storage. loese() ends the connection by handing the
 * storage over for good. lies() gives the reader the parts on both sides of the gap.
 */
#include "SchnappschussZustand.h"

#include <algorithm>
#include <cstring>

using Zustand = TextPuffer::Schnappschuss::Zustand;

Zustand::Zustand(const QChar *speicher_, qsizetype groesse_, int lueckeAnfang_, int lueckeEnde_,
                 std::vector<std::int8_t> marken_, bool verbunden_)
    : speicher(speicher_)
    , groesse(groesse_)
    , lueckeAnfang(lueckeAnfang_)
    , lueckeEnde(lueckeEnde_)
    , marken(std::move(marken_))
    , m_verbunden(verbunden_)
{
}

void Zustand::rette(qsizetype von, qsizetype bis)
{
    // Only what the snapshot reads: the storage outside its gap.
    const auto braucht = [this](qsizetype a, qsizetype b) { return a < lueckeAnfang || b > lueckeEnde; };
    von = std::max<qsizetype>(von, 0);
    bis = std::min(bis, groesse);
    // With a gap of 100 to 200, a write to 120 to 180 touches nothing the snapshot reads and
    // returns here without taking the lock.
    if (von >= bis || !braucht(von, bis))
        return;
    std::lock_guard lock(sperre);
    if (!m_verbunden)
        return;
    if (gerettet.empty())
        gerettet.resize(size_t((groesse + blockGroesse - 1) / blockGroesse));
    for (qsizetype b = von / blockGroesse; b * blockGroesse < bis; ++b) {
        std::unique_ptr<QChar[]> &block = gerettet[size_t(b)];
        const qsizetype anfang = b * blockGroesse;
        const qsizetype ende = std::min(anfang + blockGroesse, groesse);
        // A block saved earlier must stay: its storage may have changed since, and a second copy
        // would put the new text into the snapshot.
        if (block || !braucht(anfang, ende))
            continue;
        block = std::make_unique_for_overwrite<QChar[]>(size_t(ende - anfang));
        std::memcpy(block.get(), speicher + anfang, size_t(ende - anfang) * sizeof(QChar));
    }
}

void Zustand::loese(QString speicherDesPuffers)
{
    std::lock_guard lock(sperre);
    if (!m_verbunden)
        return;
    // The string must have the layout of the old storage, as the gap and the block numbers stay as
    // they were. The pointer is taken after the move, from the string that is kept.
    eigen = std::move(speicherDesPuffers);
    speicher = eigen.constData();
    m_verbunden = false;
}

bool Zustand::verbunden() const
{
    std::lock_guard lock(sperre);
    return m_verbunden;
}

void Zustand::kopiere(qsizetype von, qsizetype bis, QChar *ziel) const
{
    // rette() waits for this lock, so a block found unsaved here is not overwritten before its
    // copy is done, provided the buffer calls rette() first.
    std::lock_guard lock(sperre);
    while (von < bis) {
        const qsizetype b = von / blockGroesse;
        const qsizetype ende = std::min((b + 1) * blockGroesse, bis);
        const QChar *quelle = !gerettet.empty() && gerettet[size_t(b)] ? gerettet[size_t(b)].get() + (von - b * blockGroesse)
                                                                        : speicher + von;
        std::memcpy(ziel, quelle, size_t(ende - von) * sizeof(QChar));
        ziel += ende - von;
        von = ende;
    }
}

// --- The snapshot as its readers see it -----------------------------------------

TextPuffer::Schnappschuss::Schnappschuss() : Schnappschuss(QString()) {}

TextPuffer::Schnappschuss::Schnappschuss(QString text)
{
    const qsizetype n = text.size();
    // The gap is empty and sits at the end, so lies() hands on 0 to n and then nothing.
    m_zustand = std::make_shared<Zustand>(nullptr, n, int(n), int(n), std::vector<std::int8_t>{}, false);
    m_zustand->eigen = std::move(text);
    m_zustand->speicher = m_zustand->eigen.constData();
}

TextPuffer::Schnappschuss::~Schnappschuss() = default;
TextPuffer::Schnappschuss::Schnappschuss(const Schnappschuss &) = default;
TextPuffer::Schnappschuss &TextPuffer::Schnappschuss::operator=(const Schnappschuss &) = default;

int TextPuffer::Schnappschuss::laenge() const { return m_zustand->laenge(); }

const std::vector<std::int8_t> &TextPuffer::Schnappschuss::marken() const { return m_zustand->marken; }

void TextPuffer::Schnappschuss::lies(const std::function<void(QStringView)> &stueck) const
{
    const Zustand &z = *m_zustand;
    const auto teil = [&](qsizetype von, qsizetype bis) {
        if (von >= bis)
            return;
        // Storage that no buffer writes any more is read as it is; otherwise
        // a block at a time is copied out under the lock, so the buffer
        // waits at most for one block.
        if (!z.verbunden() && (z.gerettet.empty())) {
            // verbunden() has to be asked before gerettet is looked at: once it is false, rette()
            // and loese() return early and nothing changes any more, so no lock is needed.
            stueck(QStringView(z.speicher + von, bis - von));
            return;
        }
        // One buffer serves all rounds, so a piece is valid only during the call of stueck.
        QString block(Zustand::blockGroesse, Qt::Uninitialized);
        while (von < bis) {
            const qsizetype ende = std::min(bis, (von / Zustand::blockGroesse + 1) * Zustand::blockGroesse);
            z.kopiere(von, ende, block.data());
            stueck(QStringView(block.constData(), ende - von));
            von = ende;
        }
    };
    teil(0, z.lueckeAnfang);
    teil(z.lueckeEnde, z.groesse);
}

QString TextPuffer::Schnappschuss::text() const
{
    QString s;
    s.reserve(laenge());
    lies([&s](QStringView t) { s.append(t); });
    return s;
}
