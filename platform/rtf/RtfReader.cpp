#include "RtfReader.h"

#include "RtfCodePages.h"
#include "RtfControlWords.h"
#include "RtfKept.h"
#include "RtfTokenizer.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QSizeF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextBlock>
#include <QTextTable>
#include <QUrl>

#include <unordered_map>
#include <vector>

using namespace rtf;

namespace {

// Deeper groups than this share the state of the deepest one kept, so that
// absurd nesting costs neither memory nor time.
constexpr std::size_t maxDepth = 4096;
constexpr qint64 progressStep = 256 * 1024;
constexpr double twipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
// Tables beyond this many become text: the text document's bookkeeping of
// tables costs time that grows with the square of their number.
constexpr int maxTables = 2000;
constexpr int maxRowsPerTable = 1000;

struct CharProps {
    int font = -1;       // font number; -1 = the document's default font
    int size = 24;       // half points
    int fg = 0;          // colour table index, 0 = automatic
    int bg = 0;
    int field = -1;      // index of the field whose result this text is
    signed char vertical = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const CharProps &) const = default;
};

struct ParaProps {
    int align = 0;       // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    bool intbl = false;
    int itap = 1;
    int tabKind = 0;     // kind of the next \tx: 0 left, 1 right, 2 centre, 3 decimal
    QList<QTextOption::Tab> tabs;
    bool operator==(const ParaProps &) const = default;
};

struct Group {
    CharProps c;
    ParaProps p;
    DestKind dest = DestKind::None;
    int uc = 1;
    std::size_t start = 0;   // offset of the group's '{'
    int field = -1;          // innermost open field
    bool ownsField = false;  // \field appeared in this group
    bool ownsDest = false;   // the destination began in this group
    bool entry = false;      // an entry group of the font table or style sheet
    bool ignorable = false;  // \* seen
    bool listText = false;   // inside \listtext or \pntext
    bool fresh = true;       // nothing but \* read in the group yet
};

struct FontEntry {
    QString name;
    int charset = -1;
    int codePage = 0;
    bool explicitCodePage = false;
};

struct Field {
    QByteArray instRaw;
    QString instText;
    QString href;
    bool hyperlink = false;
    bool hasResult = false;
};

// An old-style paragraph number (\pn) being read.
struct Numbering {
    enum Kind { Bullet, Number, Continue } kind = Number;
    enum Style { Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman } style = Decimal;
    int level = 0;
    int start = 1;
    int font = -1;
    QByteArray before, after;
};

QString roman(int n)
{
    static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"},
                                                         {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &[value, text] : parts)
        while (n >= value && out.size() < 32) {
            out += QLatin1String(text);
            n -= value;
        }
    return out;
}

struct StyleWord {
    Cw id;
    bool hasParam;
    int param;
};

struct Style {
    std::vector<StyleWord> words;
    int basedOn = -1;
    bool character = false;
    // The words of the styles it is based on and its own, worked out once.
    bool resolved = false;
    std::vector<StyleWord> all;
};

// A style applies at most this many words, whatever its chain of bases:
// \s costs the same small time however the style sheet is built.
constexpr std::size_t maxStyleWords = 128;

struct Picture {
    enum Kind { None, Png, Jpeg, Dib, Other } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int nibble = -1;
};

struct CharPropsHash {
    std::size_t operator()(const CharProps &c) const noexcept
    {
        std::size_t h = std::size_t(c.font) * 1000003u;
        h ^= std::size_t(c.size) * 7919u + std::size_t(c.fg) * 131u + std::size_t(c.bg) * 31u;
        h ^= std::size_t(c.field + 1) * 2654435761u;
        h ^= (std::size_t(c.vertical + 1) << 1) | (c.bold << 3) | (c.italic << 4) | (c.underline << 5)
            | (c.strike << 6) | (c.hidden << 7);
        return h;
    }
};

// The words of a field instruction; quoted parts are one word each.
QStringList fieldArguments(const QString &inst)
{
    QStringList args;
    QString cur;
    bool quoted = false, any = false;
    for (QChar ch : inst) {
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
    if (any || quoted)
        args << cur;
    return args;
}

QString hyperlinkTarget(const QString &inst)
{
    // HYPERLINK "url" or HYPERLINK \l "anchor", with other switches around.
    const QStringList args = fieldArguments(inst);
    QString url, anchor;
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

class Reader
{
public:
    Reader(const QByteArray &bytes, QTextDocument &doc,
           const std::function<void(qint64, qint64)> &progress)
        : m_bytes(bytes), m_tok(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
          m_doc(doc), m_cursor(&doc), m_progress(progress)
    {
    }

    RtfReadResult run();

private:
    Group &g() { return m_stack.back(); }
    void dropped(const QString &what)
    {
        if (!m_dropped.contains(what))
            m_dropped << what;
    }

    // tokens
    void openGroup(std::size_t offset);
    void closeGroup(std::size_t endOffset);
    void word(const RtfTokenizer::Token &t);
    void symbol(unsigned char c);
    void text(std::string_view bytes);
    void hexByte(unsigned char b);
    void binary(std::string_view data);
    bool skipToGroupEnd();
    bool skipGroup();

    // destinations
    void beginDestination(const WordInfo &info, bool atGroupStart);
    void finishGroup(const Group &closed, std::size_t endOffset);
    void fontTableWord(Cw id, bool hasParam, int param);
    void fontText(std::string_view bytes);
    void finishFont();
    void styleWord(const WordInfo &info, bool hasParam, int param);
    void finishStyle();
    void pictureWord(Cw id, bool hasParam, int param);
    void pictureHex(std::string_view bytes);
    void insertPicture(std::size_t start, std::size_t end);

    // formatting
    bool formatWord(Cw id, bool hasParam, int param);
    void applyStyle(int number, bool character);
    const QTextCharFormat &charFormat(const CharProps &c);
    QTextBlockFormat blockFormat(const ParaProps &p) const;
    int codePage(const CharProps &c) const;
    int textCodePage(const Group &grp) const;

    // content
    void appendChar(char16_t ch);
    void appendString(const QString &s);
    QString &textTarget();
    void flushBytes();
    void flushPending();
    void flushHidden();
    void prepareContent();
    void paragraphBreak();
    void insertKept(int property, const QVariant &value);
    void insertKeptFormat(QTextCharFormat fmt);
    void endCell();
    void endRow();
    void openTable();
    void closeTable();

    const QByteArray &m_bytes;
    RtfTokenizer m_tok;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    const std::function<void(qint64, qint64)> &m_progress;

    std::vector<Group> m_stack;
    std::size_t m_excessDepth = 0;
    bool m_damaged = false;
    QStringList m_dropped;

    CodePages m_codePages;
    int m_ansiCpg = 1252;
    int m_deff = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    QStringList m_fontOrder;
    std::vector<QColor> m_colours{QColor()};
    QStringList m_colourOrder;
    bool m_colourTableSeen = false;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;

    // font table entry being read
    int m_fontNumber = -1;
    FontEntry m_fontEntry;
    QByteArray m_fontName;      // bytes not yet decoded
    QString m_fontNameText;     // decoded so far
    void decodeFontName()
    {
        const int cp = m_fontEntry.codePage && !isSymbolCodePage(m_fontEntry.codePage) ? m_fontEntry.codePage
                                                                                      : m_ansiCpg;
        m_codePages.decode(cp, m_fontName.constData(), m_fontName.size(), m_fontNameText);
        m_fontName.clear();
    }

    // style sheet entry being read
    std::unordered_map<int, Style> m_styles;
    Style m_style;
    int m_styleNumber = 0;
    bool m_styleIgnored = false;
    bool m_styleOpen = false;

    int m_skipUnits = 0;
    QByteArray m_dbcs;
    int m_dbcsCpg = 0;
    bool m_dbcsNeedTrail = false;

    QString m_pending;
    CharProps m_pendingProps;
    QString m_hidden;
    std::unordered_map<CharProps, QTextCharFormat, CharPropsHash> m_formats;
    const CharProps *m_lastProps = nullptr;
    const QTextCharFormat *m_lastFormat = nullptr;

    std::vector<Field> m_fields;
    Picture m_pict;
    int m_images = 0;
    Numbering m_pn;
    bool m_pnBefore = true;       // which text a \pntxt group is
    int m_pnCounter = 0;          // last number given, and to which kind
    int m_pnCounterLevel = -1;
    bool m_paraHasContent = false;  // the current paragraph has text already
    bool m_paraHasMarker = false;   // a \listtext or \pntext was in it
    void insertNumbering();
    QString symbolFieldResult(const QString &instruction);
    int m_footnotes = 0;

    QTextTable *m_table = nullptr;
    int m_row = 0, m_col = 0;
    bool m_rowEnded = false;
    bool m_cellEnded = false;
    int m_lastTableEnd = -1;
    int m_tables = 0;
    std::vector<int> m_cellx;

    QByteArray m_docGroups;
    QByteArray m_pageLayout;
    QSet<QByteArray> m_layoutWords;
    bool m_ended = false;
    ParaProps m_finalPara;
    bool m_cutShort = false;  // closing the groups the file left open
};

RtfReadResult Reader::run()
{
    RtfReadResult result;
    const qint64 total = m_bytes.size();
    qint64 nextReport = progressStep;
    if (m_progress)
        m_progress(0, total);

    m_cursor.beginEditBlock();
    for (;;) {
        const RtfTokenizer::Token t = m_tok.next();
        if (m_progress && qint64(t.offset) >= nextReport) {
            m_progress(qint64(t.offset), total);
            nextReport = qint64(t.offset) + progressStep;
        }
        if (t.kind == RtfTokenizer::Kind::End) {
            if (t.truncated)
                m_damaged = true;
            break;
        }
        if (m_stack.empty()) {
            if (t.kind == RtfTokenizer::Kind::GroupOpen && !m_ended) {
                openGroup(t.offset);
                continue;
            }
            // Anything but white space after the document's closing brace
            // means its braces do not match; it is ignored.
            if (t.kind == RtfTokenizer::Kind::Text) {
                for (char ch : t.text)
                    if (ch != ' ' && ch != '\t' && ch != '\0')
                        m_damaged = true;
            } else {
                m_damaged = true;
            }
            continue;
        }
        switch (t.kind) {
        case RtfTokenizer::Kind::GroupOpen:
            // A \u fallback may go on into a group ({\u246{\'f6}}).
            openGroup(t.offset);
            break;
        case RtfTokenizer::Kind::GroupClose:
            m_skipUnits = 0;
            closeGroup(t.offset + 1);
            if (m_stack.empty())
                m_ended = true;
            break;
        case RtfTokenizer::Kind::Word:
            if (m_skipUnits > 0) {
                --m_skipUnits;
                break;
            }
            word(t);
            break;
        case RtfTokenizer::Kind::Symbol:
            if (m_skipUnits > 0) {
                --m_skipUnits;
                break;
            }
            symbol(t.byte);
            break;
        case RtfTokenizer::Kind::Text:
            text(t.text);
            break;
        case RtfTokenizer::Kind::Hex:
            if (m_skipUnits > 0) {
                --m_skipUnits;
                break;
            }
            hexByte(t.byte);
            break;
        case RtfTokenizer::Kind::Binary:
            if (t.truncated)
                m_damaged = true;
            if (m_skipUnits > 0) {
                --m_skipUnits;
                break;
            }
            binary(t.text);
            break;
        case RtfTokenizer::Kind::End:
            break;
        }
    }
    if (!m_stack.empty()) {
        m_damaged = true;
        m_cutShort = true;
        while (!m_stack.empty())
            closeGroup(m_bytes.size());
    }
    flushBytes();
    flushPending();
    flushHidden();
    if (m_table)
        closeTable();
    m_cursor.setBlockFormat(blockFormat(m_finalPara));
    m_cursor.endEditBlock();

    QTextFrameFormat root = m_doc.rootFrame()->frameFormat();
    if (!m_docGroups.isEmpty())
        root.setProperty(DocumentGroups, m_docGroups);
    if (!m_pageLayout.isEmpty())
        root.setProperty(PageLayout, m_pageLayout);
    if (!m_fontOrder.isEmpty()) {
        root.setProperty(OriginalFonts, m_fontOrder);
        root.setProperty(OriginalDefaultFont, m_deff);
    }
    if (m_colourTableSeen)
        root.setProperty(OriginalColours, m_colourOrder);
    m_doc.rootFrame()->setFrameFormat(root);

    if (m_progress)
        m_progress(total, total);
    result.status = m_damaged ? RtfReadResult::Status::Damaged : RtfReadResult::Status::Ok;
    result.dropped = m_dropped;
    return result;
}

// ---------------------------------------------------------------- groups

void Reader::openGroup(std::size_t offset)
{
    flushBytes();
    if (m_stack.size() >= maxDepth) {
        ++m_excessDepth;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        m_stack.back().start = offset;
        return;
    }
    m_stack.push_back(m_stack.back());
    Group &n = m_stack.back();
    n.entry = n.ownsDest && (n.dest == DestKind::FontTable || n.dest == DestKind::StyleSheet);
    n.start = offset;
    n.ownsField = false;
    n.ownsDest = false;
    n.ignorable = false;
    n.fresh = true;
}

void Reader::closeGroup(std::size_t endOffset)
{
    flushBytes();
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return;
    }
    if (m_stack.empty())
        return;
    const Group closed = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_stack.empty())
        m_finalPara = closed.p;
    finishGroup(closed, endOffset);
}

void Reader::finishGroup(const Group &closed, std::size_t endOffset)
{
    if (closed.ownsDest) {
        switch (closed.dest) {
        case DestKind::FontTable:
            finishFont();
            break;
        case DestKind::StyleSheet:
            finishStyle();
            break;
        case DestKind::Picture:
            // A picture cut short is not kept as RTF: its group is not whole.
            insertPicture(closed.start, m_cutShort ? closed.start : endOffset);
            break;
        case DestKind::Numbering:
            insertNumbering();
            break;
        case DestKind::FieldInstruction:
            if (closed.field >= 0) {
                Field &f = m_fields[std::size_t(closed.field)];
                if (!m_cutShort)
                    f.instRaw = m_bytes.mid(qsizetype(closed.start), qsizetype(endOffset - closed.start));
                const QString inst = f.instText.trimmed();
                if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
                    f.href = hyperlinkTarget(inst);
                    f.hyperlink = !f.href.isEmpty(); // else kept like any other field
                }
            }
            break;
        default:
            break;
        }
    } else if (closed.entry) {
        // Entries of the font table and style sheet are groups of their own.
        if (closed.dest == DestKind::FontTable)
            finishFont();
        else if (closed.dest == DestKind::StyleSheet)
            finishStyle();
    }
    if (closed.ownsField && closed.field >= 0 && !m_stack.empty()) {
        flushPending(); // marks the field as having a result
        Field &f = m_fields[std::size_t(closed.field)];
        const QString symbol = f.hasResult ? QString() : symbolFieldResult(f.instText);
        if (!symbol.isEmpty() && !f.instRaw.isEmpty()) {
            // A SYMBOL field stored without its result: show the character,
            // as word processors do; it is written back as the field.
            const CharProps saved = g().c;
            g().c.field = closed.field;
            appendString(symbol);
            flushPending();
            g().c = saved;
        } else if (!f.hasResult && !f.instRaw.isEmpty()) {
            // A field without visible result: keep its instruction in place.
            QTextCharFormat fmt = charFormat(g().c);
            fmt.setProperty(FieldInstruction, f.instRaw);
            fmt.setProperty(FieldNumber, closed.field);
            insertKeptFormat(fmt);
        }
    }
}

// Skips the rest of the current group and leaves it without any of the
// actions its end would otherwise take.
bool Reader::skipGroup()
{
    flushBytes();
    const bool complete = skipToGroupEnd();
    if (m_excessDepth > 0)
        --m_excessDepth;
    else if (!m_stack.empty())
        m_stack.pop_back();
    return complete;
}

// Consumes tokens up to the end of the current group (its '}' included).
// Returns false when the input ends first.
bool Reader::skipToGroupEnd()
{
    int depth = 1;
    for (;;) {
        const RtfTokenizer::Token t = m_tok.next();
        switch (t.kind) {
        case RtfTokenizer::Kind::GroupOpen:
            ++depth;
            break;
        case RtfTokenizer::Kind::GroupClose:
            if (--depth == 0)
                return true;
            break;
        case RtfTokenizer::Kind::Binary:
            if (t.truncated)
                m_damaged = true;
            break;
        case RtfTokenizer::Kind::End:
            m_damaged = true;
            return false;
        default:
            break;
        }
    }
}

void Reader::beginDestination(const WordInfo &info, bool atGroupStart)
{
    Group &grp = g();
    if (m_stack.size() < 2 && info.dest != DestKind::Transparent)
        return; // a destination word outside any group of its own
    switch (info.dest) {
    case DestKind::KeepDocument:
    case DestKind::KeepInline:
    case DestKind::Skip: {
        const std::size_t start = grp.start;
        // Only a group that is the destination as a whole is kept; one whose
        // earlier content already went into the text is not written twice.
        const DestKind kind = atGroupStart ? info.dest : DestKind::Skip;
        const bool body = grp.dest == DestKind::None;
        if (!skipGroup())
            return; // the group never ended: the file is cut short
        const std::size_t end = m_tok.position();
        if (kind == DestKind::KeepInline && !body)
            return;
        const QByteArray raw = m_bytes.mid(qsizetype(start), qsizetype(end - start));
        if (kind == DestKind::KeepDocument) {
            m_docGroups += raw;
            m_docGroups += "\r\n";
        } else if (kind == DestKind::KeepInline) {
            insertKept(InlineGroup, raw);
        }
        return;
    }
    case DestKind::Field:
        m_fields.emplace_back();
        grp.field = int(m_fields.size()) - 1;
        grp.ownsField = true;
        return;
    case DestKind::FieldInstruction:
        if (grp.field < 0) {
            skipGroup();
            return;
        }
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::Transparent:
        if (info.id == Cw::FldRslt)
            grp.c.field = grp.field;
        if (info.id == Cw::ListText || info.id == Cw::PnText) {
            grp.listText = true;
            m_paraHasMarker = true;
        }
        if (info.id == Cw::Object)
            dropped(QStringLiteral("Eingebettete Objekte (nur ihr Bild bleibt erhalten)"));
        return;
    case DestKind::Numbering:
        if (grp.dest != DestKind::None) {
            skipGroup();
            return;
        }
        m_pn = Numbering{};
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::NumberingText:
        if (grp.dest != DestKind::Numbering) {
            skipGroup();
            return;
        }
        m_pnBefore = info.id == Cw::PnTxtB;
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::Picture:
        m_pict = Picture{};
        [[fallthrough]];
    case DestKind::FontTable:
    case DestKind::ColorTable:
    case DestKind::StyleSheet:
        grp.dest = info.dest;
        grp.ownsDest = true;
        if (info.dest == DestKind::FontTable) {
            m_fontNumber = -1;
            m_fontName.clear();
            m_fontNameText.clear();
        } else if (info.dest == DestKind::StyleSheet) {
            m_styleOpen = false;
            dropped(QStringLiteral("Formatvorlagen (die Formatierung selbst bleibt erhalten)"));
        } else if (info.dest == DestKind::ColorTable) {
            m_colourTableSeen = true;
            m_colours.clear();
            m_colourOrder.clear();
            m_red = m_green = m_blue = 0;
            m_colourSet = false;
        }
        return;
    case DestKind::None:
        return;
    }
}

// ---------------------------------------------------------------- words

void Reader::word(const RtfTokenizer::Token &t)
{
    const WordInfo info = lookupWord(t.text);
    Group &grp = g();
    const bool fresh = grp.fresh;
    grp.fresh = false;

    if (info.kind == WordKind::Destination) {
        flushBytes();
        beginDestination(info, fresh);
        return;
    }
    if (info.id == Cw::Unknown) {
        if (grp.ignorable && m_stack.size() > 1)
            skipGroup(); // {\*\unknown ...}: neither shown nor kept
        return;
    }
    grp.ignorable = false;

    switch (grp.dest) {
    case DestKind::FontTable:
        if (info.id == Cw::U || info.id == Cw::Uc)
            break; // a character of the font's name
        fontTableWord(info.id, t.hasParam, t.param);
        return;
    case DestKind::ColorTable:
        if (info.id == Cw::Red)
            m_red = qBound(0, t.param, 255), m_colourSet = true;
        else if (info.id == Cw::Green)
            m_green = qBound(0, t.param, 255), m_colourSet = true;
        else if (info.id == Cw::Blue)
            m_blue = qBound(0, t.param, 255), m_colourSet = true;
        return;
    case DestKind::StyleSheet:
        styleWord(info, t.hasParam, t.param);
        return;
    case DestKind::Picture:
        pictureWord(info.id, t.hasParam, t.param);
        return;
    case DestKind::Numbering:
        switch (info.id) {
        case Cw::PnLvlBlt: m_pn.kind = Numbering::Bullet; break;
        case Cw::PnLvlBody: m_pn.kind = Numbering::Number; break;
        case Cw::PnLvlCont: m_pn.kind = Numbering::Continue; break;
        case Cw::PnLvl: m_pn.kind = Numbering::Number; m_pn.level = qBound(0, t.param, 9); break;
        case Cw::PnDec: m_pn.style = Numbering::Decimal; break;
        case Cw::PnUcLtr: m_pn.style = Numbering::UpperLetter; break;
        case Cw::PnLcLtr: m_pn.style = Numbering::LowerLetter; break;
        case Cw::PnUcRm: m_pn.style = Numbering::UpperRoman; break;
        case Cw::PnLcRm: m_pn.style = Numbering::LowerRoman; break;
        case Cw::PnStart: m_pn.start = qBound(0, t.param, 100000); break;
        case Cw::PnF: m_pn.font = t.param; break;
        default: break;
        }
        return;
    case DestKind::NumberingText:
        return;
    case DestKind::FieldInstruction:
        if (info.kind == WordKind::Symbol || info.id == Cw::U)
            break; // a character of the instruction
        if (info.id == Cw::Uc)
            break;
        return;
    default:
        break;
    }

    // Document, body and field-instruction words.
    switch (info.id) {
    case Cw::Ansi:
        m_ansiCpg = 1252;
        return;
    case Cw::Mac:
        m_ansiCpg = 10000;
        return;
    case Cw::Pc:
        m_ansiCpg = 437;
        return;
    case Cw::Pca:
        m_ansiCpg = 850;
        return;
    case Cw::AnsiCpg:
        if (t.param > 0 && t.param < 100000)
            m_ansiCpg = t.param;
        return;
    case Cw::Deff:
        m_deff = t.param;
        return;
    case Cw::Uc:
        grp.uc = qBound(0, t.param, 16);
        return;
    case Cw::U: {
        flushBytes();
        int v = t.param;
        if (v < 0)
            v += 65536;
        if (v < 0 || v > 0xFFFF)
            v = 0xFFFD; // outside the signed 16-bit range of \u
        if (v >= 0xF020 && v <= 0xF0FF) {
            // Symbol fonts keep their glyphs at U+F0xx: the byte xx of the
            // font's own encoding; list bullets use the Symbol font's.
            int cp = codePage(grp.c);
            if (!isSymbolCodePage(cp) && grp.listText)
                cp = symbolCodePage;
            if (cp == symbolCodePage || cp == wingdingsCodePage)
                v = m_codePages.singleByteTable(cp)[v - 0xF000];
        }
        appendChar(char16_t(v));
        m_skipUnits = grp.uc;
        return;
    }
    case Cw::FootnoteMark:
        if (grp.dest == DestKind::None) {
            flushBytes();
            const QString number = QString::number(++m_footnotes);
            CharProps c = grp.c;
            flushPending();
            prepareContent();
            QTextCharFormat fmt = charFormat(c);
            fmt.setProperty(AutoNumber, QByteArrayLiteral("\\chftn "));
            flushHidden();
            m_cursor.insertText(number, fmt);
        }
        return;
    case Cw::Sect:
    case Cw::Page:
        if (grp.dest == DestKind::None)
            dropped(QStringLiteral("Seiten- und Abschnittsumbrüche (als Absatzwechsel übernommen)"));
        [[fallthrough]];
    case Cw::Par:
        flushBytes();
        if (grp.dest == DestKind::FieldInstruction)
            return;
        paragraphBreak();
        return;
    case Cw::Cell:
        flushBytes();
        endCell();
        return;
    case Cw::Row:
        flushBytes();
        endRow();
        return;
    case Cw::NestCell:
        flushBytes();
        paragraphBreak();
        return;
    case Cw::NestRow:
    case Cw::NestTableProps:
        return;
    case Cw::Trowd:
        m_cellx.clear();
        return;
    case Cw::Cellx:
        if (m_cellx.size() < 4096)
            m_cellx.push_back(t.param);
        return;
    case Cw::PageLayout: {
        const QByteArray name(t.text.data(), qsizetype(t.text.size()));
        if (!m_layoutWords.contains(name)) {
            m_layoutWords.insert(name);
            m_pageLayout += '\\' + name;
            if (t.hasParam)
                m_pageLayout += QByteArray::number(t.param);
        }
        return;
    }
    case Cw::Border:
    case Cw::Shading:
        dropped(QStringLiteral("Rahmenlinien und Schattierungen von Absätzen"));
        return;
    case Cw::Columns:
        if (t.param > 1)
            dropped(QStringLiteral("Mehrspaltiger Satz"));
        return;
    case Cw::MergedCell:
        dropped(QStringLiteral("Verbundene Tabellenzellen (ihr Text bleibt erhalten)"));
        return;
    default:
        break;
    }
    if (info.kind == WordKind::Symbol) {
        flushBytes();
        char16_t ch = 0;
        switch (info.id) {
        case Cw::Line: ch = 0x2028; break;
        case Cw::Tab: ch = u'\t'; break;
        case Cw::Bullet: ch = 0x2022; break;
        case Cw::Emdash: ch = 0x2014; break;
        case Cw::Endash: ch = 0x2013; break;
        case Cw::Emspace: ch = 0x2003; break;
        case Cw::Enspace: ch = 0x2002; break;
        case Cw::Qmspace: ch = 0x2005; break;
        case Cw::Lquote: ch = 0x2018; break;
        case Cw::Rquote: ch = 0x2019; break;
        case Cw::Ldblquote: ch = 0x201C; break;
        case Cw::Rdblquote: ch = 0x201D; break;
        case Cw::Zwj: ch = 0x200D; break;
        case Cw::Zwnj: ch = 0x200C; break;
        case Cw::Ltrmark: ch = 0x200E; break;
        case Cw::Rtlmark: ch = 0x200F; break;
        case Cw::Zwbo: ch = 0x200B; break;
        case Cw::Zwnbo: ch = 0xFEFF; break;
        default: break;
        }
        if (ch)
            appendChar(ch);
        return;
    }
    if (grp.dest == DestKind::FieldInstruction)
        return;
    flushBytes();
    formatWord(info.id, t.hasParam, t.param);
}

// Applies a formatting word to the current group. Returns false when the
// word is no formatting word.
bool Reader::formatWord(Cw id, bool hasParam, int param)
{
    Group &grp = g();
    CharProps &c = grp.c;
    ParaProps &p = grp.p;
    const bool on = !hasParam || param != 0;
    switch (id) {
    case Cw::Plain: {
        const int field = c.field;
        c = CharProps{};
        c.field = field;
        return true;
    }
    case Cw::B: c.bold = on; return true;
    case Cw::I: c.italic = on; return true;
    case Cw::Ul:
    case Cw::UlStyle: c.underline = on; return true;
    case Cw::UlNone: c.underline = false; return true;
    case Cw::Strike:
    case Cw::StrikeD: c.strike = on; return true;
    case Cw::V: c.hidden = on; return true;
    case Cw::Super: c.vertical = 1; return true;
    case Cw::Sub: c.vertical = -1; return true;
    case Cw::NoSuperSub: c.vertical = 0; return true;
    case Cw::Up: c.vertical = (hasParam && param == 0) ? 0 : 1; return true;
    case Cw::Dn: c.vertical = (hasParam && param == 0) ? 0 : -1; return true;
    case Cw::Fs: c.size = (hasParam && param > 0) ? qBound(2, param, 3276) : 24; return true;
    case Cw::F: c.font = hasParam ? param : -1; return true;
    case Cw::Cf: c.fg = qMax(0, param); return true;
    case Cw::Cb:
    case Cw::Highlight:
    case Cw::ChCbPat: c.bg = qMax(0, param); return true;
    case Cw::Cs:
        if (hasParam)
            applyStyle(param, true);
        return true;
    case Cw::S:
        if (hasParam)
            applyStyle(param, false);
        return true;
    case Cw::Pard: {
        p = ParaProps{};
        return true;
    }
    case Cw::Ql: p.align = 0; return true;
    case Cw::Qc: p.align = 1; return true;
    case Cw::Qr: p.align = 2; return true;
    case Cw::Qj:
    case Cw::Qd: p.align = 3; return true;
    case Cw::Li:
    case Cw::Lin: p.li = qBound(-31680, param, 31680); return true;
    case Cw::Ri:
    case Cw::Rin: p.ri = qBound(-31680, param, 31680); return true;
    case Cw::Fi: p.fi = qBound(-31680, param, 31680); return true;
    case Cw::Sb: p.sb = qBound(0, param, 31680); return true;
    case Cw::Sa: p.sa = qBound(0, param, 31680); return true;
    case Cw::Sl: p.sl = qBound(-31680, param, 31680); return true;
    case Cw::SlMult: p.slmult = on; return true;
    case Cw::Tqr: p.tabKind = 1; return true;
    case Cw::Tqc: p.tabKind = 2; return true;
    case Cw::Tqdec: p.tabKind = 3; return true;
    case Cw::Tx:
    case Cw::Tb:
        if (p.tabs.size() < 64 && param >= 0 && param <= 31680) {
            static constexpr QTextOption::TabType kinds[] = {
                QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                QTextOption::DelimiterTab};
            QTextOption::Tab tab(param / twipsPerPixel, kinds[p.tabKind],
                                 p.tabKind == 3 ? QChar(u'.') : QChar());
            p.tabs.append(tab);
        }
        p.tabKind = 0;
        return true;
    case Cw::Intbl: p.intbl = true; return true;
    case Cw::Itap:
        p.itap = qMax(0, param);
        if (p.itap == 0)
            p.intbl = false;
        return true;
    default:
        return false;
    }
}

void Reader::applyStyle(int number, bool character)
{
    const auto it = m_styles.find(number);
    if (it == m_styles.end() || it->second.character != character)
        return;
    Style &s = it->second;
    if (!s.resolved) {
        // Base styles first, at most eight deep, so cycles end.
        std::vector<const Style *> chain{&s};
        for (int base = s.basedOn; base >= 0 && chain.size() < 9;) {
            const auto b = m_styles.find(base);
            if (b == m_styles.end() || b->second.character != character || b->second.basedOn == base)
                break;
            chain.push_back(&b->second);
            base = b->second.basedOn;
        }
        for (auto c = chain.rbegin(); c != chain.rend(); ++c)
            for (const StyleWord &w : (*c)->words)
                if (s.all.size() < maxStyleWords)
                    s.all.push_back(w);
        s.resolved = true;
    }
    for (const StyleWord &w : s.all)
        formatWord(w.id, w.hasParam, w.param);
}

void Reader::symbol(unsigned char c)
{
    Group &grp = g();
    if (c != '*')
        grp.fresh = false;
    switch (c) {
    case '*':
        grp.ignorable = true;
        return;
    case '\\':
    case '{':
    case '}':
        if (grp.dest == DestKind::FontTable) {
            m_fontName += char(c);
            return;
        }
        appendChar(char16_t(c));
        return;
    case '~':
        appendChar(0x00A0);
        return;
    case '_':
        appendChar(0x2011);
        return;
    case '-':
        appendChar(0x00AD);
        return;
    case '\t':
        appendChar(u'\t');
        return;
    case '\n':
    case '\r':
        flushBytes();
        if (grp.dest == DestKind::None)
            paragraphBreak();
        return;
    default:
        return; // \| \: and others have no visible meaning here
    }
}

// ---------------------------------------------------------------- tables of fonts, styles

void Reader::fontTableWord(Cw id, bool hasParam, int param)
{
    switch (id) {
    case Cw::F:
        if (m_fontNumber >= 0 && !m_fontName.isEmpty())
            finishFont();
        m_fontNumber = hasParam ? param : 0;
        m_fontEntry = FontEntry{};
        m_fontName.clear();
        m_fontNameText.clear();
        return;
    case Cw::FCharset:
        m_fontEntry.charset = param;
        if (!m_fontEntry.explicitCodePage)
            m_fontEntry.codePage = codePageForCharset(param);
        return;
    case Cw::Cpg:
        if (param > 0 && param < 100000) {
            m_fontEntry.codePage = param;
            m_fontEntry.explicitCodePage = true;
        }
        return;
    default:
        return;
    }
}

void Reader::fontText(std::string_view bytes)
{
    for (char ch : bytes) {
        if (ch == ';') {
            finishFont();
        } else if (m_fontNumber >= 0 && m_fontName.size() < 256) {
            m_fontName += ch;
        }
    }
}

void Reader::finishFont()
{
    if (m_fontNumber < 0)
        return;
    decodeFontName();
    FontEntry e = m_fontEntry;
    e.name = m_fontNameText.trimmed();
    m_fontNameText.clear();
    if (!e.explicitCodePage) {
        if (const int byName = codePageForFontName(e.name))
            e.codePage = byName;
    }
    if (!m_fonts.count(m_fontNumber)) {
        m_fontOrder << QStringLiteral("%1\t%2\t%3").arg(m_fontNumber).arg(e.charset).arg(e.name);
        m_fonts.emplace(m_fontNumber, e);
    }
    m_fontNumber = -1;
    m_fontName.clear();
    m_fontEntry = FontEntry{};
}

void Reader::styleWord(const WordInfo &info, bool hasParam, int param)
{
    switch (info.id) {
    case Cw::S:
    case Cw::Cs:
    case Cw::Ds:
    case Cw::Ts:
        m_styleOpen = true;
        m_styleNumber = hasParam ? param : 0;
        m_style.character = info.id == Cw::Cs;
        m_styleIgnored = info.id == Cw::Ds || info.id == Cw::Ts;
        return;
    case Cw::SBasedOn:
        m_styleOpen = true;
        m_style.basedOn = param;
        return;
    default:
        break;
    }
    m_styleOpen = true;
    if (m_style.words.size() < 256 && info.id != Cw::Unknown)
        m_style.words.push_back({info.id, hasParam, param});
}

void Reader::finishStyle()
{
    if (m_styleOpen && !m_styleIgnored && !m_styles.count(m_styleNumber))
        m_styles.emplace(m_styleNumber, std::move(m_style));
    m_style = Style{};
    m_styleNumber = 0;
    m_styleIgnored = false;
    m_styleOpen = false;
}

// ---------------------------------------------------------------- pictures

void Reader::pictureWord(Cw id, bool hasParam, int param)
{
    (void)hasParam;
    switch (id) {
    case Cw::PngBlip: m_pict.kind = Picture::Png; break;
    case Cw::JpegBlip: m_pict.kind = Picture::Jpeg; break;
    case Cw::DiBitmap: m_pict.kind = Picture::Dib; break;
    case Cw::WBitmap:
    case Cw::OtherPictKind: m_pict.kind = Picture::Other; break;
    case Cw::PicW: m_pict.picw = param; break;
    case Cw::PicH: m_pict.pich = param; break;
    case Cw::PicWGoal: m_pict.goalw = param; break;
    case Cw::PicHGoal: m_pict.goalh = param; break;
    case Cw::PicScaleX: m_pict.scalex = param; break;
    case Cw::PicScaleY: m_pict.scaley = param; break;
    default: break;
    }
}

void Reader::pictureHex(std::string_view bytes)
{
    // Grow geometrically: pictures arrive in many short lines.
    const qsizetype needed = m_pict.data.size() + qsizetype(bytes.size() / 2 + 1);
    if (m_pict.data.capacity() < needed)
        m_pict.data.reserve(qMax(needed, 2 * m_pict.data.capacity()));
    for (char ch : bytes) {
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            continue;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            m_pict.data += char(m_pict.nibble * 16 + v);
            m_pict.nibble = -1;
        }
    }
}

void Reader::insertPicture(std::size_t start, std::size_t end)
{
    const QByteArray raw = m_bytes.mid(qsizetype(start), qsizetype(end - start));
    QImage image;
    switch (m_pict.kind) {
    case Picture::Png:
        image.loadFromData(m_pict.data, "PNG");
        break;
    case Picture::Jpeg:
        image.loadFromData(m_pict.data, "JPEG");
        break;
    case Picture::Dib: {
        // A device-independent bitmap without its file header: add one.
        const QByteArray &d = m_pict.data;
        if (d.size() >= 40) {
            auto le32 = [&d](int at) {
                return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8
                    | quint32(quint8(d[at + 2])) << 16 | quint32(quint8(d[at + 3])) << 24;
            };
            const quint32 headerSize = le32(0);
            const int bitCount = quint8(d[14]) | quint8(d[15]) << 8;
            quint32 colours = le32(32);
            if (colours == 0 && bitCount <= 8)
                colours = 1u << bitCount;
            const quint64 offset = 14ull + headerSize + 4ull * colours;
            if (headerSize >= 40 && headerSize <= 124 && offset < quint64(d.size()) + 14) {
                QByteArray file("BM");
                auto put32 = [&file](quint32 v) {
                    for (int i = 0; i < 4; ++i)
                        file += char((v >> (8 * i)) & 0xFF);
                };
                put32(quint32(14 + d.size()));
                put32(0);
                put32(quint32(offset));
                file += d;
                image.loadFromData(file, "BMP");
            }
        }
        break;
    }
    default:
        break;
    }
    if (image.isNull()) {
        // A kind we cannot show (metafile, ...) or damaged data: keep it.
        if (!raw.isEmpty())
            insertKept(InlineGroup, raw);
        return;
    }
    double w = m_pict.goalw > 0 ? m_pict.goalw / twipsPerPixel : image.width();
    double h = m_pict.goalh > 0 ? m_pict.goalh / twipsPerPixel : image.height();
    if (m_pict.scalex > 0 && m_pict.scalex != 100)
        w = w * m_pict.scalex / 100.0;
    if (m_pict.scaley > 0 && m_pict.scaley != 100)
        h = h * m_pict.scaley / 100.0;
    w = qBound(1.0, w, 20000.0);
    h = qBound(1.0, h, 20000.0);

    const QString name = QStringLiteral("rtfbild:%1").arg(++m_images);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat fmt;
    fmt.merge(charFormat(g().c));
    fmt.setName(name);
    fmt.setWidth(w);
    fmt.setHeight(h);
    if (!raw.isEmpty()) {
        fmt.setProperty(PictureGroup, raw);
        fmt.setProperty(PictureSize, QSizeF(w, h));
    }
    prepareContent();
    flushPending();
    flushHidden();
    m_cursor.insertImage(fmt);
}

// ---------------------------------------------------------------- text

// The code page of text in a group: list bullets in a symbol font of
// unknown encoding are taken as the Symbol font's, as word processors write
// them.
int Reader::textCodePage(const Group &grp) const
{
    const int cp = codePage(grp.c);
    return grp.listText && cp == privateSymbolCodePage ? symbolCodePage : cp;
}

int Reader::codePage(const CharProps &c) const
{
    const auto it = m_fonts.find(c.font >= 0 ? c.font : m_deff);
    if (it != m_fonts.end() && it->second.codePage)
        return it->second.codePage;
    return m_ansiCpg;
}

void Reader::text(std::string_view bytes)
{
    g().fresh = false;
    std::size_t i = 0;
    if (m_skipUnits > 0) {
        const std::size_t n = std::min<std::size_t>(std::size_t(m_skipUnits), bytes.size());
        i = n;
        m_skipUnits -= int(n);
        if (i == bytes.size())
            return;
        bytes = bytes.substr(i);
    }
    Group &grp = g();
    switch (grp.dest) {
    case DestKind::None:
    case DestKind::FieldInstruction:
        break;
    case DestKind::FontTable:
        fontText(bytes);
        return;
    case DestKind::ColorTable:
        for (char ch : bytes) {
            if (ch == ';') {
                m_colours.push_back(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_colourOrder << (m_colourSet ? m_colours.back().name() : QString());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
        }
        return;
    case DestKind::StyleSheet:
        if (bytes.find(';') != std::string_view::npos)
            finishStyle();
        return;
    case DestKind::Picture:
        pictureHex(bytes);
        return;
    case DestKind::NumberingText:
        (m_pnBefore ? m_pn.before : m_pn.after).append(bytes.data(), qsizetype(bytes.size()));
        return;
    default:
        return;
    }

    const int cp = textCodePage(grp);
    const bool dbcs = isDoubleByteCodePage(cp);
    const std::array<char16_t, 256> *table = dbcs ? nullptr : &m_codePages.singleByteTable(cp);
    // Symbol fonts give letters and digits glyphs of their own.
    const unsigned char plainBelow = isSymbolCodePage(cp) ? 0x20 : 0x80;
    QString *out = nullptr;
    if (grp.dest == DestKind::FieldInstruction) {
        out = grp.field >= 0 ? &m_fields[std::size_t(grp.field)].instText : nullptr;
        if (!out)
            return;
    }

    // The characters go straight into the buffer of the current run.
    QString &target = out ? *out : textTarget();
    if (!dbcs && m_dbcs.isEmpty()) {
        const qsizetype start = target.size();
        target.resize(start + qsizetype(bytes.size()));
        QChar *const begin = target.data();
        QChar *dst = begin + start;
        for (const char raw : bytes) {
            const unsigned char b = static_cast<unsigned char>(raw);
            if (b < 0x20) {
                if (b == '\t')
                    *dst++ = QChar(u'\t');
                continue; // NUL and other control bytes carry no text
            }
            *dst++ = QChar(b < plainBelow ? char16_t(b) : (*table)[b]);
        }
        target.resize(dst - begin);
        return;
    }
    for (const char raw : bytes) {
        const unsigned char b = static_cast<unsigned char>(raw);
        if (dbcs && (b >= 0x80 || m_dbcsNeedTrail)) {
            if (!m_dbcsNeedTrail && !m_dbcs.isEmpty() && m_dbcsCpg != cp) {
                // different code page: decode what is collected first
                QString s;
                m_codePages.decode(m_dbcsCpg, m_dbcs.constData(), m_dbcs.size(), s);
                target += s;
                m_dbcs.clear();
            }
            m_dbcsCpg = cp;
            m_dbcs += raw;
            m_dbcsNeedTrail = !m_dbcsNeedTrail && b >= 0x81 && b != 0xFF;
            continue;
        }
        if (!m_dbcs.isEmpty()) {
            QString s;
            m_codePages.decode(m_dbcsCpg, m_dbcs.constData(), m_dbcs.size(), s);
            target += s;
            m_dbcs.clear();
            m_dbcsNeedTrail = false;
        }
        if (b < 0x20) {
            if (b == '\t')
                target += QChar(u'\t');
            continue; // NUL and other control bytes carry no text
        }
        target += QChar(b < plainBelow || !table ? char16_t(b) : (*table)[b]);
    }
}

void Reader::hexByte(unsigned char b)
{
    Group &grp = g();
    grp.fresh = false;
    switch (grp.dest) {
    case DestKind::None:
    case DestKind::FieldInstruction:
        break;
    case DestKind::FontTable:
        m_fontName += char(b);
        return;
    case DestKind::Picture:
        m_pict.data += char(b);
        return;
    case DestKind::NumberingText:
        (m_pnBefore ? m_pn.before : m_pn.after) += char(b);
        return;
    default:
        return;
    }
    const int cp = textCodePage(grp);
    if (isDoubleByteCodePage(cp)) {
        if (!m_dbcs.isEmpty() && m_dbcsCpg != cp && !m_dbcsNeedTrail)
            flushBytes();
        m_dbcsCpg = cp;
        m_dbcs += char(b);
        m_dbcsNeedTrail = !m_dbcsNeedTrail && b >= 0x81 && b != 0xFF;
        return;
    }
    flushBytes();
    const char16_t ch = m_codePages.singleByteTable(cp)[b];
    if (b < 0x20 && b != '\t')
        return;
    appendChar(ch);
}

void Reader::binary(std::string_view data)
{
    if (g().dest == DestKind::Picture)
        m_pict.data.append(data.data(), qsizetype(data.size()));
}

void Reader::flushBytes()
{
    if (m_dbcs.isEmpty())
        return;
    QString s;
    m_codePages.decode(m_dbcsCpg, m_dbcs.constData(), m_dbcs.size(), s);
    m_dbcs.clear();
    m_dbcsNeedTrail = false;
    if (m_stack.empty())
        return;
    if (g().dest == DestKind::FieldInstruction) {
        if (g().field >= 0)
            m_fields[std::size_t(g().field)].instText += s;
        return;
    }
    if (g().dest == DestKind::None)
        appendString(s);
}

void Reader::appendChar(char16_t ch)
{
    if (m_stack.empty())
        return;
    Group &grp = g();
    if (grp.dest == DestKind::FieldInstruction) {
        if (grp.field >= 0)
            m_fields[std::size_t(grp.field)].instText += QChar(ch);
        return;
    }
    if (grp.dest == DestKind::FontTable) {
        if (m_fontNumber >= 0 && m_fontNameText.size() < 256) {
            decodeFontName();
            m_fontNameText += QChar(ch);
        }
        return;
    }
    if (grp.dest != DestKind::None)
        return;
    appendString(QString(QChar(ch)));
}

void Reader::appendString(const QString &s)
{
    textTarget() += s;
}

// The buffer that text of the current group goes to: the pending run (after
// moving into or out of a table and starting a new run where the format
// changes), or the hidden text.
QString &Reader::textTarget()
{
    const CharProps &c = g().c;
    prepareContent();
    if (c.hidden) {
        flushPending();
        return m_hidden;
    }
    if (!m_hidden.isEmpty())
        flushHidden();
    m_paraHasContent = true;
    if (!(c == m_pendingProps)) {
        flushPending();
        m_pendingProps = c;
    }
    return m_pending;
}

// Moves into, through or out of a table as the paragraph's \intbl asks,
// before content is added.
void Reader::prepareContent()
{
    const bool inTable = g().p.intbl;
    if (!m_table) {
        if (inTable && m_tables < maxTables)
            openTable();
        return;
    }
    if (!inTable) {
        if (m_rowEnded || m_cellEnded)
            closeTable();
        return; // otherwise stray text inside a cell stays in it
    }
    if (m_rowEnded) {
        flushPending();
        flushHidden();
        if (m_row + 1 >= maxRowsPerTable) {
            // Adding a row costs time that grows with the table: very long
            // tables go on in a new table.
            dropped(QStringLiteral("Sehr lange Tabellen (in Teile zu %1 Zeilen geteilt)").arg(maxRowsPerTable));
            closeTable();
            if (m_tables < maxTables)
                openTable();
            return;
        }
        m_table->appendRows(1);
        ++m_row;
        m_col = 0;
        m_rowEnded = false;
        m_cellEnded = false;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        return;
    }
    if (m_cellEnded) {
        flushPending();
        flushHidden();
        if (m_col >= m_table->columns())
            m_table->appendColumns(1);
        m_cellEnded = false;
        m_cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }
}

void Reader::openTable()
{
    flushPending();
    flushHidden();
    const int columns = qBound(1, int(m_cellx.size()), 4096);
    QTextTableFormat fmt;
    fmt.setBorder(1);
    fmt.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    fmt.setCellPadding(3);
    fmt.setCellSpacing(0);
    fmt.setBorderCollapse(true);
    if (!m_cellx.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (int x : m_cellx) {
            widths << QTextLength(QTextLength::FixedLength, qMax(1, x - left) / twipsPerPixel);
            left = x;
        }
        fmt.setColumnWidthConstraints(widths);
    }
    // A table goes in after the cursor's paragraph. The empty paragraph that
    // the previous paragraph mark began is not kept, so that the paragraph
    // before the table is the one the file has there.
    // (Tables are read one after the other, so the previous paragraph is in
    // a table exactly when it ends where the last table ended.)
    const QTextBlock current = m_cursor.block();
    const QTextBlock previous = current.previous();
    if (current.length() == 1 && previous.isValid() && previous.position() > m_lastTableEnd)
        m_cursor.deletePreviousChar();
    m_table = m_cursor.insertTable(1, columns, fmt);
    ++m_tables;
    m_row = 0;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
    m_cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void Reader::closeTable()
{
    flushPending();
    flushHidden();
    const int after = m_table->lastPosition() + 1;
    m_lastTableEnd = m_table->lastPosition();
    m_table = nullptr;
    m_cursor.setPosition(after);
}

void Reader::endCell()
{
    if (g().dest != DestKind::None)
        return;
    if (!m_table && (!g().p.intbl || m_tables >= maxTables)) {
        appendChar(u'\t');
        return;
    }
    prepareContent();
    flushPending();
    flushHidden();
    m_cursor.setBlockFormat(blockFormat(g().p));
    ++m_col;
    m_cellEnded = true;
}

void Reader::endRow()
{
    if (!m_table) {
        if (m_tables >= maxTables && g().p.intbl) {
            // Past the table limit a row is a paragraph of its own.
            dropped(QStringLiteral("Tabellen nach der %1. (als Text mit Tabulatoren übernommen)").arg(maxTables));
            paragraphBreak();
        }
        return;
    }
    flushPending();
    flushHidden();
    m_rowEnded = true;
    m_cellEnded = false;
}

void Reader::paragraphBreak()
{
    Group &grp = g();
    if (grp.dest != DestKind::None)
        return;
    if (grp.c.hidden) {
        flushPending();
        m_hidden += QChar::ParagraphSeparator;
        return;
    }
    prepareContent();
    flushPending();
    flushHidden();
    m_cursor.setBlockFormat(blockFormat(grp.p));
    m_cursor.insertBlock(QTextBlockFormat(), charFormat(grp.c));
    m_paraHasContent = false;
    m_paraHasMarker = false;
}

// The character of a field "SYMBOL 97 \\f "Symbol"", or nothing for any
// other field.
QString Reader::symbolFieldResult(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction.trimmed());
    if (args.size() < 2 || args[0].compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return {};
    bool ok = false;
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
    return QString(QChar(m_codePages.singleByteTable(cp)[code]));
}

// An old-style number or bullet that the file gives only as \pn, without
// its text in \pntext: made the way word processors show it.
void Reader::insertNumbering()
{
    if (m_stack.empty() || m_paraHasContent || m_paraHasMarker || m_pn.kind == Numbering::Continue)
        return;
    CharProps c = g().c;
    if (m_pn.font >= 0)
        c.font = m_pn.font;
    const int cp = codePage(c);
    QString before, after;
    m_codePages.decode(cp, m_pn.before.constData(), m_pn.before.size(), before);
    m_codePages.decode(cp, m_pn.after.constData(), m_pn.after.size(), after);
    QString number;
    if (m_pn.kind == Numbering::Number) {
        m_pnCounter = m_pnCounterLevel == m_pn.level ? m_pnCounter + 1 : m_pn.start;
        m_pnCounterLevel = m_pn.level;
        const int n = qMax(1, m_pnCounter);
        switch (m_pn.style) {
        case Numbering::Decimal: number = QString::number(n); break;
        case Numbering::UpperLetter: number = QChar(u'A' + (n - 1) % 26); break;
        case Numbering::LowerLetter: number = QChar(u'a' + (n - 1) % 26); break;
        case Numbering::UpperRoman: number = roman(n).toUpper(); break;
        case Numbering::LowerRoman: number = roman(n); break;
        }
    } else {
        m_pnCounterLevel = -1;
    }
    const CharProps saved = g().c;
    g().c = c;
    appendString(before + number + after + u'\t');
    g().c = saved;
    m_paraHasMarker = true;
    m_paraHasContent = false;
}

void Reader::insertKept(int property, const QVariant &value)
{
    if (m_stack.empty())
        return;
    QTextCharFormat fmt = charFormat(g().c);
    fmt.setProperty(property, value);
    insertKeptFormat(fmt);
}

void Reader::insertKeptFormat(QTextCharFormat fmt)
{
    fmt.setObjectType(KeptObjectType);
    prepareContent();
    flushPending();
    flushHidden();
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
}

void Reader::flushPending()
{
    if (m_pending.isEmpty())
        return;
    if (m_pendingProps.field >= 0)
        m_fields[std::size_t(m_pendingProps.field)].hasResult = true;
    m_cursor.insertText(m_pending, charFormat(m_pendingProps));
    m_pending.clear();
}

void Reader::flushHidden()
{
    if (m_hidden.isEmpty())
        return;
    QString hidden;
    hidden.swap(m_hidden);
    CharProps c = m_stack.empty() ? CharProps{} : g().c;
    c.hidden = false;
    QTextCharFormat fmt = charFormat(c);
    fmt.setObjectType(KeptObjectType);
    fmt.setProperty(HiddenText, hidden);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
}

const QTextCharFormat &Reader::charFormat(const CharProps &c)
{
    if (m_lastProps && *m_lastProps == c)
        return *m_lastFormat;
    auto it = m_formats.find(c);
    if (it == m_formats.end()) {
        QTextCharFormat f;
        const auto font = m_fonts.find(c.font >= 0 ? c.font : m_deff);
        if (font != m_fonts.end() && !font->second.name.isEmpty())
            f.setFontFamilies(QStringList{font->second.name});
        f.setFontPointSize(c.size / 2.0);
        if (c.bold)
            f.setFontWeight(QFont::Bold);
        if (c.italic)
            f.setFontItalic(true);
        if (c.underline)
            f.setFontUnderline(true);
        if (c.strike)
            f.setFontStrikeOut(true);
        if (c.vertical > 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (c.vertical < 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (c.fg > 0 && std::size_t(c.fg) < m_colours.size() && m_colours[std::size_t(c.fg)].isValid())
            f.setForeground(m_colours[std::size_t(c.fg)]);
        if (c.bg > 0 && std::size_t(c.bg) < m_colours.size() && m_colours[std::size_t(c.bg)].isValid())
            f.setBackground(m_colours[std::size_t(c.bg)]);
        if (c.field >= 0) {
            const Field &fl = m_fields[std::size_t(c.field)];
            if (fl.hyperlink) {
                f.setAnchor(true);
                f.setAnchorHref(fl.href);
            } else if (!fl.instRaw.isEmpty()) {
                f.setProperty(FieldInstruction, fl.instRaw);
                f.setProperty(FieldNumber, c.field);
            }
        }
        it = m_formats.emplace(c, f).first;
    }
    m_lastProps = &it->first;
    m_lastFormat = &it->second;
    return it->second;
}

QTextBlockFormat Reader::blockFormat(const ParaProps &p) const
{
    QTextBlockFormat f;
    static constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                               Qt::AlignJustify};
    if (p.align)
        f.setAlignment(aligns[p.align]);
    if (p.li)
        f.setLeftMargin(p.li / twipsPerPixel);
    if (p.ri)
        f.setRightMargin(p.ri / twipsPerPixel);
    if (p.fi)
        f.setTextIndent(p.fi / twipsPerPixel);
    if (p.sb)
        f.setTopMargin(p.sb / twipsPerPixel);
    if (p.sa)
        f.setBottomMargin(p.sa / twipsPerPixel);
    if (p.sl && !(p.slmult && p.sl == 240)) {
        if (p.slmult)
            f.setLineHeight(qAbs(p.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(p.sl / twipsPerPixel, QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(-p.sl / twipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.isEmpty())
        f.setTabPositions(p.tabs);
    return f;
}

} // namespace

bool looksLikeRtf(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    return v.startsWith("{\\rtf");
}

RtfReadResult readRtf(const QByteArray &bytes, QTextDocument &doc,
                      const std::function<void(qint64, qint64)> &progress)
{
    doc.clear();
    doc.rootFrame()->setFrameFormat(QTextFrameFormat());
    if (!looksLikeRtf(bytes)) {
        RtfReadResult r;
        r.status = RtfReadResult::Status::NotRtf;
        return r;
    }
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    RtfReadResult r;
    {
        const QByteArray input = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        Reader reader(input, doc, progress);
        r = reader.run();
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return r;
}
