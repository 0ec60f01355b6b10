#pragma once
// Big buffers (a file's bytes, its decoded text, the editor's text) are
// touched page by page when they are first filled. On the virtual machines
// this program runs on, taking those fresh 4 KB pages from the system costs
// more than the work done with them: opening a 100 MB file spent two thirds
// of its time there. Asking for huge pages (2 MB) where the system offers
// them on request makes the same work about three times as fast. Where the
// system does not offer them, nothing changes.

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

// Call before the buffer is first written; buffers under 4 MB are left alone.
inline void grosseSeitenFuer(const void *anfang, std::size_t laenge)
{
#ifdef MADV_HUGEPAGE
    constexpr std::size_t abLaenge = std::size_t(4) << 20;
    constexpr std::uintptr_t seite = 4096;
    if (laenge < abLaenge)
        return;
    const std::uintptr_t von = (reinterpret_cast<std::uintptr_t>(anfang) + seite - 1) & ~(seite - 1);
    const std::uintptr_t bis = (reinterpret_cast<std::uintptr_t>(anfang) + laenge) & ~(seite - 1);
    // A refusal only means small pages, as without the request.
    if (bis > von)
        (void)::madvise(reinterpret_cast<void *>(von), bis - von, MADV_HUGEPAGE);
#else
    (void)anfang;
    (void)laenge;
#endif
}

// Gives the whole pages inside [anfang, anfang + laenge) back to the system:
// for a buffer whose content was used up and is never read again (the bytes
// of a file once they are decoded), so that it does not weigh on the memory
// while the rest of the work goes on. Reading those bytes afterwards would
// give zeros.
inline void gibSeitenFrei(const void *anfang, std::size_t laenge)
{
    constexpr std::uintptr_t seite = 4096;
    const std::uintptr_t von = (reinterpret_cast<std::uintptr_t>(anfang) + seite - 1) & ~(seite - 1);
    const std::uintptr_t bis = (reinterpret_cast<std::uintptr_t>(anfang) + laenge) & ~(seite - 1);
    if (bis > von)
        (void)::madvise(reinterpret_cast<void *>(von), bis - von, MADV_DONTNEED);
}
