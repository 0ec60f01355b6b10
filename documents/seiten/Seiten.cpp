#include "Seiten.h"

#include "Dokument.h"
#include "Fehler.h"
#include "RichEdit.h"

#include <QTabWidget>
#include <QVBoxLayout>

const QString Seiten::Unbenannt = Dokument::Unbenannt;

QString listenIndexFehler(int i)
{
    return QStringLiteral("Der Index der Liste überschreitet das Maximum (%1)").arg(i);
}

namespace {

QString wirdGeladen(const Dokument &d)
{
    return QStringLiteral("„%1“ wird noch geladen").arg(d.titel());
}

} // namespace

Seiten::Seiten(QTabWidget *kartei, QObject *parent)
    : QObject(parent)
    , m_kartei(kartei)
{
}

Seiten::~Seiten() = default;

int Seiten::anzahl() const
{
    return m_kartei->count();
}

int Seiten::aktuellerIndex() const
{
    return m_kartei->currentIndex();
}

Dokument &Seiten::dokument(int i) const
{
    if (i < 0 || size_t(i) >= m_dokumente.size())
        throw Fehler(listenIndexFehler(i));
    return *m_dokumente[size_t(i)];
}

Dokument *Seiten::dokumentVon(const RichEdit *editor) const
{
    for (const auto &d : m_dokumente)
        if (&d->editor() == editor)
            return d.get();
    return nullptr;
}

RichEdit *Seiten::editor(int i) const
{
    return &dokument(i).editor();
}

int Seiten::indexVon(const RichEdit *editor) const
{
    for (size_t i = 0; i < m_dokumente.size(); ++i)
        if (&m_dokumente[i]->editor() == editor)
            return int(i);
    return -1;
}

Dokument &Seiten::neueSeite()
{
    QWidget *seite;
    if (!m_karteiBelegt && m_kartei->count() == 1 && m_dokumente.empty()) {
        seite = m_kartei->widget(0);
        m_kartei->setTabText(0, Unbenannt);
    } else {
        seite = new QWidget;
        auto *layout = new QVBoxLayout(seite);
        layout->setContentsMargins(0, 0, 0, 0);
        // The notebook makes the page current while the documents still
        // belong to the pages before it.
        m_kartei->addTab(seite, Unbenannt);
    }
    const int index = m_kartei->indexOf(seite);

    auto *editor = new RichEdit(seite);
    editor->setObjectName(QStringLiteral("Editor%1").arg(m_editorZaehler));
    ++m_editorZaehler;
    m_dokumente.insert(m_dokumente.begin() + index, std::make_unique<Dokument>(editor));
    editor->setBeschriftung(Unbenannt);
    seite->layout()->addWidget(editor);
    // Shown at once (the layout would show it only on the next turn of the
    // event loop), so that it can take the keys now.
    editor->show();
    m_kartei->setCurrentIndex(index);
    // Keys typed next go into the new page. Where the window is not active
    // yet (a dialog is closing, the program is starting), the editor takes
    // them as soon as it is.
    editor->setFocus();
    emit seiteGemacht(m_dokumente[size_t(index)].get());
    return *m_dokumente[size_t(index)];
}

void Seiten::binde(int i, const std::optional<QString> &pfad)
{
    dokument(i).binde(pfad);
    titelNachDatei(i);
}

void Seiten::titelNachDatei(int i)
{
    const Dokument &d = dokument(i);
    m_kartei->setTabText(i, d.titel());
    d.editor().setBeschriftung(d.titel());
}

void Seiten::entferneSeite(int i)
{
    if (i < 0 || i >= m_kartei->count() || size_t(i) >= m_dokumente.size())
        throw Fehler(listenIndexFehler(i));
    // A page being filled is still in use by its load.
    if (m_dokumente[size_t(i)]->laedt())
        throw Fehler(wirdGeladen(*m_dokumente[size_t(i)]));
    QWidget *seite = m_kartei->widget(i);
    QWidget *fokus = m_kartei->window()->focusWidget();
    const bool seiteHatteFokus = fokus && seite->isAncestorOf(fokus);
    const QString editorName = m_dokumente[size_t(i)]->editor().objectName();
    const std::unique_ptr<Dokument> weg = std::move(m_dokumente[size_t(i)]);
    m_dokumente.erase(m_dokumente.begin() + i);
    m_kartei->removeTab(i);
    delete seite;
    // The keys were in the page that went: the page that is current now
    // takes them, so they do not go nowhere.
    if (seiteHatteFokus && hatDokument(aktuellerIndex()))
        aktuellerEditor()->setFocus();
    emit seiteEntfernt(editorName);
}

void Seiten::gibListenFrei(const QStringList &behalten)
{
    for (const auto &d : m_dokumente)
        if (d->laedt())
            throw Fehler(wirdGeladen(*d));
    emit listenFreigegeben(behalten);
    m_dokumente.clear();
}

QString Seiten::titel(int i) const
{
    return m_kartei->tabText(i);
}

QStringList Seiten::Dateinamen() const
{
    QStringList namen;
    namen.reserve(qsizetype(m_dokumente.size()));
    for (const auto &d : m_dokumente)
        namen.append(d->dateiname());
    return namen;
}

QStringList Seiten::Editornamen() const
{
    QStringList namen;
    namen.reserve(qsizetype(m_dokumente.size()));
    for (const auto &d : m_dokumente)
        namen.append(d->editor().objectName());
    return namen;
}
