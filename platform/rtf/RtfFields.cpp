/*
 * Turns the instruction text of fields into what the reader can show: a hyperlink's target, a
 * macro button's caption or a symbol's character. A field gets its index from open(), its text
 * gathers in instText, and finishInstruction() then settles whether it is a link. A nested
 * instruction has to be reported before more text is added, because the current end of instText is
 * taken as the end of its range. References into the vector do not outlive another open().
 */
#include "RtfFields.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace rtf {

namespace {

// The words of a field instruction; quoted parts are one word each.
QStringList fieldArguments(const QString &inst)
{
    QStringList args;
    QString cur;
    bool quoted = false, any = false;
    for (QChar ch : inst) {
        // A closing quote adds the word even when it is empty, so "" keeps its place among the
        // arguments.
        if (ch == u'"') {
            if (quoted) {
                args << cur;
                cur.clear();
                any = false;
            }
            quoted = !quoted;
            continue;
        }
        if (!quoted && ch.isSpace()) {
            if (any)
                args << cur;
            cur.clear();
            any = false;
            continue;
        }
        cur += ch;
        any = true;
    }
    // An unclosed quote still yields what was read up to the end.
    if (any || quoted)
        args << cur;
    return args;
}

QString hyperlinkTarget(const QString &inst)
{
    // HYPERLINK "url" or HYPERLINK \l "anchor", with other switches around.
    const QStringList args = fieldArguments(inst);
    QString url, anchor;
    // Argument 0 is the field's own word. An address a.htm with the anchor x gives a.htm#x, an
    // anchor alone gives #x.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("\\l") && i + 1 < args.size()) {
            anchor = args[++i];
        } else if (a.startsWith(u'\\')) {
            if (a.size() == 2 && QStringLiteral("otm").contains(a.at(1)))
                ++i; // switches with an argument
        } else if (url.isEmpty()) {
            url = a;
        }
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return url;
}

} // namespace

void Fields::finishInstruction(int index, const QByteArray &raw)
{
    Field &f = m_fields[std::size_t(index)];
    // Without raw bytes instRaw stays as it is, but the text read so far is still examined.
    if (!raw.isEmpty())
        f.instRaw = raw;
    const QString inst = f.instText.trimmed();
    if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        f.href = hyperlinkTarget(inst);
        f.hyperlink = !f.href.isEmpty(); // else kept like any other field
    }
}

void Fields::endNestedInstruction(int index, qsizetype begin)
{
    Field &f = m_fields[std::size_t(index)];
    f.nestedInstructions.emplace_back(begin, f.instText.size());
}

QString Fields::macroButtonText(const Field &field)
{
    if (!QStringView(field.instText).trimmed().startsWith(QLatin1String("MACROBUTTON"), Qt::CaseInsensitive))
        return {};
    // The instruction's text without the instructions of the fields nested
    // in it (ranges may lie inside one another).
    std::vector<std::pair<qsizetype, qsizetype>> nested = field.nestedInstructions;
    std::sort(nested.begin(), nested.end());
    QString text;
    qsizetype from = 0;
    for (const auto &[begin, end] : nested) {
        if (begin > from)
            text += QStringView(field.instText).mid(from, begin - from);
        // With ranges [4, 20) and [8, 12) the inner one must not move the position back to 12, or
        // text of the outer instruction would show up.
        from = std::max(from, end);
    }
    text += QStringView(field.instText).mid(from);

    const QRegularExpression head(QStringLiteral("^\\s*MACROBUTTON\\s+\\S+"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch())
        return {};
    // Format switches (\* MERGEFORMAT, \* Upper, ...) say how the text is
    // shown; they are not part of it.
    const QRegularExpression formatSwitch(QStringLiteral("\\\\\\*\\s*\\S+"));
    return text.mid(m.capturedEnd()).remove(formatSwitch).trimmed();
}

QString Fields::symbolResult(const QString &instruction, CodePages &codePages)
{
    const QStringList args = fieldArguments(instruction.trimmed());
    if (args.size() < 2 || args[0].compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return {};
    bool ok = false;
    // Base 0 follows the prefix, so 0xB7 and 183 are the same code.
    const int code = args[1].toInt(&ok, 0);
    if (!ok || code < 0x20 || code > 0xFFFF)
        return {};
    QString font;
    bool unicode = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("\\f") && i + 1 < args.size())
            font = args[++i];
        else if (args[i] == QLatin1String("\\u"))
            unicode = true;
    }
    if (unicode || code > 0xFF)
        return QString(QChar(char16_t(code)));
    int cp = codePageForFontName(font);
    if (!cp)
        cp = 1252;
    return QString(QChar(codePages.singleByteTable(cp)[code]));
}

} // namespace rtf
