/*
 * Reduces an HTML document to what a reader notices in it (words, tables, list items, amounts of
 * emphasized characters) and words the differences between two such views in German. HtmlReader
 * makes one pass and builds no tree: a stack of open elements carries inherited emphasis and font,
 * and text is counted under the element on top. An element's style is settled when its start tag
 * is read, so a style sheet has to come before the elements it formats. The comparison takes words
 * as a multiset, but tables and list items by position.
 */
#include "ReaderView.h"

#include "RtfCodePages.h"

#include <QHash>
#include <QSet>

#include <array>
#include <optional>

namespace {

// An element's emphasis: set on, set off, or as its parent's.
using Flags = std::array<std::optional<bool>, ReaderView::EmphasisCount>;

// An open element on the reader's stack. Its values are final: inheritance is settled by copying
// the parent's when the element is pushed, so text() needs to look at the top entry alone.
struct Element {
    QString tag;
    std::array<bool, ReaderView::EmphasisCount> on{};
    QString face; // the font, where a symbol font's private-use characters mean something
};

// Elements without an end tag. They must not go onto the stack of open elements: nothing would
// take them off again, and their style would cover the text after them.
const QSet<QString> &voidTags()
{
    static const QSet<QString> tags = {"br", "img", "col", "meta", "hr", "input", "link", "area",
                                       "base", "wbr", "embed", "param", "source", "track"};
    return tags;
}

// Tags whose start or end separates words.
const QSet<QString> &blockTags()
{
    // Inline tags are left out on purpose: a word that turns bold halfway stays one word, while a
    // br between two words splits them.
    static const QSet<QString> tags = {"p",  "br", "td", "th", "tr", "li", "h1", "h2",  "h3",
                                       "h4", "h5", "h6", "div", "table", "ol", "ul", "dd", "dt",
                                       "hr", "img", "title", "body", "dl", "pre", "blockquote"};
    return tags;
}

// Takes the name without its "&" and ";". An unknown name comes back with both put around it
// again, so the text stays as written; names are case-sensitive.
QString decodeEntity(const QString &name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        // "#x41" is read as hexadecimal 41 and "#65" as decimal 65; both give "A".
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok, 10);
        // Zero, values beyond the Unicode range and unreadable numbers give an empty string, so
        // the reference vanishes from the text.
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }
    static const QHash<QString, QString> named = {{"amp", "&"},        {"lt", "<"},         {"gt", ">"},
                                                  {"quot", "\""},      {"apos", "'"},       {"nbsp", "\u00a0"},
                                                  {"shy", "\u00ad"},   {"ndash", "\u2013"}, {"mdash", "\u2014"},
                                                  {"euro", "\u20ac"},  {"copy", "\u00a9"},  {"reg", "\u00ae"},
                                                  {"laquo", "\u00ab"}, {"raquo", "\u00bb"}, {"bull", "\u2022"}};
    return named.value(name, QString(u'&' + name + u';'));
}

// Decodes in a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;",
// not "<".
QString decodeText(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            const qsizetype semi = raw.indexOf(u';', i + 1);
            // At most 11 characters may stand between "&" and ";". This keeps a bare ampersand
            // from swallowing text up to a distant semicolon; it is then copied as it is.
            if (semi > i && semi - i <= 12) {
                out += decodeEntity(raw.mid(i + 1, semi - i - 1).toString());
                i = semi;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// Attributes of a start tag, names lower-cased.
QHash<QString, QString> attributesOf(QStringView tag)
{
    QHash<QString, QString> out;
    qsizetype i = 0;
    // The view begins with the tag's name, which is not an attribute.
    while (i < tag.size() && !tag[i].isSpace())
        ++i;
    while (i < tag.size()) {
        // A slash separates like a blank, so the one that ends a self-closing tag does not become
        // an attribute name.
        while (i < tag.size() && (tag[i].isSpace() || tag[i] == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && !tag[i].isSpace() && tag[i] != u'=' && tag[i] != u'/')
            ++i;
        const QString name = tag.mid(nameStart, i - nameStart).toString().toLower();
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        QString value;
        if (i < tag.size() && tag[i] == u'=') {
            ++i;
            while (i < tag.size() && tag[i].isSpace())
                ++i;
            if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i++];
                const qsizetype end = tag.indexOf(quote, i);
                // Without a closing quote the value takes the rest of the tag. The position may
                // then lie one past the end, which is why each later access checks it first.
                const qsizetype stop = end < 0 ? tag.size() : end;
                value = decodeText(tag.mid(i, stop - i));
                i = stop + 1;
            } else {
                // An unquoted value runs to the next white space, so slashes in it belong to the
                // value. Entities are decoded in quoted values only.
                const qsizetype start = i;
                while (i < tag.size() && !tag[i].isSpace())
                    ++i;
                value = tag.mid(start, i - start).toString();
            }
        }
        // An attribute without "=" is stored with an empty value; when a name is repeated, its
        // last value stays.
        if (!name.isEmpty())
            out.insert(name, value);
    }
    return out;
}

// "a: b; c: d" as pairs, names lower-cased.
QList<std::pair<QString, QString>> declarations(const QString &style)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &decl : style.split(u';', Qt::SkipEmptyParts)) {
        // Only the first colon separates, so a value may contain colons itself. A piece without
        // any colon is dropped.
        const qsizetype colon = decl.indexOf(u':');
        if (colon < 0)
            continue;
        out.append({decl.left(colon).trimmed().toLower(), decl.mid(colon + 1).simplified().toLower()});
    }
    return out;
}

// A property that the style does not mention leaves its flag empty, which means inherited.
// "font-weight: normal" in contrast sets the flag to false and so ends a parent's bold.
Flags emphasisOf(const QString &style)
{
    Flags f;
    for (const auto &[name, value] : declarations(style)) {
        if (name == QLatin1String("font-weight")) {
            bool numeric = false;
            const int weight = value.toInt(&numeric);
            // Numbers count as bold from 600 on: 700 is bold, 400 is not. The prefix test accepts
            // "bold" as well as "bolder".
            f[ReaderView::Bold] = numeric ? weight >= 600 : value.startsWith(QLatin1String("bold"));
        } else if (name == QLatin1String("font-style")) {
            f[ReaderView::Italic] = value == QLatin1String("italic") || value == QLatin1String("oblique");
        } else if (name == QLatin1String("text-decoration") || name == QLatin1String("text-decoration-line")) {
            // The value can list several lines, such as "underline line-through", hence the search
            // within it. A value without underline, such as "none", switches it off.
            f[ReaderView::Underline] = value.contains(QLatin1String("underline"));
        } else if (name == QLatin1String("vertical-align")) {
            // One declaration settles both flags: "super" also ends an inherited subscript, and
            // "baseline" ends either.
            f[ReaderView::Superscript] = value == QLatin1String("super");
            f[ReaderView::Subscript] = value == QLatin1String("sub");
        }
    }
    return f;
}

// The border of each side of a cell, "none" where it has none.
QString bordersOf(const QString &style)
{
    // Declarations apply in their order, so a later one overrides an earlier one. "border: 1px
    // solid; border-left: none" gives "1px solid|1px solid|none|1px solid".
    std::array<QString, 4> side = {"none", "none", "none", "none"}; // top, bottom, left, right
    static const char *const names[] = {"border-top", "border-bottom", "border-left", "border-right"};
    for (const auto &[name, value] : declarations(style)) {
        // An empty value and any that begins with "none" become the same word, so that two
        // spellings of a missing border compare equal.
        const QString v = value.isEmpty() || value.startsWith(QLatin1String("none")) ? QStringLiteral("none") : value;
        if (name == QLatin1String("border")) {
            side.fill(v);
            continue;
        }
        for (int s = 0; s < 4; ++s)
            if (name == QLatin1String(names[s]))
                side[size_t(s)] = v;
    }
    return side[0] + u'|' + side[1] + u'|' + side[2] + u'|' + side[3];
}

// Use one instance per document: run() does not reset the members and adds to whatever they hold.
class HtmlReader
{
public:
    ReaderView run(const QString &html)
    {
        qsizetype i = 0;
        bool inBody = false;
        while (i < html.size()) {
            if (html[i] != u'<') {
                const qsizetype next = html.indexOf(u'<', i);
                const qsizetype end = next < 0 ? html.size() : next;
                if (inBody && m_skip == 0)
                    text(decodeText(QStringView(html).mid(i, end - i)));
                i = end;
                continue;
            }
            // Comments are recognized before tags, since a comment may contain ">" and would
            // otherwise end too early. An unclosed one takes the rest of the document.
            if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(u'>', i);
            if (end < 0)
                break;
            const QStringView tag = QStringView(html).mid(i + 1, end - i - 1);
            i = end + 1;
            if (tag.startsWith(u'!') || tag.startsWith(u'?'))
                continue;
            const bool closing = tag.startsWith(u'/');
            const QStringView body = closing ? tag.mid(1) : tag;
            qsizetype n = 0;
            while (n < body.size() && !body[n].isSpace() && body[n] != u'/')
                ++n;
            const QString name = body.left(n).toString().toLower();
            if (name == QLatin1String("style") && !closing) {
                // The sheet is cut out as raw text because its content must not be read as tags.
                // Reading goes on at the end tag, which changes nothing, as no style element was
                // pushed. This stands before the test for the body so that sheets in the head are
                // read too.
                const qsizetype stop = html.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
                styleSheet(html.mid(i, (stop < 0 ? html.size() : stop) - i));
                i = stop < 0 ? html.size() : stop;
                continue;
            }
            if (name == QLatin1String("body")) {
                inBody = !closing;
                continue;
            }
            if (!inBody)
                continue;
            if (closing)
                endTag(name);
            else
                startTag(name, body, body.endsWith(u'/'));
        }
        // The last word may have neither white space nor a block tag after it and would be lost
        // without this.
        endWord();
        return m_view;
    }

private:
    void styleSheet(const QString &css)
    {
        // Rules are filed under the selector's text, one entry for each part of a comma list: "h1,
        // p.x" gives "h1" and "p.x". startTag() looks up the forms "p", ".x" and "p.x"; other
        // selectors are stored but never found.
        qsizetype i = 0;
        while (i < css.size()) {
            const qsizetype open = css.indexOf(u'{', i);
            if (open < 0)
                break;
            const qsizetype close = css.indexOf(u'}', open);
            if (close < 0)
                break;
            const Flags f = emphasisOf(css.mid(open + 1, close - open - 1));
            for (const QString &sel : css.mid(i, open - i).split(u',', Qt::SkipEmptyParts))
                m_rules.insert(sel.trimmed().toLower(), f);
            i = close + 1;
        }
    }

    // Records tables, cells, lists and items first, and only then pushes the element, since void
    // and self-closing tags leave in between.
    void startTag(const QString &name, QStringView tag, bool selfClosing)
    {
        if (blockTags().contains(name))
            endWord();
        const QHash<QString, QString> attrs = attributesOf(tag);
        if (name == QLatin1String("head") || name == QLatin1String("script") || name == QLatin1String("title"))
            ++m_skip;
        if (name == QLatin1String("table")) {
            ReaderView::Table t;
            // The depth is the number of tables still open around this one: 0 for an outer table,
            // 1 for one inside its cell.
            t.depth = int(m_openTables.size());
            m_view.tables << t;
            // An index is kept rather than a reference, because the list of tables grows while
            // outer tables are still open.
            m_openTables << m_view.tables.size() - 1;
        } else if (name == QLatin1String("tr") && !m_openTables.isEmpty()) {
            m_view.tables[m_openTables.last()].rows.append(QList<ReaderView::Cell>());
        } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && !m_openTables.isEmpty()) {
            auto &rows = m_view.tables[m_openTables.last()].rows;
            // A cell that comes before any row tag gets a row made for it; rows.last() below needs
            // one.
            if (rows.isEmpty())
                rows.append(QList<ReaderView::Cell>());
            ReaderView::Cell cell;
            // A missing span counts as 1, and so does one that is zero, negative or not a number,
            // as toInt() gives 0 for the latter.
            cell.columnSpan = qMax(1, attrs.value(QStringLiteral("colspan"), QStringLiteral("1")).toInt());
            cell.rowSpan = qMax(1, attrs.value(QStringLiteral("rowspan"), QStringLiteral("1")).toInt());
            cell.borders = bordersOf(attrs.value(QStringLiteral("style")));
            rows.last() << cell;
        } else if (name == QLatin1String("ol") || name == QLatin1String("ul")) {
            // An ordered list carries its numbering type, so "ol 1" and "ol a" compare as
            // different; without a type attribute it is "ol 1".
            QString kind = name;
            if (name == QLatin1String("ol"))
                kind += u' ' + attrs.value(QStringLiteral("type"), QStringLiteral("1"));
            m_lists << kind;
        } else if (name == QLatin1String("li")) {
            // Must come before the push below: in a list without end tags for its items, each item
            // would otherwise nest in the previous one and inherit its emphasis. The level
            // recorded next is 1 in an outer list and 0 for an item outside any list.
            closeOpenItem();
            m_view.listItems << ReaderView::ListItem{int(m_lists.size()),
                                                     m_lists.isEmpty() ? QStringLiteral("ul") : m_lists.last()};
        }
        if (voidTags().contains(name) || selfClosing)
            return;
        // Otherwise consecutive paragraphs without end tags would nest. The search stops at a
        // cell, list item or div, so a paragraph in a table cell does not close one that is open
        // around the table.
        if (name == QLatin1String("p"))
            endTag(QStringLiteral("p"), true); // a paragraph left open ends here
        Element e;
        e.tag = name;
        if (!m_open.isEmpty()) {
            e.on = m_open.last().on;
            e.face = m_open.last().face;
        }
        // A font-family in the style attribute wins over the face attribute. Of a list of fonts
        // the first counts, without quotes: "'Symbol', serif" gives "symbol", as declarations()
        // lower-cases values. With neither given, the parent's font stays.
        QString face = attrs.value(QStringLiteral("face"));
        for (const auto &[prop, value] : declarations(attrs.value(QStringLiteral("style"))))
            if (prop == QLatin1String("font-family"))
                face = value;
        if (!face.isEmpty())
            e.face = face.section(u',', 0, 0).remove(u'"').remove(u'\'').trimmed();
        // Copies only the flags that the rule sets; the others keep the value they have so far.
        auto apply = [&e](const Flags &f) {
            for (size_t k = 0; k < f.size(); ++k)
                if (f[k])
                    e.on[k] = *f[k];
        };
        // The order from here on is the precedence, the last one winning: the tag's own meaning,
        // rules for the tag, for each class, for tag with class, then the style attribute. A b
        // element with "font-weight: normal" therefore ends up not bold.
        if (name == QLatin1String("b") || name == QLatin1String("strong"))
            e.on[ReaderView::Bold] = true;
        else if (name == QLatin1String("i") || name == QLatin1String("em"))
            e.on[ReaderView::Italic] = true;
        else if (name == QLatin1String("u"))
            e.on[ReaderView::Underline] = true;
        else if (name == QLatin1String("sup"))
            e.on[ReaderView::Superscript] = true;
        else if (name == QLatin1String("sub"))
            e.on[ReaderView::Subscript] = true;
        else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
            e.on[ReaderView::Bold] = true;
        // A selector without a rule yields flags that are all empty, so applying it changes
        // nothing.
        apply(m_rules.value(name));
        for (const QString &cls : attrs.value(QStringLiteral("class")).split(u' ', Qt::SkipEmptyParts)) {
            apply(m_rules.value(u'.' + cls.toLower()));
            apply(m_rules.value(name + u'.' + cls.toLower()));
        }
        apply(emphasisOf(attrs.value(QStringLiteral("style"))));
        m_open << e;
    }

    // A list item ends where the next one starts, or with its list.
    void closeOpenItem()
    {
        // Searches from the innermost element outwards. Meeting a list before an item means that
        // the new item is the first of a nested list, and the outer item has to stay open. Cutting
        // the stack at the item also drops what was left open inside it.
        for (qsizetype k = m_open.size() - 1; k >= 0; --k) {
            const QString &t = m_open[k].tag;
            if (t == QLatin1String("ol") || t == QLatin1String("ul"))
                return;
            if (t == QLatin1String("li")) {
                m_open.resize(k);
                return;
            }
        }
    }

    // Closes the innermost element of this name along with everything opened inside it; without a
    // match the stack stays as it is. The barrier at cells, items and divs applies only with
    // onlyInnermostBlock, which startTag() sets for the implied end of a paragraph.
    void endTag(const QString &name, bool onlyInnermostBlock = false)
    {
        if (blockTags().contains(name))
            endWord();
        // Held at zero because run() takes text only at exactly 0: a stray end tag would otherwise
        // silence everything after it.
        if (name == QLatin1String("head") || name == QLatin1String("script") || name == QLatin1String("title"))
            m_skip = qMax(0, m_skip - 1);
        if (name == QLatin1String("table") && !m_openTables.isEmpty())
            m_openTables.removeLast();
        if ((name == QLatin1String("ol") || name == QLatin1String("ul")) && !m_lists.isEmpty())
            m_lists.removeLast();
        for (qsizetype k = m_open.size() - 1; k >= 0; --k) {
            const QString &t = m_open[k].tag;
            if (t == name) {
                m_open.resize(k);
                return;
            }
            // An end tag never closes past the cell or list it stands in.
            if (onlyInnermostBlock && (t == QLatin1String("td") || t == QLatin1String("th") || t == QLatin1String("li")
                                       || t == QLatin1String("div")))
                return;
        }
    }

    // Adds to the word begun by earlier calls, as a word can be spread over several elements.
    // Emphasis comes from the element on top of the stack.
    void text(const QString &s)
    {
        const std::array<bool, ReaderView::EmphasisCount> on =
            m_open.isEmpty() ? std::array<bool, ReaderView::EmphasisCount>{} : m_open.last().on;
        // LibreOffice writes a character of a symbol font as U+F0xx, the
        // font's own byte xx; a reader sees the symbol it draws there.
        // Where it keeps the font's byte as a character of its own (an "a"
        // in the Symbol font), a reader sees the symbol too (an alpha).
        int symbolCodePage = rtf::codePageForFontName(m_open.isEmpty() ? QString() : m_open.last().face);
        // A font known only as some symbol font has no table of its own here; it is treated like
        // an ordinary font and falls back to the Symbol table for private-use characters.
        const bool knownSymbolFont = rtf::isSymbolCodePage(symbolCodePage) && symbolCodePage != rtf::privateSymbolCodePage;
        if (!knownSymbolFont)
            symbolCodePage = rtf::symbolCodePage;
        for (QChar ch : s) {
            // The low byte is the index into the table: U+F0B7 reads entry 0xB7. This comes before
            // the test for white space, so that the test sees the mapped character.
            if (ch.unicode() >= 0xF020 && ch.unicode() <= 0xF0FF)
                ch = QChar(m_codePages.singleByteTable(symbolCodePage)[ch.unicode() - 0xF000]);
            else if (knownSymbolFont && ch.unicode() > 0x20 && ch.unicode() <= 0xFF)
                ch = QChar(m_codePages.singleByteTable(symbolCodePage)[ch.unicode()]);
            // No-break spaces count as white space here and also separate words. White space never
            // counts as emphasized.
            if (ch.isSpace()) {
                endWord();
                continue;
            }
            // LibreOffice marks where a field starts, where its result
            // starts and where it ends with U+0007, U+0003 and U+0008: no
            // reader sees them.
            if (ch == QChar(0x07) || ch == QChar(0x03) || ch == QChar(0x08))
                continue;
            m_word += ch;
            // Counts UTF-16 units: a character beyond U+FFFF adds two. One that is both bold and
            // italic adds to both totals.
            for (int k = 0; k < ReaderView::EmphasisCount; ++k)
                if (on[size_t(k)])
                    ++m_view.emphasis[k];
        }
    }

    // May be called repeatedly: with no word begun it adds nothing, so adjacent block tags leave
    // no empty words.
    void endWord()
    {
        if (!m_word.isEmpty())
            m_view.words << m_word;
        m_word.clear();
    }

    ReaderView m_view;
    // Emphasis by lower-cased selector, as filed by styleSheet().
    QHash<QString, Flags> m_rules;
    QList<Element> m_open;
    // Indexes into m_view.tables, the innermost open table last; rows and cells go to that one.
    QList<qsizetype> m_openTables;
    // Kinds of the open lists, the innermost last; their number is the level of an item.
    QStringList m_lists;
    QString m_word;
    // How many elements are open whose text a reader does not see; text counts only at 0.
    int m_skip = 0;
    rtf::CodePages m_codePages;
};

// Words of `of` that `in` lacks (with repetitions), in their order in `of`.
QStringList missingWords(const QStringList &of, const QStringList &in)
{
    // Each word of the second list can match one word of the first. For "a b a" against "b a" the
    // result is one "a", the last. A word that only moved is not missing.
    QHash<QString, int> count;
    for (const QString &w : in)
        ++count[w];
    QStringList out;
    for (const QString &w : of) {
        int &c = count[w];
        if (c > 0)
            --c;
        else
            out << w;
    }
    return out;
}

// Keeps messages short: at most eight words, each cut to 30 characters, with an ellipsis where
// something was left out.
QString sample(const QStringList &words)
{
    QStringList first = words.mid(0, 8);
    for (QString &w : first)
        if (w.size() > 30)
            w = w.left(30) + u'…';
    return u'"' + first.join(QStringLiteral("\" \"")) + (words.size() > 8 ? QStringLiteral("\" …") : QStringLiteral("\""));
}

// Two rows of two and three cells in an outer table read "Tiefe 0, Zellen je Zeile 2,3".
QString describe(const ReaderView::Table &t)
{
    QStringList rows;
    for (const auto &r : t.rows)
        rows << QString::number(r.size());
    return QStringLiteral("Tiefe %1, Zellen je Zeile %2").arg(t.depth).arg(rows.join(u','));
}

} // namespace

// The bytes are read as UTF-8, whatever character set a meta tag names.
ReaderView readerViewOfHtml(const QByteArray &html)
{
    return HtmlReader().run(QString::fromUtf8(html));
}

// With one of four words missing the share is 0.75. Extra words in the second list do not lower
// it, so swapping the arguments can change the result. An empty first list gives 1, which also
// avoids dividing by zero.
double wordShare(const QStringList &of, const QStringList &in)
{
    if (of.isEmpty())
        return 1.0;
    return 1.0 - double(missingWords(of, in).size()) / double(of.size());
}

// Returns one message per finding, and an empty list when nothing differs. Messages name the
// written document's value first, then the original's after "statt".
QStringList readerViewDifferences(const ReaderView &original, const ReaderView &written)
{
    QStringList out;
    const QStringList lost = missingWords(original.words, written.words);
    const QStringList added = missingWords(written.words, original.words);
    if (!lost.isEmpty())
        out << QStringLiteral("Text: %1 von %2 Wörtern fehlen: %3").arg(lost.size()).arg(original.words.size())
                   .arg(sample(lost));
    if (!added.isEmpty())
        out << QStringLiteral("Text: %1 Wörter hinzugekommen: %2").arg(added.size()).arg(sample(added));

    if (original.tables.size() != written.tables.size())
        out << QStringLiteral("Tabellen: %1 statt %2").arg(written.tables.size()).arg(original.tables.size());
    // Pairs tables by position, up to the shorter list. A table missing near the start therefore
    // shifts all later pairs and can cause messages for them too.
    for (qsizetype t = 0; t < qMin(original.tables.size(), written.tables.size()); ++t) {
        const ReaderView::Table &a = original.tables[t], &b = written.tables[t];
        if (a.depth != b.depth || a.rows.size() != b.rows.size()) {
            out << QStringLiteral("Tabelle %1: %2 statt %3").arg(t + 1).arg(describe(b), describe(a));
            continue;
        }
        // Limits each table to its first difference: the break leaves the loop over cells, the
        // flag then ends the one over rows.
        bool reported = false;
        for (qsizetype r = 0; r < a.rows.size() && !reported; ++r) {
            // Has to precede the loop over cells, which uses the original's count to index both
            // rows.
            if (a.rows[r].size() != b.rows[r].size()) {
                out << QStringLiteral("Tabelle %1: %2 statt %3").arg(t + 1).arg(describe(b), describe(a));
                reported = true;
                break;
            }
            for (qsizetype c = 0; c < a.rows[r].size(); ++c) {
                const ReaderView::Cell &x = a.rows[r][c], &y = b.rows[r][c];
                if (x.columnSpan != y.columnSpan || x.rowSpan != y.rowSpan) {
                    out << QStringLiteral("Tabelle %1, Zeile %2, Zelle %3: verbunden %4×%5 statt %6×%7")
                               .arg(t + 1).arg(r + 1).arg(c + 1).arg(y.columnSpan).arg(y.rowSpan)
                               .arg(x.columnSpan).arg(x.rowSpan);
                    reported = true;
                    break;
                }
                if (x.borders != y.borders) {
                    out << QStringLiteral("Tabelle %1, Zeile %2, Zelle %3: Rahmen \"%4\" statt \"%5\"")
                               .arg(t + 1).arg(r + 1).arg(c + 1).arg(y.borders, x.borders);
                    reported = true;
                    break;
                }
            }
        }
    }

    if (original.listItems != written.listItems) {
        if (original.listItems.size() != written.listItems.size())
            out << QStringLiteral("Listen: %1 Einträge statt %2").arg(written.listItems.size())
                       .arg(original.listItems.size());
        // Reports only the first differing item, since one inserted item shifts all that follow.
        // If the shorter list equals the start of the longer, the message about the count is the
        // only one.
        for (qsizetype i = 0; i < qMin(original.listItems.size(), written.listItems.size()); ++i) {
            const ReaderView::ListItem &a = original.listItems[i], &b = written.listItems[i];
            if (a != b) {
                out << QStringLiteral("Listeneintrag %1: Ebene %2 %3 statt Ebene %4 %5")
                           .arg(i + 1).arg(b.level).arg(b.kind).arg(a.level).arg(a.kind);
                break;
            }
        }
    }

    // Indexed by the emphasis constants, so the order must match theirs, and a new kind of
    // emphasis needs a name here.
    static const char *const names[] = {"fett", "kursiv", "unterstrichen", "hochgestellt", "tiefgestellt"};
    for (int k = 0; k < ReaderView::EmphasisCount; ++k) {
        // For 1000 characters in the original the limit is 20: 980 passes, 979 is reported. For 60
        // characters 2 % would round down to 1, so the minimum of 2 applies.
        const int a = original.emphasis[k], b = written.emphasis[k];
        // A character or two, or 2 %, of leeway: a blank that one side
        // writes inside the formatted run and the other outside it.
        if (qAbs(a - b) > qMax(2, a / 50))
            out << QStringLiteral("%1: %2 statt %3 Zeichen").arg(QLatin1String(names[k])).arg(b).arg(a);
    }
    return out;
}
