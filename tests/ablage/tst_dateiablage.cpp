// Files dropped on the main window and on its editors: real QMimeData URLs,
// delivered as a window system would (enter, move, drop) to the window that
// installs its DateiAblage itself; files open through its Offnen, folders and
// remote addresses give one German warning.

#include "RichEdit.h"
#include "ScriptedDialoge.h"
#include "Seiten.h"
#include "THauptfenster.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// The defaults describe a refused drag: ziehUndLasseFallen() returns them unchanged when the enter
// event is not accepted, so no move or drop is sent in that case.
struct Ergebnis {
    bool angenommen = false;
    Qt::DropAction aktion = Qt::IgnoreAction;
};

// Drags data over ziel and drops it there, the way Qt delivers a drag from
// another program: DragEnter (passed up to a parent that accepts drops),
// DragMove, then Drop to the widget that took the enter.
Ergebnis ziehUndLasseFallen(QWidget *ziel, QMimeData *daten,
                            Qt::DropActions moeglich = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                            Qt::DropAction vorschlag = Qt::CopyAction)
{
    // The position is in ziel's own coordinates, because the events go straight to the widget and
    // are not found by a hit test on the window.
    const QPoint mitte = ziel->rect().center();
    QDragEnterEvent enter(mitte, moeglich, daten, Qt::LeftButton, Qt::NoModifier);
    // The constructor takes the permitted actions but no suggestion, so the suggested one is set
    // afterwards, on each of the three events.
    enter.setDropAction(vorschlag);
    QApplication::sendEvent(ziel, &enter);
    if (!enter.isAccepted())
        return {};
    QDragMoveEvent move(mitte, moeglich, daten, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(vorschlag);
    // Move and drop are addressed to ziel again, but Qt redirects both to the widget that accepted
    // the enter, which may be a parent of ziel.
    QApplication::sendEvent(ziel, &move);
    QDropEvent drop(QPointF(mitte), moeglich, daten, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(vorschlag);
    QApplication::sendEvent(ziel, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}

// Drag events over a scroll area land on its viewport, not on the frame around it, so the viewport
// is the realistic target. Fetch it again after setPlainText(), since the old view is replaced
// then.
QWidget *ansichtVon(RichEdit *editor)
{
    auto *flaeche = qobject_cast<QAbstractScrollArea *>(editor->focusTarget());
    return flaeche ? flaeche->viewport() : editor->focusTarget();
}

} // namespace

// Each test follows one pattern: note the page count, drop, let the event loop run, then compare
// the pages beyond that count and the recorded warnings. The window is new for each test row,
// while the folder is shared by the whole run.
class TestDateiAblage : public QObject
{
    Q_OBJECT

private:
    // One folder for all tests. Files written by an earlier test are still there, so a test must
    // not assume that the folder is empty.
    QTemporaryDir m_ordner;
    std::unique_ptr<THauptfenster> m_fenster;
    // Borrowed: init() hands the owning pointer to the window, so this one may be used only
    // between init() and cleanup().
    ScriptedDialoge *m_dialoge = nullptr;

    // Keeps the order of the warnings and leaves out other kinds of message, so a comparison with
    // the whole list also shows one warning too many.
    QStringList meldungen() const
    {
        QStringList texte;
        for (const ScriptedDialoge::Gefragt &g : m_dialoge->gefragt) {
            if (g.art == MeldungsArt::Warnung)
                texte << g.text;
        }
        return texte;
    }

    // Opening for writing truncates, so a name can be used again in a later test. The file is
    // closed when f goes out of scope, before a caller drops it. qFatal() is used because QVERIFY
    // cannot return from a function with a result.
    QString datei(const QString &name, const QByteArray &inhalt = "Inhalt\n")
    {
        const QString pfad = m_ordner.filePath(name);
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(pfad));
        f.write(inhalt);
        return pfad;
    }
    Seiten &seiten() const { return m_fenster->seiten(); }
    // Relies on new pages being added behind the existing ones: with vorher = 1 and three files
    // opened, mid(1) gives the three new names in page order.
    QStringList neueDateinamen(int vorher) const { return seiten().Dateinamen().mid(vorher); }
    // Lets the queued opening run; a drop opens nothing before that.
    static void ereignisseAbarbeiten()
    {
        // Several rounds, because handling one event can queue another. Tests that expect nothing
        // to happen need this too, as they have no condition to wait for.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Turns the place named in a data row into the widget that gets the drop. A name that matches
    // none of the comparisons ends at the current editor in its present mode.
    QWidget *ziel(const QString &wo)
    {
        if (wo == "Statuszeile")
            return m_fenster->statusBar();
        if (wo == "Symbolleiste")
            return m_fenster->findChild<QToolBar *>();
        if (wo == "Karteireiter")
            return m_fenster->kartei()->tabBar();
        RichEdit *editor = m_fenster->Editor();
        if (wo == "Editor im Textmodus")
            editor->setPlainText(true);   // rebuilds the editor's view
        else if (wo == "Editor im RTF-Modus")
            editor->setPlainText(false);
        // The rebuilt view comes on screen through the event loop, as it
        // does before a user can drop anything on it.
        ereignisseAbarbeiten();
        // Looked up only now, because a viewport fetched before the mode change would belong to
        // the replaced view.
        return ansichtVon(editor);
    }

private slots:
    void initTestCase() { QVERIFY(m_ordner.isValid()); }

    // Runs before each data row. The window must be exposed first, so that its widgets have their
    // layout and a real place on screen when the drag events arrive.
    void init()
    {
        auto dialoge = std::make_unique<ScriptedDialoge>();
        m_dialoge = dialoge.get();
        m_fenster = std::make_unique<THauptfenster>(QStringList{}, std::move(dialoge));
        m_fenster->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenster.get()));
    }
    // Destroying the window after each row resets pages and warnings, so counts from one row
    // cannot leak into the next.
    void cleanup() { m_fenster.reset(); }

    void dateienOeffnenJeAufEigenerSeite_data()
    {
        QTest::addColumn<QString>("wo");
        QTest::addColumn<QStringList>("namen");
        QTest::addRow("Editor, eine Datei") << "Editor im RTF-Modus" << QStringList{"brief.txt"};
        QTest::addRow("Editor im Textmodus, zwei Dateien") << "Editor im Textmodus" << QStringList{"a.txt", "b.rtf"};
        QTest::addRow("Statuszeile, Name mit Umlaut und Leerzeichen") << "Statuszeile" << QStringList{"Grüße an alle.txt"};
        // The names are deliberately unsorted: pages in the order 1, 2, 3 would show that the
        // files had been sorted instead of opened as dropped.
        QTest::addRow("Symbolleiste, drei Dateien in Reihenfolge")
            << "Symbolleiste" << QStringList{"3.txt", "1.txt", "2.txt"};
        QTest::addRow("Karteireiter") << "Karteireiter" << QStringList{"notiz.txt"};
    }
    void dateienOeffnenJeAufEigenerSeite()
    {
        QFETCH(QString, wo);
        QFETCH(QStringList, namen);
        // Must come before the text and the page count are read, since choosing the target can
        // switch the editor's mode and rebuild its view.
        QWidget *z = ziel(wo);
        const QString textVorher = m_fenster->Editor()->text();
        const int vorher = seiten().anzahl();

        QStringList pfade;
        QList<QUrl> urls;
        for (const QString &name : namen) {
            pfade << datei(name);
            urls << QUrl::fromLocalFile(pfade.last());
        }
        QMimeData daten;
        daten.setUrls(urls);
        daten.setText(pfade.join('\n'));   // file managers offer the names as text too
        const Ergebnis e = ziehUndLasseFallen(z, &daten);

        QVERIFY(e.angenommen);
        QCOMPARE(e.aktion, Qt::CopyAction);
        // The drop only queues the opening, so the count is polled. Once it is right, the names
        // can be compared without waiting.
        QTRY_COMPARE(seiten().anzahl(), vorher + namen.size());
        QCOMPARE(neueDateinamen(vorher), pfade);
        // Index vorher - 1 is the last page from before the drop. With one page at the start that
        // is editor(0), and its text must not have gained the dropped path.
        QCOMPARE(seiten().editor(vorher - 1)->text(), textVorher);   // nothing inserted
        QVERIFY(meldungen().isEmpty());
    }

    // The drop handling must also reach an editor created after the window was set up, here even
    // one whose view has been rebuilt by setPlainText().
    void editorEinerSpaeterenSeiteNimmtDateienAuch()
    {
        m_fenster->Offnen(QString());
        RichEdit *spaeter = m_fenster->Editor();
        spaeter->setPlainText(true);
        ereignisseAbarbeiten();
        const int vorher = seiten().anzahl();
        QMimeData daten;
        daten.setUrls({QUrl::fromLocalFile(datei("spaeter.txt"))});
        QVERIFY(ziehUndLasseFallen(ansichtVon(spaeter), &daten).angenommen);
        QTRY_COMPARE(seiten().anzahl(), vorher + 1);
        QCOMPARE(spaeter->text(), QString());
    }

    // An empty meldung means that no warning may appear. The rows need only the folder's path; the
    // file lokal.txt is written later, in the test itself.
    void ordnerUndFremdeAdressenGebenEineMeldung_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("geoeffnet");
        QTest::addColumn<QString>("meldung");
        const QString ordner = m_ordner.path();
        const QString fremd = QStringLiteral("„%1“ liegt nicht auf diesem Rechner. "
                                             "Nur Dateien auf diesem Rechner können geöffnet werden.");
        const QString kein = QStringLiteral("„%1“ ist ein Ordner und kann nicht geöffnet werden.");
        QTest::addRow("Ordner") << QList<QUrl>{QUrl::fromLocalFile(ordner)} << QStringList{} << kein.arg(ordner);
        QTest::addRow("Webadresse") << QList<QUrl>{QUrl("https://example.org/text.txt")} << QStringList{}
                                    << fremd.arg("https://example.org/text.txt");
        QTest::addRow("Datei auf anderem Rechner")
            << QList<QUrl>{QUrl("file://server/freigabe/text.txt")} << QStringList{}
            << fremd.arg("file://server/freigabe/text.txt");
        // A host in a file address does not make it remote by itself: localhost must open as the
        // plain local path, without a warning.
        QTest::addRow("localhost ist dieser Rechner")
            << QList<QUrl>{QUrl("file://localhost" + ordner + "/lokal.txt")}
            << QStringList{ordner + "/lokal.txt"} << QString();
        // The file opens although its neighbours cannot, and the two complaints share one warning,
        // one per line, in the order of the addresses.
        QTest::addRow("Datei und Ordner gemischt")
            << QList<QUrl>{QUrl::fromLocalFile(ordner + "/lokal.txt"), QUrl::fromLocalFile(ordner),
                           QUrl("sftp://host/x.txt")}
            << QStringList{ordner + "/lokal.txt"} << kein.arg(ordner) + "\n" + fremd.arg("sftp://host/x.txt");
    }
    void ordnerUndFremdeAdressenGebenEineMeldung()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, geoeffnet);
        QFETCH(QString, meldung);
        datei("lokal.txt");
        const int vorher = seiten().anzahl();
        const QString textVorher = m_fenster->Editor()->text();
        QMimeData daten;
        daten.setUrls(urls);
        // Even a drop with nothing to open is accepted. The user learns the reason from the
        // warning, not from a refused drag.
        QVERIFY(ziehUndLasseFallen(ansichtVon(m_fenster->Editor()), &daten).angenommen);
        // For rows that open nothing this holds at once, before the queue has run. The wait for
        // the warning below covers those rows.
        QTRY_COMPARE(neueDateinamen(vorher), geoeffnet);
        if (!meldung.isEmpty())
            QTRY_VERIFY(!meldungen().isEmpty());
        // Gives a surplus warning or page the chance to turn up before the exact comparison.
        ereignisseAbarbeiten();

        QCOMPARE(meldungen(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        QCOMPARE(seiten().editor(vorher - 1)->text(), textVorher);
    }

    // Two drops in quick succession, before the first has been opened: every
    // file opens in the order dropped, the messages come once, together.
    void zweiAblagenKurzHintereinander()
    {
        const int vorher = seiten().anzahl();
        const QStringList pfade{datei("eins.txt"), datei("zwei.txt"), datei("drei.txt")};
        QMimeData erste;
        erste.setUrls({QUrl::fromLocalFile(pfade[0]), QUrl::fromLocalFile(m_ordner.path())});
        QMimeData zweite;
        zweite.setUrls({QUrl::fromLocalFile(pfade[1]), QUrl("ftp://host/x.txt"), QUrl::fromLocalFile(pfade[2])});
        // No events are processed between the two drops, so the second arrives while the first is
        // still waiting to be opened.
        QVERIFY(ziehUndLasseFallen(m_fenster->statusBar(), &erste).angenommen);
        QVERIFY(ziehUndLasseFallen(ansichtVon(m_fenster->Editor()), &zweite).angenommen);

        // Only the warning is waited for; the names are compared straight after it. The test
        // therefore also demands that all three files are open by the time the warning is given.
        QTRY_COMPARE(meldungen().size(), 1);
        QCOMPARE(neueDateinamen(vorher), pfade);
        QCOMPARE(meldungen().first(),
                 QStringLiteral("„%1“ ist ein Ordner und kann nicht geöffnet werden.\n"
                                "„ftp://host/x.txt“ liegt nicht auf diesem Rechner. "
                                "Nur Dateien auf diesem Rechner können geöffnet werden.")
                     .arg(m_ordner.path()));
    }

    // Text dragged inside an editor or from another program stays the
    // editor's own business: it is inserted, no page is opened.
    void gezogenerTextBleibtBeimEditor()
    {
        RichEdit *editor = m_fenster->Editor();
        const int vorher = seiten().anzahl();
        QMimeData daten;
        // The data carries text but no addresses, which is what separates this drag from a file
        // drop.
        daten.setText(QStringLiteral("eingefügt"));
        const Ergebnis e = ziehUndLasseFallen(ansichtVon(editor), &daten);
        QVERIFY(e.angenommen);
        ereignisseAbarbeiten();
        QCOMPARE(editor->text(), QStringLiteral("eingefügt"));
        QCOMPARE(seiten().anzahl(), vorher);
        QVERIFY(meldungen().isEmpty());
    }

    // A dropped file is taken as a copy: a move would let the file manager
    // delete the user's file. A drag that offers neither copy nor link is
    // refused and not handed to the editor either.
    void ablageIstNieEinVerschieben_data()
    {
        // The action flags travel through the data table as int and are cast back when the drag is
        // made.
        QTest::addColumn<int>("moeglich");
        QTest::addColumn<int>("vorschlag");
        QTest::addColumn<bool>("angenommen");
        QTest::addColumn<int>("aktion");
        QTest::addRow("Verschieben vorgeschlagen, Kopieren möglich")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::MoveAction) << true << int(Qt::CopyAction);
        QTest::addRow("nur Verknüpfen") << int(Qt::LinkAction) << int(Qt::LinkAction) << true << int(Qt::LinkAction);
        // The enter itself is refused here, so the helper returns its defaults and no drop is
        // sent.
        QTest::addRow("nur Verschieben") << int(Qt::MoveAction) << int(Qt::MoveAction) << false << int(Qt::IgnoreAction);
    }
    void ablageIstNieEinVerschieben()
    {
        QFETCH(int, moeglich);
        QFETCH(int, vorschlag);
        QFETCH(bool, angenommen);
        QFETCH(int, aktion);
        const QString pfad = datei("kopie.txt");
        RichEdit *editor = m_fenster->Editor();
        const int vorher = seiten().anzahl();
        QMimeData daten;
        daten.setUrls({QUrl::fromLocalFile(pfad)});
        // The path is offered as text as well, so a refused file drag that slipped through to the
        // editor would show up as inserted text.
        daten.setText(pfad);
        const Ergebnis e = ziehUndLasseFallen(ansichtVon(editor), &daten, Qt::DropActions(moeglich),
                                              Qt::DropAction(vorschlag));
        ereignisseAbarbeiten();
        QCOMPARE(e.angenommen, angenommen);
        if (angenommen)
            QCOMPARE(int(e.aktion), aktion);
        QCOMPARE(seiten().anzahl(), vorher + (angenommen ? 1 : 0));
        QCOMPARE(editor->text(), QString());
        QVERIFY(QFile::exists(pfad));
    }

    // Dialogs of the window are windows of their own; the filter stays out.
    void dialogeDesFenstersBleibenUnberuehrt()
    {
        // The window owns the dialog through the parent link, so cleanup() destroys it as well.
        auto *dialog = new QDialog(m_fenster.get());
        auto *kind = new QWidget(dialog);
        // Runs anything queued by the creation of the dialog before its acceptDrops() is checked.
        ereignisseAbarbeiten();
        QVERIFY(!dialog->acceptDrops());
        QMimeData daten;
        daten.setUrls({QUrl::fromLocalFile(datei("x.txt"))});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const int vorher = seiten().anzahl();
        // The result does not matter here. Qt offers a refused enter to parent widgets but stops
        // at the dialog, which is a window, so the main window gets no turn.
        ziehUndLasseFallen(kind, &daten);
        ereignisseAbarbeiten();
        QCOMPARE(seiten().anzahl(), vorher);
    }
};

// Supplies main() with a QApplication. The include after it is needed because the class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestDateiAblage)
#include "tst_dateiablage.moc"
