#include "Seiten.h"

#include "Fehler.h"
#include "RichEdit.h"

#include <QTabWidget>
#include <QVBoxLayout>

QString listenIndexFehler(int i)
{
    return QStringLiteral("Der Index der Liste überschreitet das Maximum (%1)").arg(i);
}

Seiten::Seiten(QTabWidget *kartei, QObject *parent)
    : QObject(parent)
    , m_kartei(kartei)
{
}

int Seiten::anzahl() const
{
    return m_kartei->count();
}

int Seiten::aktuellerIndex() const
{
    return m_kartei->currentIndex();
}

RichEdit *Seiten::editor(int i) const
{
    if (i < 0 || i >= Editornamen.size())
        throw Fehler(listenIndexFehler(i));
    QWidget *seite = m_kartei->widget(i);
    auto *e = seite ? seite->findChild<RichEdit *>(Editornamen.at(i)) : nullptr;
    if (!e)
        throw Fehler(listenIndexFehler(i));
    return e;
}

int Seiten::indexVon(const RichEdit *editor) const
{
    return editor ? Editornamen.indexOf(editor->objectName()) : -1;
}

RichEdit *Seiten::neueSeite()
{
    QWidget *seite;
    if (!KarteiBelegt && m_kartei->count() == 1) {
        seite = m_kartei->widget(0);
        m_kartei->setTabText(0, Unbenannt);
    } else {
        seite = new QWidget;
        auto *layout = new QVBoxLayout(seite);
        layout->setContentsMargins(0, 0, 0, 0);
        m_kartei->addTab(seite, Unbenannt);
    }
    const int index = m_kartei->indexOf(seite);

    auto *editor = new RichEdit(seite);
    editor->setObjectName(QStringLiteral("Editor%1").arg(EditorZaehler));
    ++EditorZaehler;
    Editornamen.append(editor->objectName());
    seite->layout()->addWidget(editor);
    m_kartei->setCurrentIndex(index);
    return editor;
}

void Seiten::entferneSeite(int i)
{
    if (i < 0 || i >= m_kartei->count())
        throw Fehler(listenIndexFehler(i));
    QWidget *seite = m_kartei->widget(i);
    if (i < Dateinamen.size())
        Dateinamen.removeAt(i);
    if (i < Editornamen.size())
        Editornamen.removeAt(i);
    m_kartei->removeTab(i);
    delete seite;
}

void Seiten::setzeTitel(int i, const QString &titel)
{
    m_kartei->setTabText(i, titel);
}

QString Seiten::titel(int i) const
{
    return m_kartei->tabText(i);
}
