#pragma once
// What a snapshot of a TextPuffer shares with the buffer that it was taken
// of (see TextPuffer::schnappschuss). The snapshot reads the buffer's storage
// as it was then: the text around the gap it had then. While the buffer
// still writes into that storage ("verbunden"), it first saves every block
// it is about to write over that the snapshot still needs; the snapshot
// reads a saved block instead of the storage. When the buffer lets go of the
// storage (it moves or frees it), the snapshot keeps the storage itself.
//
// The buffer calls rette() and loese() on the window's thread; the snapshot
// is read on any thread. One lock guards the blocks and the storage pointer.

#include "TextPuffer.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

struct TextPuffer::Schnappschuss::Zustand
{
    static constexpr qsizetype blockGroesse = 32 * 1024;   // characters

    Zustand(const QChar *speicher, qsizetype groesse, int lueckeAnfang, int lueckeEnde,
            std::vector<std::int8_t> marken, bool verbunden);

    int laenge() const { return int(groesse - (lueckeEnde - lueckeAnfang)); }

    // The buffer is about to write storage [von, bis): the blocks of it
    // that hold text of the snapshot are saved first (once each).
    void rette(qsizetype von, qsizetype bis);
    // The buffer stops writing this storage: the snapshot keeps it (shared,
    // or taken when the buffer gives it away).
    void loese(QString speicherDesPuffers);
    bool verbunden() const;

    // Copies storage [von, bis), which must lie outside the snapshot's gap,
    // into ziel, from saved blocks where the buffer wrote over them.
    void kopiere(qsizetype von, qsizetype bis, QChar *ziel) const;

    mutable std::mutex sperre;
    const QChar *speicher;
    QString eigen;                  // the storage once no buffer writes it
    const qsizetype groesse;        // storage size when taken
    const int lueckeAnfang;
    const int lueckeEnde;
    const std::vector<std::int8_t> marken;
    std::vector<std::unique_ptr<QChar[]>> gerettet;   // per block; empty until the first is saved
    bool m_verbunden;
};
