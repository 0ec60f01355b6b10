#include "Journal.h"

#include "Dokument.h"
#include "Fehler.h"
#include "Journaldatei.h"
#include "Lauf.h"
#include "RichEdit.h"
#include "RtfInScheiben.h"
#include "Schreiber.h"
#include "Seiten.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Makes the folder's entries (a rename into or out of it) durable.
void ordnerAufPlatte(const QString &ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Journal::Journal(Seiten &seiten, const QString &basis, std::function<void(const QString &)> meldeFehler, QObject *parent)
    : QObject(parent)
    , m_seiten(seiten)
    , m_lauf(std::make_unique<Lauf>(basis))
    , m_schreiber(std::make_unique<Schreiber>())
    , m_meldeFehler(std::move(meldeFehler))
{
    m_ruhe.setSingleShot(true);
    m_ruhe.setInterval(ruheMs);
    m_spaetestens.setSingleShot(true);
    m_spaetestens.setInterval(spaetestensMs);
    connect(&m_ruhe, &QTimer::timeout, this, [this] { journaliere(); });
    connect(&m_spaetestens, &QTimer::timeout, this, [this] { journaliere(); });

    connect(&m_seiten, &Seiten::seiteGemacht, this, &Journal::beobachte);
    connect(&m_seiten, &Seiten::seiteEntfernt, this, &Journal::entferne);
    connect(&m_seiten, &Seiten::listenFreigegeben, this, [this](const QStringList &behalten) {
        // The program ends normally: what the user did not save was
        // declined, but for the pages to keep (their save was cancelled):
        // these are journaled as they are now, for the next start to offer.
        const QSet<QString> bleiben(behalten.cbegin(), behalten.cend());
        for (const QString &name : m_rtfLaeufe.keys()) {
            const QPointer<RtfInScheiben> lauf = m_rtfLaeufe.value(name);
            if (bleiben.contains(name) && lauf && lauf->laeuft())
                lauf->schreibeZuEnde();
            else
                beendeRtf(name);
        }
        journaliere(true, &bleiben);
        m_geaendert.clear();
        for (const QString &name : QSet<QString>(m_journaliert))
            if (!bleiben.contains(name))
                entferne(name);
        m_schreiber->warteBisLeer();
    });
    for (int i = 0; i < m_seiten.anzahl(); ++i)
        if (m_seiten.hatDokument(i)) {
            beobachte(&m_seiten.dokument(i));
            if (m_seiten.editor(i)->isModified())
                markiere(m_seiten.editor(i)->objectName());
        }
}

Journal::~Journal()
{
    // Whatever is waiting is written; the folder goes only when no page of
    // this run has a journal left in it.
    m_schreiber.reset();
    if (m_lauf->journale().isEmpty())
        m_lauf->entferne();
}

QString Journal::ordner() const
{
    return m_lauf->ordner();
}

QString Journal::dateiFuer(const QString &editorName) const
{
    return m_lauf->ordner() + u'/' + editorName + QStringLiteral(".seite");
}

void Journal::beobachte(Dokument *d)
{
    RichEdit *editor = &d->editor();
    const QString name = editor->objectName();
    // One call per change while typing: a name put into a set and a timer
    // started again.
    connect(editor, &RichEdit::changed, this, [this, name] { markiere(name); });
    connect(editor, &RichEdit::modificationChanged, this, [this, name] { markiere(name); });
}

void Journal::markiere(const QString &editorName)
{
    m_geaendert.insert(editorName);
    if (!m_offenSeit.contains(editorName))
        m_offenSeit[editorName].start();
    m_ruhe.start();
    if (!m_spaetestens.isActive())
        m_spaetestens.start();
}

void Journal::journaliere(bool sofort, const QSet<QString> *nur)
{
    m_ruhe.stop();
    m_spaetestens.stop();
    QSet<QString> geaendert = std::exchange(m_geaendert, {});
    if (nur)
        geaendert.intersect(*nur);
    for (int i = 0; i < m_seiten.anzahl(); ++i) {
        if (!m_seiten.hatDokument(i))
            continue;
        const Dokument &d = m_seiten.dokument(i);
        const QString name = d.editor().objectName();
        // A page being filled holds no work of the user's yet.
        if (!geaendert.contains(name) || d.laedt())
            continue;
        if (!d.editor().isModified()) {
            entferne(name);
            continue;
        }
        JournalKopf kopf;
        if (d.hatDatei())
            kopf.pfad = d.pfad();
        kopf.titel = d.titel();
        kopf.format = d.format();
        kopf.gemischteEnden = d.gemischteEnden();
        kopf.identitaet = d.identitaet();
        kopf.rtfVerluste = d.rtfVerluste();
        kopf.rtf = !d.editor().isPlainText();
        kopf.formatiert = kopf.rtf && d.editor().hasFormatting();
        kopf.auswahlAnfang = d.editor().selStart();
        kopf.auswahlLaenge = d.editor().selLength();
        if (inhaltIstRtf(kopf) && !sofort && !ueberfaellig(name) && d.editor().textLength() > sofortBisZeichen) {
            beginneRtf(name, d, kopf);
            continue;
        }
        beendeRtf(name);
        schreibe(name, kopf, std::make_shared<const Dokument::Inhalt>(d.schnappschuss()));
    }
}

bool Journal::istGeaendert(const QString &editorName) const
{
    for (int i = 0; i < m_seiten.anzahl(); ++i)
        if (m_seiten.hatDokument(i) && m_seiten.editor(i)->objectName() == editorName)
            return m_seiten.editor(i)->isModified();
    return false;
}

bool Journal::ueberfaellig(const QString &editorName) const
{
    const auto seit = m_offenSeit.constFind(editorName);
    return seit != m_offenSeit.cend() && seit->isValid() && seit->elapsed() >= ueberfaelligMs;
}

void Journal::beginneRtf(const QString &editorName, const Dokument &d, const JournalKopf &kopf)
{
    // A run still going reads the page as it is now: any change would have
    // ended it.
    if (const QPointer<RtfInScheiben> lauf = m_rtfLaeufe.value(editorName); lauf && lauf->laeuft())
        return;
    d.editor().withDocument([&](const QTextDocument &doc) {
        auto *lauf = new RtfInScheiben(
            doc,
            [this, editorName, kopf](QByteArray rtf) {
                beendeRtf(editorName);
                // Saved meanwhile (which does not change the document): no journal.
                if (!istGeaendert(editorName))
                    return;
                auto inhalt = std::make_shared<Dokument::Inhalt>();
                inhalt->rtf = true;
                inhalt->rtfBytes = std::move(rtf);
                schreibe(editorName, kopf, std::move(inhalt));
            },
            this);
        // Given up: the change that ended it marked the page again.
        connect(lauf, &RtfInScheiben::aufgegeben, this, [this, editorName] { beendeRtf(editorName); });
        connect(lauf, &RtfInScheiben::misslungen, this, [this, editorName] {
            beendeRtf(editorName);
            meldeEinmal(QStringLiteral("Die Sicherung ungesicherter Änderungen „%1“ kann nicht geschrieben werden")
                            .arg(dateiFuer(editorName)));
        });
        m_rtfLaeufe.insert(editorName, lauf);
    });
}

void Journal::beendeRtf(const QString &editorName)
{
    // Called from the run's own signals, so it goes once they are done.
    if (const QPointer<RtfInScheiben> lauf = m_rtfLaeufe.take(editorName)) {
        if (lauf->laeuft())
            lauf->gibAuf();
        lauf->deleteLater();
    }
}

void Journal::schreibe(const QString &editorName, const JournalKopf &kopf,
                       std::shared_ptr<const Dokument::Inhalt> inhalt)
{
    m_offenSeit.remove(editorName);
    const QString datei = dateiFuer(editorName);
    m_journaliert.insert(editorName);
    QPointer<Journal> selbst(this);
    m_schreiber->gib([datei, kopf, inhalt, selbst] {
        try {
            schreibeJournal(datei, kopf, inhalt->text, inhalt->rtfBytes);
        } catch (const Fehler &f) {
            QMetaObject::invokeMethod(
                selbst.data(), [selbst, text = f.text()] { if (selbst) selbst->meldeEinmal(text); },
                Qt::QueuedConnection);
        }
    });
}

void Journal::meldeEinmal(const QString &text)
{
    if (!m_fehlerGemeldet && m_meldeFehler) {
        m_fehlerGemeldet = true;
        m_meldeFehler(text);
    }
}

void Journal::entferne(const QString &editorName)
{
    m_geaendert.remove(editorName);
    m_offenSeit.remove(editorName);
    beendeRtf(editorName);
    if (!m_journaliert.remove(editorName))
        return;
    // After any write of this page still waiting.
    const QString datei = dateiFuer(editorName);
    m_schreiber->gib([datei] { QFile::remove(datei); });
}

void Journal::sichereJetzt()
{
    // Runs still going are complete, and everything else is written at once.
    const QList<QPointer<RtfInScheiben>> laeufe = m_rtfLaeufe.values();
    for (const QPointer<RtfInScheiben> &lauf : laeufe)
        if (lauf)
            lauf->schreibeZuEnde();
    journaliere(true);
    m_schreiber->warteBisLeer();
}

QList<JournalEintrag> Journal::verwaisteSeiten()
{
    m_verwaiste = Lauf::verwaiste(QFileInfo(m_lauf->ordner()).path());
    QList<JournalEintrag> seiten;
    for (const auto &lauf : m_verwaiste)
        for (const QString &datei : lauf->journale())
            if (std::optional<JournalEintrag> e = liesJournal(datei))
                seiten.append(std::move(*e));
    return seiten;
}

bool Journal::uebernimmSeite(const QString &datei, const QString &editorName)
{
    // A rename within the journal folder needs no space: even a full disk
    // leaves the page with its journal. What this run writes for the page
    // later replaces it the same safe way.
    const QString ziel = dateiFuer(editorName);
    if (::rename(QFile::encodeName(datei).constData(), QFile::encodeName(ziel).constData()) != 0) {
        m_uebernahmeUnvollstaendig = true;
        return false;
    }
    ordnerAufPlatte(QFileInfo(ziel).path());
    ordnerAufPlatte(QFileInfo(datei).path());
    m_journaliert.insert(editorName);
    return true;
}

void Journal::uebernimm()
{
    // A folder goes only once every page read from it lives on in this
    // run's journal; else all stay, to be offered again at the next start.
    if (std::exchange(m_uebernahmeUnvollstaendig, false)) {
        legeBeiseite();
        return;
    }
    for (const auto &lauf : m_verwaiste)
        lauf->entferne();
    m_verwaiste.clear();
}

void Journal::legeBeiseite()
{
    // Unlocked and left as they are: the next start offers them again.
    m_verwaiste.clear();
}
