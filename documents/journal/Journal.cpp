#include "Journal.h"

#include "Dokument.h"
#include "Fehler.h"
#include "Journaldatei.h"
#include "Lauf.h"
#include "RichEdit.h"
#include "Schreiber.h"
#include "Seiten.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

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
    connect(&m_ruhe, &QTimer::timeout, this, &Journal::journaliere);
    connect(&m_spaetestens, &QTimer::timeout, this, &Journal::journaliere);

    connect(&m_seiten, &Seiten::seiteGemacht, this, &Journal::beobachte);
    connect(&m_seiten, &Seiten::seiteEntfernt, this, &Journal::entferne);
    connect(&m_seiten, &Seiten::listenFreigegeben, this, [this] {
        // The program ends normally: what the user did not save was declined.
        m_geaendert.clear();
        for (const QString &name : std::as_const(m_journaliert))
            entferne(name);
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
    m_ruhe.start();
    if (!m_spaetestens.isActive())
        m_spaetestens.start();
}

void Journal::journaliere()
{
    m_ruhe.stop();
    m_spaetestens.stop();
    const QSet<QString> geaendert = std::exchange(m_geaendert, {});
    for (int i = 0; i < m_seiten.anzahl(); ++i) {
        if (!m_seiten.hatDokument(i))
            continue;
        const Dokument &d = m_seiten.dokument(i);
        const QString name = d.editor().objectName();
        if (!geaendert.contains(name))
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
        auto inhalt = std::make_shared<Dokument::Inhalt>(d.schnappschuss());
        kopf.rtf = inhalt->rtf;
        const QString datei = dateiFuer(name);
        m_journaliert.insert(name);
        QPointer<Journal> selbst(this);
        m_schreiber->gib([datei, kopf, inhalt, selbst] {
            try {
                schreibeJournal(datei, kopf, inhalt->text, inhalt->rtfBytes);
            } catch (const Fehler &f) {
                QMetaObject::invokeMethod(
                    selbst.data(),
                    [selbst, text = f.text()] {
                        if (selbst && !selbst->m_fehlerGemeldet && selbst->m_meldeFehler) {
                            selbst->m_fehlerGemeldet = true;
                            selbst->m_meldeFehler(text);
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
    }
}

void Journal::entferne(const QString &editorName)
{
    m_geaendert.remove(editorName);
    if (!m_journaliert.remove(editorName))
        return;
    // After any write of this page still waiting.
    const QString datei = dateiFuer(editorName);
    m_schreiber->gib([datei] { QFile::remove(datei); });
}

void Journal::sichereJetzt()
{
    journaliere();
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

void Journal::uebernimm()
{
    for (const auto &lauf : m_verwaiste)
        lauf->entferne();
    m_verwaiste.clear();
}

void Journal::legeBeiseite()
{
    for (const auto &lauf : m_verwaiste)
        lauf->legeBeiseite();
    m_verwaiste.clear();
}
