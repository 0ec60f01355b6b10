#pragma once
// Dialoge shown with Qt's widgets, parented to the given window.

#include "Dialoge.h"

class QFontDialog;
class QWidget;

class QtDialoge : public Dialoge
{
public:
    explicit QtDialoge(QWidget *parent) : m_parent(parent) {}

    Knopf meldung(MeldungsArt art, const QString &text, Knoepfe knoepfe) override;
    void fehlerBox(const QString &text) override;
    std::optional<QString> oeffnenDialog(const QString &startName) override;
    std::optional<SpeicherWahl> speichernDialog(const QString &startName, int filter) override;
    std::optional<QFont> schriftDialog(const QFont &start) override;

private:
    QWidget *m_parent;
};

// Sets up Qt's font dialog as the program's font dialog: no effects (strike-out,
// underline) are offered, and the face box starts empty.
void richteSchriftDialogEin(QFontDialog &dialog);
