#pragma once
// The program's one error type. Every failure that a command cannot handle
// itself is thrown as a Fehler carrying the German text the user will read;
// the command dispatcher catches it and shows the program's error box.

#include <QString>
#include <exception>

class Fehler : public std::exception
{
public:
    explicit Fehler(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
