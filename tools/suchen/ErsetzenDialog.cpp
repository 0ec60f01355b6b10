/*
 * Builds the find-and-replace dialog and keeps its state in the widgets themselves, so closing and
 * reopening it preserves the texts and options. Button clicks are passed straight on as the
 * dialog's signals, and the owner reads the texts and options back through the getters. Each
 * change of the search text re-checks whether the action buttons may be used. The remaining
 * methods bring the window forward, restore its focus and move it off a match.
 */
#include "ErsetzenDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A line break in a one-line field: each break (CR LF counted as one)
// becomes one blank, so a pasted "Hallo\nWelt" reads "Hallo Welt".
QString ohneZeilenumbruch(QString text)
{
    // CR LF pairs must go first; the loop below replaces character by character and would turn
    // each pair into two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

// The fields hold one line: whatever way a break comes in (pasting, dropping,
// an input method), it is turned into a blank at once.
void haeltEineZeile(QLineEdit *feld)
{
    QObject::connect(feld, &QLineEdit::textChanged, feld, [feld](const QString &text) {
        const QString einzeilig = ohneZeilenumbruch(text);
        // setText() below emits textChanged again. That nested call finds no break left and
        // returns here, which ends the recursion.
        if (einzeilig == text)
            return;
        // setText() moves the caret to the end, so its place is worked out first by converting
        // only the text before it. With "a\r\nb" and the caret at 3, the part "a\r\n" becomes "a
        // ", and the caret goes to 2.
        const int caret = int(ohneZeilenumbruch(text.left(feld->cursorPosition())).size());
        feld->setText(einzeilig);
        feld->setCursorPosition(caret);
    });
}

QLineEdit *neuesFeld(const QString &objektName, const QString &barrierefrei, QWidget *parent)
{
    auto *feld = new QLineEdit(parent);
    haeltEineZeile(feld);
    feld->setObjectName(objektName);
    feld->setMaxLength(ErsetzenDialog::maxLaenge);
    feld->setAccessibleName(barrierefrei);
    feld->setMinimumWidth(220);
    return feld;
}

QPushButton *neuerKnopf(const QString &text, const QString &objektName, QWidget *parent)
{
    auto *knopf = new QPushButton(text, parent);
    knopf->setObjectName(objektName);
    knopf->setAccessibleName(text);
    // Buttons in a dialog are auto-default otherwise and would take over Enter when focused. This
    // way Enter stays with the one default button set in the constructor.
    knopf->setAutoDefault(false);
    return knopf;
}

} // namespace

ErsetzenDialog::ErsetzenDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ErsetzenDialog"));
    setWindowTitle(QStringLiteral("Ersetzen"));
    setAccessibleName(QStringLiteral("Ersetzen"));
    setModal(false);

    m_suchText = neuesFeld(QStringLiteral("DialogSuchtext"), QStringLiteral("Suchen nach"), this);
    m_ersatzText = neuesFeld(QStringLiteral("DialogErsatztext"), QStringLiteral("Ersetzen durch"), this);
    m_ganzesWort = new QCheckBox(QStringLiteral("Nur ganzes Wort suchen"), this);
    m_ganzesWort->setObjectName(QStringLiteral("DialogGanzesWort"));
    m_ganzesWort->setAccessibleName(m_ganzesWort->text());
    m_grossKlein = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    m_grossKlein->setObjectName(QStringLiteral("DialogGrossKlein"));
    m_grossKlein->setAccessibleName(m_grossKlein->text());

    m_weitersuchen = neuerKnopf(QStringLiteral("Weitersuchen"), QStringLiteral("DialogWeitersuchen"), this);
    m_ersetzen = neuerKnopf(QStringLiteral("Ersetzen"), QStringLiteral("DialogErsetzen"), this);
    m_alleErsetzen = neuerKnopf(QStringLiteral("Alle ersetzen"), QStringLiteral("DialogAlleErsetzen"), this);
    m_abbrechen = neuerKnopf(QStringLiteral("Abbrechen"), QStringLiteral("DialogAbbrechen"), this);
    m_weitersuchen->setDefault(true);   // Enter in a field searches on

    auto *felder = new QFormLayout;
    auto *suchLabel = new QLabel(QStringLiteral("Suchen nach:"), this);
    suchLabel->setBuddy(m_suchText);
    auto *ersatzLabel = new QLabel(QStringLiteral("Ersetzen durch:"), this);
    ersatzLabel->setBuddy(m_ersatzText);
    felder->addRow(suchLabel, m_suchText);
    felder->addRow(ersatzLabel, m_ersatzText);

    auto *links = new QVBoxLayout;
    links->addLayout(felder);
    links->addSpacing(6);
    links->addWidget(m_ganzesWort);
    links->addWidget(m_grossKlein);
    links->addStretch();

    auto *knoepfe = new QVBoxLayout;
    knoepfe->addWidget(m_weitersuchen);
    knoepfe->addWidget(m_ersetzen);
    knoepfe->addWidget(m_alleErsetzen);
    knoepfe->addWidget(m_abbrechen);
    knoepfe->addStretch();

    auto *haupt = new QHBoxLayout(this);
    haupt->addLayout(links, 1);
    haupt->addLayout(knoepfe);

    // The clicks are connected signal to signal; the dialog does no searching itself.
    connect(m_weitersuchen, &QPushButton::clicked, this, &ErsetzenDialog::weitersuchen);
    connect(m_ersetzen, &QPushButton::clicked, this, &ErsetzenDialog::ersetzen);
    connect(m_alleErsetzen, &QPushButton::clicked, this, &ErsetzenDialog::alleErsetzen);
    // Cancel only hides the dialog and sends the owner none of the three action signals.
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_suchText, &QLineEdit::textChanged, this, &ErsetzenDialog::knoepfePruefen);
    // The field starts empty and has emitted nothing yet, so the buttons are disabled by this
    // direct call.
    knoepfePruefen();
}

void ErsetzenDialog::zeige()
{
    // show() has no effect on a dialog already visible; raise() and activateWindow() bring that
    // one forward.
    show();
    raise();
    activateWindow();
    m_suchText->setFocus();
    m_suchText->selectAll();
}

void ErsetzenDialog::holeFokusZurueck()
{
    // A dialog the user has closed stays closed.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    // The dialog remembers which of its fields or buttons had the focus.
    if (QWidget *zuletzt = focusWidget())
        zuletzt->setFocus(Qt::OtherFocusReason);
    else
        m_suchText->setFocus(Qt::OtherFocusReason);
}

void ErsetzenDialog::weicheAus(const QRect &treffer)
{
    // An empty rectangle means the match's place on the screen is unknown, so there is nothing to
    // avoid.
    if (!isVisible() || treffer.isEmpty())
        return;
    constexpr int abstand = 12;
    const QRect rahmen = frameGeometry();
    // A dialog that already keeps 12 pixels clear of the match on every side stays where the user
    // put it.
    if (!rahmen.intersects(treffer.adjusted(-abstand, -abstand, abstand, abstand)))
        return;
    const QScreen *bildschirm = screen();
    // Without a screen the area is invalid, both checks below are skipped, and the dialog simply
    // goes under the match.
    const QRect flaeche = bildschirm ? bildschirm->availableGeometry() : QRect();
    // frameGeometry() holds the window manager's frame, move() places the
    // frame's top left corner.
    QPoint ziel(rahmen.left(), treffer.bottom() + 1 + abstand);
    // QRect::bottom() is the last row inside, hence the + 1. On a screen with rows 0 to 1079, a
    // match from 800 to 819 and a dialog 300 high give 832 + 300 = 1132, more than 1080, so the
    // dialog goes above, to 800 - 12 - 300 = 488.
    if (flaeche.isValid() && ziel.y() + rahmen.height() > flaeche.bottom() + 1)
        ziel.setY(treffer.top() - abstand - rahmen.height());
    if (flaeche.isValid() && ziel.y() < flaeche.top()) {
        // Neither above nor below: beside the match, on the side with more room.
        ziel.setY(rahmen.top());
        // Equal room on both sides picks the right. With columns 0 to 1919 and a match from 300 to
        // 399, 1520 is more than 300, so the left edge lands at 399 + 1 + 12 = 412.
        const bool rechts = flaeche.right() - treffer.right() >= treffer.left() - flaeche.left();
        ziel.setX(rechts ? treffer.right() + 1 + abstand : treffer.left() - abstand - rahmen.width());
    }
    move(ziel);
}

QString ErsetzenDialog::suchText() const
{
    return m_suchText->text();
}

QString ErsetzenDialog::ersatzText() const
{
    return m_ersatzText->text();
}

SuchOptionen ErsetzenDialog::optionen() const
{
    // Read afresh on each call, so a box ticked between two searches counts for the next one.
    SuchOptionen o;
    o.ganzesWort = m_ganzesWort->isChecked();
    o.grossKlein = m_grossKlein->isChecked();
    return o;
}

// Searching for nothing finds nothing: the three action buttons wait for a text.
void ErsetzenDialog::knoepfePruefen()
{
    // The field is read instead of the signal's argument, because after a line break was replaced
    // the outer signal still carries the old text. While the default button is disabled, Enter
    // starts no search either.
    const bool text = !m_suchText->text().isEmpty();
    m_weitersuchen->setEnabled(text);
    m_ersetzen->setEnabled(text);
    m_alleErsetzen->setEnabled(text);
}
