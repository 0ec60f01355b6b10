#pragma once
// What the benchmarks share: a monotonic clock in milliseconds and the
// deterministic German text they measure with.

#include <QString>

#include <time.h>

inline double jetztMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

inline const QString deutscherSatz = QStringLiteral(
    "Über Größe und Maß der Straßenbäume im Süden wird geredet, 42 € kostet ein Äpfelkorb; "
    "die Bürger äußern sich öffentlich zur Ölheizung und zum Fußweg am Flussufer. ");

// Lines of 40..80 characters (about 60 on average) cut from the sentence in a
// fixed sequence, until the text holds at least `zeichen` characters.
inline QString deutscherText(qsizetype zeichen)
{
    QString text;
    text.reserve(zeichen + 200);
    qsizetype start = 0;
    unsigned zufall = 12345;
    while (text.size() < zeichen) {
        zufall = zufall * 1103515245u + 12345u;
        const qsizetype laenge = 40 + (zufall >> 16) % 41;
        for (qsizetype i = 0; i < laenge; ++i)
            text.append(deutscherSatz.at((start + i) % deutscherSatz.size()));
        start = (start + laenge) % deutscherSatz.size();
        text.append(u'\n');
    }
    return text;
}
