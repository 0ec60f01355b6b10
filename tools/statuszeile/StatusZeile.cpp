#include "StatusZeile.h"

#include "RichEdit.h"

#include <QLabel>
#include <QResizeEvent>

StatusZeile::StatusZeile(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusZeile"));
    setSizeGripEnabled(true);
    const int breiten[4] = {50, 50, 70, 0};
    const QString start[4] = {QStringLiteral("X:"), QStringLiteral("Y:"), QString(), QStringLiteral("Zeilen gesamt: 0")};
    const QString beschreibung[4] = {QStringLiteral("Spalte"), QStringLiteral("Zeile"),
                                     QStringLiteral("Änderungsmarke"), QStringLiteral("Zeilenzahl")};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(start[i], this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAccessibleDescription(beschreibung[i]);
        panel->setTextFormat(Qt::PlainText);
        if (breiten[i] > 0)
            panel->setFixedWidth(breiten[i]);
        else
            panel->setMinimumWidth(50);
        m_panels[i] = panel;
        m_breiten[i] = breiten[i];
    }
    // The bar is 19 pixels high.
    setFixedHeight(Hoehe);
    ordneAn();
}

// The panels lie side by side from the bar's left edge, each one's right
// edge at the sum of the widths before it, over the bar's whole height; the
// last one reaches to the size grip. They are placed here rather than by
// QStatusBar's layout, which keeps room above, below and between its items.
void StatusZeile::ordneAn()
{
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        m_panels[i]->setGeometry(x, 0, m_panels[i]->width(), height());
        x += m_panels[i]->width();
    }
    const int griff = isSizeGripEnabled() ? qMax(height(), 16) : 0;
    m_panels[3]->setGeometry(x, 0, qMax(m_panels[3]->minimumWidth(), width() - x - griff), height());
}

void StatusZeile::resizeEvent(QResizeEvent *e)
{
    QStatusBar::resizeEvent(e);
    ordneAn();
}

QString StatusZeile::panelText(int i) const
{
    return m_panels[i]->text();
}

void StatusZeile::setzePanel(int i, const QString &text)
{
    if (m_panels[i]->text() == text)
        return;
    m_panels[i]->setText(text);
    // A panel of fixed width grows when its text needs more room (line
    // numbers of a file with hundreds of thousands of lines): a number cut
    // off would read as another number. It never shrinks below its width.
    if (m_breiten[i] > 0) {
        const QLabel &panel = *m_panels[i];
        const QMargins rand = panel.contentsMargins();
        // The text, the frame, and the indent a framed label keeps.
        const int noetig = panel.fontMetrics().horizontalAdvance(text) + rand.left() + rand.right()
                           + 2 * panel.margin() + panel.fontMetrics().horizontalAdvance(u'x');
        const int breite = qMax(m_breiten[i], noetig);
        if (m_panels[i]->width() != breite) {
            m_panels[i]->setFixedWidth(breite);
            ordneAn();
        }
    }
}

StatusWerte statusWerte(const RichEdit &editor)
{
    const int start = editor.selStart();
    const int zeile = editor.lineFromChar(start);
    return {start - editor.lineIndex(zeile), zeile + 1, editor.lineCount()};
}

void StatusZeile::zeigeEditor(const RichEdit &editor)
{
    const StatusWerte w = statusWerte(editor);
    setzePanel(3, QStringLiteral("Zeilen gesamt: %1").arg(w.zeilen));
    setzePanel(0, QStringLiteral("X: %1").arg(w.spalte));
    setzePanel(1, QStringLiteral("Y: %1").arg(w.zeile));
    if (editor.isModified())
        setzePanel(2, Geaendert);
    else if (panelText(2) == Geaendert)
        setzePanel(2, Unveraendert);
}
