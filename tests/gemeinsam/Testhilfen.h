#pragma once
// What several test programs need: a file's bytes, and answering the modal
// dialog a command opens (a real Qt dialog) from inside its event loop.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

// The bytes of the file at pfad; empty when it cannot be read.
inline QByteArray dateiInhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs antwort on the modal dialog of type Dialog (any modal widget when none
// is named) as soon as one is shown; antwort must close it. Call it before
// the command that opens the dialog: the command's modal loop runs the timer.
template <typename Dialog = QWidget>
void beantworteModal(std::type_identity_t<std::function<void(Dialog *)>> antwort)
{
    auto *uhr = new QTimer;
    uhr->setInterval(20);
    QObject::connect(uhr, &QTimer::timeout, uhr, [uhr, antwort] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        uhr->stop();
        uhr->deleteLater();
        antwort(dialog);
    });
    uhr->start();
}
