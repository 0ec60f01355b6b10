#pragma once
// The status bar with its four panels: column, line, changed mark, line count.
// zeigeEditor() refreshes the panels from one editor: the column and line of
// the selection start, the line count, and the changed mark that follows the
// editor's modified flag ("Geändert" while modified, eight blanks once the
// page is no longer modified).

#include <QStatusBar>

class QLabel;
class RichEdit;

class StatusZeile : public QStatusBar
{
    Q_OBJECT

public:
    static inline const QString Geaendert = QStringLiteral("Geändert");
    static inline const QString Unveraendert = QStringLiteral("        ");

    explicit StatusZeile(QWidget *parent = nullptr);

    QString panelText(int i) const;
    void setzePanel(int i, const QString &text);

    void zeigeEditor(const RichEdit &editor);

    static constexpr int Hoehe = 19;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void ordneAn();

    QLabel *m_panels[4];
    int m_breiten[4];   // each panel's own width; a longer text widens it
};

struct StatusWerte {
    int spalte;
    int zeile;      // counted from 1
    int zeilen;
};
StatusWerte statusWerte(const RichEdit &editor);
