#pragma once
// The journal folders of the program's runs. Each run keeps its journals in a
// folder of its own below the journal folder, with a file "lauf" that names
// the process (its id, start time and program) and that the run holds locked
// for as long as it lives. The kernel drops the lock when the process ends,
// however it ends, so a folder whose lock can be taken belongs to a run that
// did not end normally; the recorded process is checked as well, so that a
// running copy's folder is never taken even where locks are not kept.
//
// A run's folder left behind is taken over by locking it: two copies
// starting at once never both take the same folder.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// $XDG_STATE_HOME/Tarvek/Pagolin1/journal (default ~/.local/state/...).
QString journalOrdner();

class Lauf
{
public:
    // Makes this run's folder below basis and locks it; throws Fehler when
    // that is impossible.
    explicit Lauf(const QString &basis);
    ~Lauf();
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;

    const QString &ordner() const { return m_ordner; }

    // The folders below basis of runs that did not end and whose process is
    // gone, each locked for the caller.
    static std::vector<std::unique_ptr<Lauf>> verwaiste(const QString &basis);

    // The page journals in this run's folder.
    QStringList journale() const;
    // Removes the folder with everything in it.
    void entferne();

private:
    Lauf() = default;
    QString m_ordner;
    int m_sperre = -1;
};
