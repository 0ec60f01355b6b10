/*
 * Parses the text of a stored setting into a 32-bit integer, or returns nullopt when it is no
 * number. A leading 0x is first rewritten to $, so one hexadecimal branch serves both spellings;
 * other texts go to the decimal branch.
 */
#include "RegistryZahl.h"

namespace {

int hexWert(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

std::optional<qint32> registryZahl(const QString &eingabe)
{
    QString text = eingabe;
    // Only a prefix at the very start counts: "0x1F" becomes "$1F" and gives 31, while " 0x1F"
    // stays as it is and fails at the x.
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X'))
        text = u'$' + text.mid(2);

    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    if (i == text.size())
        return std::nullopt;

    if (text.at(i) == u'$') {
        const qsizetype ziffern = text.size() - i - 1;
        if (ziffern < 1 || ziffern > 8)
            return std::nullopt;
        quint32 wert = 0;
        for (qsizetype k = i + 1; k < text.size(); ++k) {
            const int h = hexWert(text.at(k));
            if (h < 0)
                return std::nullopt;
            wert = (wert << 4) | quint32(h);
        }
        return qint32(wert); // eight digits wrap into the negative range, as a 32-bit value does
    }

    bool negativ = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negativ = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 wert = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        wert = wert * 10 + (c.unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (wert > 2147483647)
            return std::nullopt;
    }
    return qint32(negativ ? -wert : wert);
}
