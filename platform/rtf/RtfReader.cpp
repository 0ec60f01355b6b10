#include "RtfReader.h"

#include "RtfCodePages.h"
#include "RtfColourTable.h"
#include "RtfControlWords.h"
#include "RtfFields.h"
#include "RtfFontTable.h"
#include "RtfFormatState.h"
#include "RtfKept.h"
#include "RtfSections.h"
#include "RtfListTable.h"
#include "RtfLists.h"
#include "RtfPictures.h"
#include "RtfStyleSheet.h"
#include "RtfTableBuilder.h"
#include "RtfTextOutput.h"
#include "RtfTokenizer.h"
#include "Sonderzeichen.h"

#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <vector>

using namespace rtf;

namespace {

constexpr std::size_t maxDepth = std::size_t(maxGroupDepth);
// Progress comes about every 20 ms of reading, so a window that repaints
// between the reports never waits long.
constexpr qint64 progressStep = 128 * 1024;
// Paragraphs after a row definition that are asked whether they are cells
// without \intbl, before the reader stops asking.
constexpr int cellQuestions = 8;
// Old-style numberings the reader tells apart at a time.
constexpr std::size_t maxOwnNumberings = 4096;
// Items of one bullet list before the items after go on in a new list.
constexpr int maxBulletItems = 64;

// The dispatcher: reads the tokens, keeps the group state, and hands each
// destination's content to the unit that reads it (font, colour and style
// tables, fields, pictures, paragraph numbering, tables). Text of the body
// goes to the document through the text output.
class Reader
{
public:
    Reader(const QByteArray &bytes, QTextDocument &doc,
           const std::function<void(qint64, qint64)> &progress)
        : m_bytes(bytes), m_tok(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
          m_doc(doc), m_progress(progress)
    {
    }

    RtfReadResult run();

private:
    Group &g() { return m_stack.back(); }

    // tokens
    void openGroup(std::size_t offset);
    void closeGroup(std::size_t endOffset);
    void word(const RtfTokenizer::Token &t);
    bool destinationWord(const WordInfo &info, const RtfTokenizer::Token &t);
    bool documentWord(const WordInfo &info, const RtfTokenizer::Token &t);
    void symbol(unsigned char c);
    void text(std::string_view bytes);
    void hexByte(unsigned char b);
    void binary(std::string_view data);
    bool skipToGroupEnd();
    bool skipGroup();

    // destinations
    void beginDestination(const WordInfo &info, bool atGroupStart);
    void excessDestination(const WordInfo &info);
    void finishGroup(const Group &closed, std::size_t endOffset);
    void finishField(const Group &closed);
    void insertPicture(std::size_t start, std::size_t end);
    void insertNumbering();
    void insertFootnoteMark();

    // formatting
    void formatWord(Cw id, bool hasParam, int param);
    void applyParagraphStyle(int number);
    int textCodePage(const Group &grp) const;

    // content
    void appendChar(char16_t ch);
    void appendString(const QString &s);
    QString &textTarget();
    void flushBytes();
    // Moves into, through or out of tables before content is added; a
    // paragraph that ends the paragraph mark's way (\par) is not asked
    // whether a cell end follows.
    void prepareContent(bool paragraphEnds = false);
    int tableDepth();
    bool tooDeep();
    bool cellEndsParagraph() const;
    void paragraphBreak();
    QTextBlockFormat paragraphFormat(const ParaProps &p)
    {
        QTextBlockFormat f = blockFormat(p);
        if (m_pageBreakBefore)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakBefore = false;
        m_breakFromSection = false;
        return f;
    }
    void insertKept(int property, const QVariant &value);
    void insertKeptFormat(QTextCharFormat fmt);
    void endCell(int level);
    void endRow(int level);
    void listItem(const ParaProps &p);
    RowAhead rowAhead(int level) const;

    const QByteArray &m_bytes;
    RtfTokenizer m_tok;
    QTextDocument &m_doc;
    const std::function<void(qint64, qint64)> &m_progress;

    std::vector<Group> m_stack;
    std::size_t m_excessDepth = 0;
    bool m_damaged = false;
    Losses m_losses;

    CodePages m_codePages;
    FontTable m_fonts{m_codePages};
    ColourTable m_colours;
    StyleSheet m_styles;
    Fields m_fields;
    Picture m_pict;
    ParagraphNumbering m_numbering;
    TextOutput m_out{m_doc, m_stack, m_fonts, m_colours, m_fields};
    TableBuilder m_tables{m_out, m_losses, m_colours, [this](int level) { return rowAhead(level); }};

    int m_skipUnits = 0;
    QByteArray m_dbcs;
    int m_dbcsCpg = 0;
    bool m_dbcsNeedTrail = false;

    int m_images = 0;
    int m_paragraphs = 0;
    int m_footnotes = 0;
    bool m_paraHasContent = false;  // the current paragraph has text already
    bool m_paraHasMarker = false;   // a \listtext or \pntext was in it
    bool m_pageBreakBefore = false; // the current paragraph follows a \page
    bool m_breakFromSection = false; // ... or a \sect
    // After a row definition, paragraphs without \intbl may still be
    // cells: the cell end decides, as other word processors read them. So
    // many paragraphs after it are asked (each looks ahead to its end).
    int m_cellQuestions = 0;
    bool m_paraAsked = false;       // the current paragraph was asked so
    ListTable m_listTable;
    // The old-style numberings (\pn) read so far, by ParaProps::pn - 1. A
    // numbering like the one before shares its number; past the limit the
    // oldest numbers are given again, so a file of many cannot grow this.
    struct OwnNumbering {
        QTextListFormat format;
        int level = 0;
    };
    std::vector<OwnNumbering> m_ownNumberings;
    std::size_t m_nextOwnNumbering = 0;
    std::map<std::pair<int, int>, QPointer<QTextList>> m_lists; // by \ls and \ilvl

    QByteArray m_docGroups;
    SectionKeeper m_sections;
    QByteArray m_styleSheet;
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

    QTextCursor &cursor = m_out.cursor();
    cursor.beginEditBlock();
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
    m_out.flush();
    if (m_tables.active())
        m_tables.close();
    m_sections.finish();
    // A section break just before the end starts no page of its own.
    if (m_breakFromSection && cursor.block().length() == 1)
        m_pageBreakBefore = false;
    cursor.setBlockFormat(paragraphFormat(m_finalPara));
    // The empty paragraph after the file's last paragraph mark is no item.
    if (cursor.block().length() > 1)
        listItem(m_finalPara);
    cursor.endEditBlock();

    QTextFrameFormat root = m_doc.rootFrame()->frameFormat();
    if (!m_docGroups.isEmpty())
        root.setProperty(DocumentGroups, m_docGroups);
    m_pageLayout += m_sections.firstSectionLayout();
    if (!m_pageLayout.isEmpty())
        root.setProperty(PageLayout, m_pageLayout);
    if (!m_styleSheet.isEmpty())
        root.setProperty(StyleSheetGroup, m_styleSheet);
    if (!m_fonts.order().isEmpty()) {
        root.setProperty(OriginalFonts, m_fonts.order());
        root.setProperty(OriginalDefaultFont, m_fonts.defaultFont());
    }
    if (m_colours.seen())
        root.setProperty(OriginalColours, m_colours.order());
    m_doc.rootFrame()->setFrameFormat(root);

    if (m_progress)
        m_progress(total, total);
    result.status = m_damaged ? RtfReadResult::Status::Damaged : RtfReadResult::Status::Ok;
    result.losses = m_losses;
    return result;
}

// ---------------------------------------------------------------- groups

void Reader::openGroup(std::size_t offset)
{
    flushBytes();
    if (m_stack.size() >= maxDepth) {
        ++m_excessDepth;
        m_losses |= Loss::DeepGroups;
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
    n.nestedInstructionStart = -1;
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
            m_fonts.finishEntry();
            break;
        case DestKind::StyleSheet:
            m_styles.finishEntry();
            // Kept whole to be written back; one cut short is not.
            if (m_styleSheet.isEmpty() && !m_cutShort)
                m_styleSheet = m_bytes.mid(qsizetype(closed.start), qsizetype(endOffset - closed.start));
            break;
        case DestKind::Picture:
            // A picture cut short is not kept as RTF: its group is not whole.
            insertPicture(closed.start, m_cutShort ? closed.start : endOffset);
            break;
        case DestKind::Numbering:
            insertNumbering();
            break;
        case DestKind::FieldInstruction:
            if (closed.field >= 0)
                m_fields.finishInstruction(closed.field,
                                           m_cutShort ? QByteArray()
                                                      : m_bytes.mid(qsizetype(closed.start),
                                                                    qsizetype(endOffset - closed.start)));
            break;
        default:
            break;
        }
    } else if (closed.entry) {
        // Entries of the font table and style sheet are groups of their own.
        if (closed.dest == DestKind::FontTable)
            m_fonts.finishEntry();
        else if (closed.dest == DestKind::StyleSheet)
            m_styles.finishEntry();
    }
    if (closed.nestedInstructionStart >= 0 && closed.field >= 0)
        m_fields.endNestedInstruction(closed.field, closed.nestedInstructionStart);
    if (closed.ownsField && closed.field >= 0 && !m_stack.empty())
        finishField(closed);
}

// The end of a field's group: a field without a visible result is kept in
// place; a SYMBOL field without one shows its character, a MACROBUTTON
// field its display text.
void Reader::finishField(const Group &closed)
{
    m_out.flushPending(); // marks the field as having a result
    Field &f = m_fields[closed.field];
    QString shown;
    bool symbol = false;
    if (!f.hasResult) {
        shown = Fields::symbolResult(f.instText, m_codePages);
        symbol = !shown.isEmpty();
        if (shown.isEmpty())
            shown = Fields::macroButtonText(f);
    }
    if (!shown.isEmpty() && !f.instRaw.isEmpty()) {
        // A field whose instruction holds what it shows, stored without
        // its result: show that, as word processors do; it is written
        // back as the field with the shown text as its result (a SYMBOL
        // field's with its result empty, below).
        const CharProps saved = g().c;
        g().c.field = closed.field;
        appendString(shown);
        m_out.flushPending();
        g().c = saved;
        if (symbol) {
            // A SYMBOL field's character is worked out by every reader: the
            // field goes back with its result empty, as the file had it.
            QTextCursor character = m_out.cursor();
            character.setPosition(character.position() - int(shown.size()), QTextCursor::KeepAnchor);
            QTextCharFormat computed;
            computed.setProperty(ComputedFieldResult, shown);
            character.mergeCharFormat(computed);
        }
    } else if (!f.hasResult && !f.instRaw.isEmpty()) {
        // A field without visible result: keep its instruction in place.
        QTextCharFormat fmt = m_out.charFormat(g().c);
        fmt.setProperty(FieldInstruction, f.instRaw);
        fmt.setProperty(FieldNumber, closed.field);
        insertKeptFormat(fmt);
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
        if (kind == DestKind::KeepDocument && body && m_sections.inLaterSection()
            && SectionKeeper::isHeaderOrFooter(raw)) {
            m_sections.group(raw); // the later section's own
        } else if (kind == DestKind::KeepDocument) {
            m_docGroups += raw;
            m_docGroups += "\r\n";
            if (raw.left(64).contains("\\listtable") || raw.left(64).contains("\\listoverridetable"))
                m_listTable.read(raw);
        } else if (kind == DestKind::KeepInline) {
            insertKept(InlineGroup, raw);
        }
        return;
    }
    case DestKind::Field:
        // A field inside another field's instruction (a macro button's
        // text, say) is part of that instruction and kept with it.
        if (grp.dest == DestKind::FieldInstruction)
            return;
        grp.field = m_fields.open();
        grp.ownsField = true;
        return;
    case DestKind::FieldInstruction:
        if (grp.dest == DestKind::FieldInstruction) {
            // The instruction of a nested field: part of the outer one's,
            // but not of the text a macro button shows.
            if (grp.field >= 0)
                grp.nestedInstructionStart = m_fields[grp.field].instText.size();
            return;
        }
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
            grp.c.marker = true;
            m_paraHasMarker = true;
        }
        if (info.id == Cw::Object)
            m_losses |= Loss::EmbeddedObjects;
        return;
    case DestKind::Numbering:
        if (grp.dest != DestKind::None) {
            skipGroup();
            return;
        }
        m_numbering.begin();
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::NumberingText:
        if (grp.dest != DestKind::Numbering) {
            skipGroup();
            return;
        }
        m_numbering.beginText(info.id == Cw::PnTxtB);
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::Picture:
        m_pict.begin();
        grp.dest = info.dest;
        grp.ownsDest = true;
        return;
    case DestKind::FontTable:
        grp.dest = info.dest;
        grp.ownsDest = true;
        m_fonts.begin();
        return;
    case DestKind::StyleSheet:
        grp.dest = info.dest;
        grp.ownsDest = true;
        m_styles.begin();
        return;
    case DestKind::ColorTable:
        grp.dest = info.dest;
        grp.ownsDest = true;
        m_colours.begin();
        return;
    case DestKind::None:
        return;
    }
}

// A destination in a group deeper than maxDepth has no group state of its
// own: it must not turn the deepest kept group into a field instruction or
// a table, which would swallow the text after it up to that group's end.
// Text of results, list markers and the like is shown as it comes; a
// destination whose content is no text is skipped.
void Reader::excessDestination(const WordInfo &info)
{
    switch (info.dest) {
    case DestKind::Transparent:
    case DestKind::Field:
    case DestKind::None:
        return;
    default:
        skipGroup();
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
        // The \* before a known destination is used up: an unknown word
        // later in the same group must not skip the rest of it.
        grp.ignorable = false;
        if (m_excessDepth > 0)
            excessDestination(info);
        else
            beginDestination(info, fresh);
        return;
    }
    if (grp.dest == DestKind::None)
        m_sections.bodyWord(t.text, t.hasParam, t.param);
    if (info.id == Cw::Unknown) {
        if (grp.ignorable && m_stack.size() > 1)
            skipGroup(); // {\*\unknown ...}: neither shown nor kept
        return;
    }
    grp.ignorable = false;

    if (destinationWord(info, t))
        return;
    // Document, body and field-instruction words.
    if (documentWord(info, t))
        return;
    if (info.kind == WordKind::Symbol) {
        flushBytes();
        if (const char16_t ch = symbolWordCharacter(info.id))
            appendChar(ch);
        return;
    }
    if (grp.dest == DestKind::FieldInstruction)
        return;
    flushBytes();
    formatWord(info.id, t.hasParam, t.param);
}

// A word inside a destination with a reader of its own goes to that
// reader. Returns false for a word that the body's rules handle.
bool Reader::destinationWord(const WordInfo &info, const RtfTokenizer::Token &t)
{
    switch (g().dest) {
    case DestKind::FontTable:
        if (info.id == Cw::U || info.id == Cw::Uc)
            return false; // a character of the font's name
        m_fonts.word(info.id, t.hasParam, t.param);
        return true;
    case DestKind::ColorTable:
        m_colours.word(info.id, t.param);
        return true;
    case DestKind::StyleSheet:
        m_styles.word(info.id, t.hasParam, t.param);
        return true;
    case DestKind::Picture:
        m_pict.word(info.id, t.param);
        return true;
    case DestKind::Numbering:
        m_numbering.word(info.id, t.param);
        return true;
    case DestKind::NumberingText:
        return true;
    case DestKind::FieldInstruction:
        // Characters of the instruction count; formatting does not.
        return !(info.kind == WordKind::Symbol || info.id == Cw::U || info.id == Cw::Uc);
    default:
        return false;
    }
}

// Words about the document, its characters, breaks and tables. Returns
// false for any other word.
bool Reader::documentWord(const WordInfo &info, const RtfTokenizer::Token &t)
{
    Group &grp = g();
    switch (info.id) {
    case Cw::Ansi:
        m_fonts.setAnsiCodePage(1252);
        return true;
    case Cw::Mac:
        m_fonts.setAnsiCodePage(10000);
        return true;
    case Cw::Pc:
        m_fonts.setAnsiCodePage(437);
        return true;
    case Cw::Pca:
        m_fonts.setAnsiCodePage(850);
        return true;
    case Cw::AnsiCpg:
        if (t.param > 0 && t.param < 100000)
            m_fonts.setAnsiCodePage(t.param);
        return true;
    case Cw::Deff:
        m_fonts.setDefaultFont(t.param);
        return true;
    case Cw::Uc:
        grp.uc = qBound(0, t.param, 16);
        return true;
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
            int cp = m_fonts.codePage(grp.c.font);
            if (!isSymbolCodePage(cp) && grp.listText)
                cp = symbolCodePage;
            if (cp == symbolCodePage || cp == wingdingsCodePage)
                v = m_codePages.singleByteTable(cp)[v - 0xF000];
        }
        appendChar(char16_t(v));
        m_skipUnits = grp.uc;
        return true;
    }
    case Cw::FootnoteMark:
        if (grp.dest == DestKind::None)
            insertFootnoteMark();
        return true;
    case Cw::Page:
        // A page break ends the paragraph; the next one starts a page.
        flushBytes();
        if (grp.dest != DestKind::None)
            return true;
        paragraphBreak();
        if (!grp.c.hidden)
            m_pageBreakBefore = true;
        return true;
    case Cw::Sect:
        // A new section starts on a new page unless it says otherwise
        // (\sbknone, \sbkcol after the \sect): what a reader sees of it
        // is shown as a page break. The break and what the file says of the
        // section are kept to be written back; a break the body text does
        // not end a paragraph with (in a table, in hidden text) is lost.
        flushBytes();
        if (grp.dest != DestKind::None)
            return true;
        if (!grp.c.hidden && tableDepth() == 0 && m_paragraphs < maxParagraphs) {
            prepareContent(true);
            m_out.flush();
            m_sections.breakAt(m_out.cursor(), m_out.charFormat(grp.c));
        } else {
            m_losses |= Loss::SectionBreaks;
        }
        paragraphBreak();
        if (!grp.c.hidden) {
            m_pageBreakBefore = true;
            m_breakFromSection = true;
        }
        return true;
    case Cw::SectionContinues:
        if (m_breakFromSection)
            m_pageBreakBefore = false;
        return true;
    case Cw::Par:
        flushBytes();
        if (grp.dest == DestKind::FieldInstruction)
            return true;
        paragraphBreak();
        return true;
    case Cw::Cell:
        flushBytes();
        endCell(1);
        return true;
    case Cw::Row:
        flushBytes();
        endRow(1);
        return true;
    case Cw::NestCell:
        flushBytes();
        if (tooDeep())
            appendChar(u'\t'); // a cell of a table deeper than kept: its text stays, apart by a tab
        else
            endCell(qMax(2, tableDepth()));
        return true;
    case Cw::NestRow:
        flushBytes();
        if (tooDeep())
            paragraphBreak(); // a row of a table deeper than kept: a paragraph of the deepest kept cell
        else
            endRow(qMax(2, tableDepth()));
        return true;
    case Cw::NestTableProps:
        m_tables.nestedDefinition();
        return true;
    case Cw::Trowd:
        m_tables.rowDefinition();
        m_cellQuestions = cellQuestions;
        return true;
    case Cw::Cellx:
        m_tables.cellBoundary(t.param);
        m_cellQuestions = cellQuestions;
        return true;
    case Cw::PageLayout: {
        if (m_sections.inLaterSection())
            return true; // a later section's own, kept with its break
        const QByteArray name(t.text.data(), qsizetype(t.text.size()));
        if (!m_layoutWords.contains(name)) {
            m_layoutWords.insert(name);
            m_pageLayout += '\\' + name;
            if (t.hasParam)
                m_pageLayout += QByteArray::number(t.param);
        }
        return true;
    }
    case Cw::Border:
    case Cw::Shading:
        m_losses |= Loss::ParagraphBorders;
        m_tables.definitionWord(info.id, t.text, t.param);
        return true;
    case Cw::ClBrdrT:
    case Cw::ClBrdrB:
    case Cw::ClBrdrL:
    case Cw::ClBrdrR:
    case Cw::RowBorder:
    case Cw::BrdrStyle:
    case Cw::BrdrW:
    case Cw::BrdrCf:
    case Cw::ClCbPat:
    case Cw::ClVertAlT:
    case Cw::ClVertAlC:
    case Cw::ClVertAlB:
    case Cw::Trrh:
    case Cw::Trleft:
    case Cw::Trgaph:
    case Cw::RowPadding:
    case Cw::CellPadding:
        m_tables.definitionWord(info.id, t.text, t.param);
        return true;
    case Cw::Columns:   // kept with the section (RtfSections)
        return true;
    case Cw::MergedCell:
        m_tables.definitionWord(info.id, t.text, t.param);
        return true;
    default:
        return false;
    }
}

void Reader::insertFootnoteMark()
{
    flushBytes();
    const QString number = QString::number(++m_footnotes);
    CharProps c = g().c;
    m_out.flushPending();
    prepareContent();
    QTextCharFormat fmt = m_out.charFormat(c);
    fmt.setProperty(AutoNumber, QByteArrayLiteral("\\chftn "));
    m_out.flushHidden();
    m_out.cursor().insertText(number, fmt);
}

// Applies a formatting word to the current group. The character
// formatting of text is what the file states with the text: word
// processors write a style's character formatting out with every run that
// has it, and read a style's character words (of \s or \cs) as no part of
// the text's formatting, so neither applies here. Which style a paragraph
// or run has is kept, to be written back with the style sheet.
void Reader::formatWord(Cw id, bool hasParam, int param)
{
    Group &grp = g();
    if (id == Cw::S) {
        if (hasParam)
            applyParagraphStyle(param);
        return;
    }
    if (id == Cw::Cs) {
        grp.c.style = hasParam && m_styles.resolve(param, true) ? param : -1;
        return;
    }
    applyFormatWord(grp.c, grp.p, id, hasParam, param);
}

// A paragraph style gives the paragraph its paragraph properties (those of
// the styles it is based on first); the words that place a paragraph in a
// table are the paragraph's own.
void Reader::applyParagraphStyle(int number)
{
    const std::vector<StyleWord> *words = m_styles.resolve(number, false);
    Group &grp = g();
    grp.p.style = words ? number : -1;
    if (!words)
        return;
    CharProps characterWords = grp.c;
    for (const StyleWord &w : *words)
        if (w.id != Cw::Pard && w.id != Cw::Intbl && w.id != Cw::Itap && w.id != Cw::S && w.id != Cw::Cs)
            applyFormatWord(characterWords, grp.p, w.id, w.hasParam, w.param);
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
            m_fonts.byte(char(c));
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

// ---------------------------------------------------------------- pictures and numbering

void Reader::insertPicture(std::size_t start, std::size_t end)
{
    const QByteArray raw = m_bytes.mid(qsizetype(start), qsizetype(end - start));
    const QImage image = m_pict.image();
    if (image.isNull()) {
        // A kind we cannot show (metafile, ...) or damaged data: keep it.
        if (!raw.isEmpty())
            insertKept(InlineGroup, raw);
        return;
    }
    const QSizeF size = m_pict.shownSize(image);
    const QString name = QStringLiteral("rtfbild:%1").arg(++m_images);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat fmt;
    fmt.merge(m_out.charFormat(g().c));
    fmt.setName(name);
    fmt.setWidth(size.width());
    fmt.setHeight(size.height());
    if (!raw.isEmpty()) {
        fmt.setProperty(PictureGroup, raw);
        fmt.setProperty(PictureSize, size);
    }
    prepareContent();
    m_out.flush();
    m_out.cursor().insertImage(fmt);
}

// An old-style number or bullet that the file gives only as \pn, without
// its text in \pntext: made the way word processors show it.
void Reader::insertNumbering()
{
    if (m_stack.empty())
        return;
    if (m_numbering.continues()) {
        g().p.pn = 0; // a paragraph of the item before, without a number
        return;
    }
    CharProps c = g().c;
    if (m_numbering.font() >= 0)
        c.font = m_numbering.font();
    // The paragraph, and those after it up to \pard, become items of a
    // list of this kind when they end (unless they are items of a list
    // from the list table).
    const OwnNumbering numbering{m_numbering.listFormat(m_codePages, m_fonts.codePage(c.font)), m_numbering.level()};
    const bool asBefore = m_nextOwnNumbering > 0
        && m_ownNumberings[m_nextOwnNumbering - 1].format == numbering.format
        && m_ownNumberings[m_nextOwnNumbering - 1].level == numbering.level;
    if (!asBefore) {
        if (m_nextOwnNumbering == maxOwnNumberings)
            m_nextOwnNumbering = 0;
        if (m_nextOwnNumbering == m_ownNumberings.size())
            m_ownNumberings.push_back(numbering);
        else
            m_ownNumberings[m_nextOwnNumbering] = numbering;
        ++m_nextOwnNumbering;
    }
    g().p.pn = int(m_nextOwnNumbering);
    if (m_paraHasContent || m_paraHasMarker)
        return;
    c.marker = true;
    const QString marker = m_numbering.marker(m_codePages, m_fonts.codePage(c.font));
    const CharProps saved = g().c;
    g().c = c;
    appendString(marker);
    g().c = saved;
    m_paraHasMarker = true;
    m_paraHasContent = false;
}

// ---------------------------------------------------------------- text

// The code page of text in a group: list bullets in a symbol font of
// unknown encoding are taken as the Symbol font's, as word processors write
// them.
int Reader::textCodePage(const Group &grp) const
{
    const int cp = m_fonts.codePage(grp.c.font);
    return grp.listText && cp == privateSymbolCodePage ? symbolCodePage : cp;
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
        m_fonts.text(bytes);
        return;
    case DestKind::ColorTable:
        m_colours.text(bytes);
        return;
    case DestKind::StyleSheet:
        m_styles.text(bytes);
        return;
    case DestKind::Picture:
        m_pict.hex(bytes);
        return;
    case DestKind::NumberingText:
        m_numbering.text(bytes);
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
        out = grp.field >= 0 ? &m_fields[grp.field].instText : nullptr;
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
        m_fonts.byte(char(b));
        return;
    case DestKind::Picture:
        m_pict.byte(char(b));
        return;
    case DestKind::NumberingText:
        m_numbering.byte(char(b));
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
    // Control characters are text too (a writer keeps them this way); a
    // line feed or carriage return alone means nothing in RTF.
    if (b == 0 || b == '\n' || b == '\r')
        return;
    appendChar(ch);
}

void Reader::binary(std::string_view data)
{
    if (g().dest == DestKind::Picture)
        m_pict.binary(data);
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
            m_fields[g().field].instText += s;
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
            m_fields[grp.field].instText += QChar(ch);
        return;
    }
    if (grp.dest == DestKind::FontTable) {
        m_fonts.character(ch);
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
    if (c.hidden)
        return m_out.hidden();
    m_paraHasContent = true;
    return m_out.run(c);
}

void Reader::endCell(int level)
{
    if (g().dest != DestKind::None)
        return;
    // A cell end after a row definition makes its paragraph a cell, \intbl
    // or not.
    if (!g().p.intbl && m_cellQuestions > 0 && g().p.itap <= 1)
        g().p.intbl = true;
    if ((!g().p.intbl && !m_tables.active()) || !m_tables.endCell(level, g().p)) {
        if (m_tables.full() && g().p.intbl)
            m_losses |= m_tables.fullLoss();
        appendChar(u'\t');
        return;
    }
    m_paraAsked = false;
    listItem(g().p);
}

// Whether the current paragraph is in a table nested deeper than tables
// are kept (named as lost).
bool Reader::tooDeep()
{
    if (g().dest != DestKind::None || g().p.itap <= maxNesting)
        return false;
    m_losses |= Loss::DeepTables;
    return true;
}

// The nesting level of the current paragraph's table, 0 outside tables.
int Reader::tableDepth()
{
    const ParaProps &p = g().p;
    if (!p.intbl && p.itap < 2)
        return 0;
    if (p.itap > maxNesting) {
        m_losses |= Loss::DeepTables;
        return maxNesting;
    }
    return qMax(1, p.itap);
}

void Reader::prepareContent(bool paragraphEnds)
{
    if (m_cellQuestions > 0 && !m_paraAsked && !paragraphEnds && !g().p.intbl && g().dest == DestKind::None) {
        m_paraAsked = true;
        if (cellEndsParagraph()) {
            g().p.intbl = true;
            m_cellQuestions = cellQuestions;
        } else {
            --m_cellQuestions;
        }
    }
    m_tables.prepare(tableDepth());
}

// Whether the paragraph being read is a cell although it lacks \intbl: a
// cell end (or a late \intbl) comes before its paragraph mark.
bool Reader::cellEndsParagraph() const
{
    RtfTokenizer ahead = m_tok;
    for (int n = 0; n < 100000; ++n) {
        const RtfTokenizer::Token t = ahead.next();
        if (t.kind == RtfTokenizer::Kind::End)
            return false;
        if (t.kind != RtfTokenizer::Kind::Word)
            continue;
        if (t.text == "cell" || t.text == "intbl")
            return true;
        if (t.text == "par" || t.text == "row" || t.text == "trowd" || t.text == "sect" || t.text == "page")
            return false;
    }
    return false;
}

// A paragraph with \ls becomes an item of its list, without the number
// text the file gives for readers without lists. The list indents the
// paragraph by its level; the paragraph's own indent is what the file
// gives beyond that.
void Reader::listItem(const ParaProps &p)
{
    if (!m_stack.empty() && g().c.hidden)
        return;
    // A list of the list table comes first; where the paragraph names none
    // the file defines, its old-style numbering (\pn) makes it an item. A
    // list number the file does not define makes no list: the number text
    // the file gives for readers without lists stays.
    const bool definedList = p.ls != noList && m_listTable.defines(p.ls);
    const bool ownNumbering = p.pn > 0 && !definedList;
    if (!definedList && !ownNumbering)
        return;
    QTextCursor &cursor = m_out.cursor();
    const QTextBlock block = cursor.block();
    if (block.textList())
        return;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd();) {
        const QTextFragment fr = it.fragment();
        ++it;
        if (fr.charFormat().hasProperty(ListMarkerText)) {
            QTextCursor marker(cursor);
            marker.setPosition(fr.position());
            marker.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
            marker.removeSelectedText();
            it = block.begin(); // the fragments changed
        }
    }
    // Old-style numbering has no list number: its lists go by its level
    // under a number no list table uses.
    const int ls = ownNumbering ? noList : p.ls;
    const OwnNumbering *own = ownNumbering ? &m_ownNumberings[std::size_t(p.pn - 1)] : nullptr;
    const int level = own ? own->level : p.ilvl;
    const QTextListFormat format = own ? own->format
                                                : m_listTable.format(p.ls, p.ilvl, [this, &p](int level) {
                                                      const auto it = m_lists.find(std::pair(p.ls, level));
                                                      return it != m_lists.end() && it->second ? it->second->count() : 0;
                                                  });
    QTextBlockFormat bf = block.blockFormat();
    bf.setLeftMargin(qMax(0.0, bf.leftMargin() - format.indent() * m_doc.indentWidth()));
    bf.setTextIndent(0);
    cursor.setBlockFormat(bf);
    QPointer<QTextList> &list = m_lists[std::pair(ls, level)];
    // Old-style numbering goes on in the list before only where it is of
    // the same kind.
    if (list && ownNumbering) {
        const QTextListFormat before = list->format();
        if (before.style() != format.style() || before.numberPrefix() != format.numberPrefix()
            || before.numberSuffix() != format.numberSuffix())
            list = nullptr;
    }
    // Adding an item makes Qt mark every item of its list as changed, so a
    // list of thousands of items took time that grows with their square.
    // Bullets look the same in a list of their own: a bullet list goes on
    // in a new one every so many items.
    if (list && list->count() >= maxBulletItems && isBulletStyle(format.style()))
        list = nullptr;
    if (list)
        list->add(cursor.block());
    else
        list = cursor.createList(format);
    // The bullet or number is drawn in the paragraph's own character format,
    // which a paragraph with text otherwise has from the paragraph before it
    // (the first one from the document's default). It takes the face and size
    // of the item's first run, as the number text written for it does.
    const QTextBlock item = cursor.block();
    if (item.begin() != item.end()) {
        const QTextCharFormat first = item.begin().fragment().charFormat();
        QTextCharFormat marker;
        if (first.hasProperty(QTextFormat::FontFamilies))
            marker.setFontFamilies(first.fontFamilies().toStringList());
        if (first.hasProperty(QTextFormat::FontPointSize))
            marker.setFontPointSize(first.fontPointSize());
        cursor.mergeBlockCharFormat(marker);
    }
    // The levels below start counting again after an item of this level.
    for (auto it = m_lists.upper_bound(std::pair(ls, level)); it != m_lists.end() && it->first.first == ls;)
        it = m_lists.erase(it);
}

// Looks ahead to the end of the current row of a nesting level: its cell
// ends, counted up to one more than a table may have columns (\cell up to
// \row for the outermost tables, nested rows' definitions skipped;
// \nestcell of paragraphs of that level up to their \nestrow for nested
// ones), and the boundaries of the last definition before its end. An
// outermost row's definition may come again among its cells (after a
// nested table, say): the last one before \row is the row's, as other
// word processors read it. A nested row's definition follows its cells:
// one followed by a cell is the next row's, and the look ends.
RowAhead Reader::rowAhead(int level) const
{
    RtfTokenizer ahead = m_tok;
    RowAhead row;
    bool inDefinition = false;
    int depth = 0;
    int skipBelow = -1;  // inside {\*\nesttableprops ...}: skipped until the group ends
    int itap = m_stack.empty() ? 1 : m_stack.back().p.itap;
    auto done = [&] {
        if (!inDefinition)
            row.cellx.clear();
        return row;
    };
    for (;;) {
        const RtfTokenizer::Token t = ahead.next();
        switch (t.kind) {
        case RtfTokenizer::Kind::End:
            return done();
        case RtfTokenizer::Kind::GroupOpen:
            ++depth;
            continue;
        case RtfTokenizer::Kind::GroupClose:
            if (--depth < skipBelow)
                skipBelow = -1;
            continue;
        case RtfTokenizer::Kind::Word:
            break;
        default:
            continue;
        }
        if (skipBelow >= 0)
            continue;
        const std::string_view w = t.text;
        if (level > 1 && w == "pard") {
            itap = 1;
            continue;
        }
        if (level > 1 && w == "itap") {
            itap = qMax(0, t.param);
            continue;
        }
        // A deeper table's definitions and cells are not the row's (tables
        // deeper than kept have no cells of their own).
        const bool ownLevel = level == 1 || itap == level;
        if (w == "trowd" && ownLevel) {
            inDefinition = true;
            row.cellx.clear();
            row.left = 0;
            continue;
        }
        if (w == "trleft" && ownLevel) {
            if (inDefinition)
                row.left = t.param;
            continue;
        }
        if (w == "cellx" && ownLevel) {
            if (inDefinition && row.cellx.size() < std::size_t(maxColumns))
                row.cellx.push_back(t.param);
            continue;
        }
        if (level == 1) {
            if (w == "cell") {
                if (++row.cells > maxColumns)
                    return done();
            } else if (w == "row") {
                return done();
            } else if (w == "nesttableprops") {
                skipBelow = depth;
            }
            continue;
        }
        if (w == "nestcell" && ownLevel) {
            if (inDefinition) {
                inDefinition = false;
                return done();
            }
            if (++row.cells > maxColumns)
                return done();
        } else if (w == "nestrow" && ownLevel) {
            return done();
        } else if (w == "cell" || w == "row") {
            inDefinition = false;
            return done();
        }
    }
}

void Reader::endRow(int level)
{
    if (!m_tables.active()) {
        if (m_tables.full() && g().p.intbl) {
            // Past the table limit a row is a paragraph of its own.
            m_losses |= m_tables.fullLoss();
            paragraphBreak();
        }
        return;
    }
    m_tables.endRow(level);
    m_paraAsked = false;
}

void Reader::paragraphBreak()
{
    Group &grp = g();
    if (grp.dest != DestKind::None)
        return;
    if (grp.c.hidden) {
        // A hidden paragraph is a paragraph all the same: one outside a
        // table ends the table before it, as it parts two tables.
        prepareContent(true);
        m_out.hidden() += QChar::ParagraphSeparator;
        return;
    }
    if (m_paragraphs >= maxParagraphs) {
        m_losses |= Loss::ParagraphsAsLines;
        appendChar(sonderzeichen::Zeilenumbruch);
        return;
    }
    ++m_paragraphs;
    prepareContent(true);
    m_out.flush();
    QTextCursor &cursor = m_out.cursor();
    // Setting a format costs the document a walk over its blocks' positions:
    // a paragraph that has its format already (most blank lines) is left as
    // it is.
    const QTextBlockFormat format = paragraphFormat(grp.p);
    if (!(cursor.blockFormat() == format))
        cursor.setBlockFormat(format);
    listItem(grp.p);
    // An empty paragraph keeps the formatting of its mark, which gives the
    // blank line its height. The first paragraph of a table cell shares its
    // character format with the cell (borders, spans): merged into it.
    const QTextCharFormat &mark = m_out.charFormat(grp.c);
    if (cursor.block().length() == 1) {
        if (m_tables.atCellStart(cursor.position()))
            cursor.mergeBlockCharFormat(mark);
        else if (!(cursor.blockCharFormat() == mark))
            cursor.setBlockCharFormat(mark);
    }
    cursor.insertBlock(QTextBlockFormat(), mark);
    m_paraHasContent = false;
    m_paraHasMarker = false;
    m_paraAsked = false;
}

void Reader::insertKept(int property, const QVariant &value)
{
    if (m_stack.empty())
        return;
    QTextCharFormat fmt = m_out.charFormat(g().c);
    fmt.setProperty(property, value);
    fmt.setProperty(FormatKey, int(qHash(value.toByteArray())));
    insertKeptFormat(fmt);
}

void Reader::insertKeptFormat(QTextCharFormat fmt)
{
    fmt.setObjectType(KeptObjectType);
    prepareContent();
    m_out.flush();
    m_out.cursor().insertText(QString(QChar::ObjectReplacementCharacter), fmt);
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
