/*
 * Tests the RTF reader: the prefix check looksLikeRtf, readRtf filling a QTextDocument, and
 * setRichOrPlainText choosing between RTF and literal text. Data-driven rows pair an input with
 * the expected text and with a compact list of character-format checks. text() flattens the
 * document, formatAt() finds the format of one character, and checkFormats() applies the list.
 * Further tests cover paragraph formats, replacement of earlier content, deep nesting, and a
 * seeded fuzz loop that only requires reading to finish with bounded output.
 */
#include "platform/rtf/rtf_reader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <random>
#include <string>

using namespace brovix::rtf;

namespace {

// The document's text with paragraph breaks as '\n'; other separators stay.
QString text(const QTextDocument& document) {
    // toRawText keeps characters such as U+00A0 and U+2028 as read, which the "special characters"
    // row depends on. Only paragraph separators are mapped to '\n'.
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Returns the format of the fragment that covers position. A position on a paragraph break, or
// past the text, falls in no fragment and gives a default format.
QTextCharFormat formatAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

// Checks a list like "0:b,pt=12;5:!b,fg=#b40000" against the formats at those positions.
void checkFormats(const QTextDocument& document, const QString& checks) {
    // Entries are separated by ';'. Each is "position:" followed by comma-separated properties,
    // written as name, !name to expect the opposite, or name=value.
    for (const QString& check : checks.split(u';', Qt::SkipEmptyParts)) {
        const int position = check.section(u':', 0, 0).toInt();
        const QTextCharFormat f = formatAt(document, position);
        for (const QString& property : check.section(u':', 1).split(u',')) {
            const QString where = QStringLiteral("at %1: %2").arg(position).arg(property);
            const QByteArray message = where.toUtf8();
            const bool negated = property.startsWith(u'!');
            // For a negated entry the whole rest is the name, so "!fg" becomes "fg" and picks the
            // no-foreground branch below.
            const QString name = negated ? property.mid(1) : property.section(u'=', 0, 0);
            const QString value = property.section(u'=', 1);
            if (name == "b")
                QVERIFY2((f.fontWeight() == QFont::Bold) != negated, message.constData());
            else if (name == "i")
                QVERIFY2(f.fontItalic() != negated, message.constData());
            else if (name == "u")
                QVERIFY2(f.fontUnderline() != negated, message.constData());
            else if (name == "s")
                QVERIFY2(f.fontStrikeOut() != negated, message.constData());
            else if (name == "pt")
                QVERIFY2(qFuzzyCompare(f.fontPointSize(), value.toDouble()), message.constData());
            else if (name == "fg" && negated)
                QVERIFY2(!f.hasProperty(QTextFormat::ForegroundBrush), message.constData());
            else if (name == "fg")
                QVERIFY2(f.foreground().color() == QColor(value), message.constData());
            else if (name == "bg")
                QVERIFY2(f.background().color() == QColor(value), message.constData());
            else if (name == "family")
                QVERIFY2(f.fontFamilies().toStringList().value(0) == value, message.constData());
            else if (name == "super")
                QVERIFY2(f.verticalAlignment() == QTextCharFormat::AlignSuperScript, message.constData());
            else
                QFAIL(qPrintable("unknown check " + property));
        }
    }
}

// The colour table starts with an empty entry, so \cf1 is (180,0,0) = #b40000 and \cf2 is
// (0,90,160) = #005aa0. \fs counts half-points, so \fs24 is 12 pt and \fs20 is 10 pt.
const char* const kSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red180\\green0\\blue0;"
    "\\red0\\green90\\blue160;}\\f0\\fs20{\\b\\fs24 Norvane UltraBook 13 Pro}\\par {\\i Light enough to "
    "forget, "
    "fast enough to matter.}\\par\\par \\bullet  14-hour battery\\par {\\cf1\\b Save 20% this week!} "
    "{\\strike "
    "Was $1,299.99}\\par {\\cf2\\ul Free shipping}\\ulnone  on every order. Caf\\'e9 cr\\'e8me finish.\\par}";

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void looksLikeRtf_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf1") << QByteArray("{\\rtf1\\ansi x}") << true;
        QTest::newRow("bare prefix") << QByteArray("{\\rtf") << true;
        QTest::newRow("leading blank") << QByteArray(" {\\rtf1 x}") << false;
        QTest::newRow("upper case") << QByteArray("{\\RTF1 x}") << false;
        QTest::newRow("short") << QByteArray("{\\rt") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("plain") << QByteArray("Soft cotton towels") << false;
    }
    void looksLikeRtf() {
        QFETCH(QByteArray, input);
        QFETCH(bool, rtf);
        // Both overloads must agree. A match needs the exact, case-sensitive "{\rtf" at the very
        // first byte.
        QCOMPARE(brovix::rtf::looksLikeRtf(std::string_view(input.constData(), input.size())), rtf);
        QCOMPARE(brovix::rtf::looksLikeRtf(QString::fromLatin1(input)), rtf);
    }

    void read_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("formats");

        QTest::newRow("sample")
            << QByteArray(kSample)
            << u"Norvane UltraBook 13 Pro\nLight enough to forget, fast enough to matter.\n\n"
               u"\u2022 14-hour battery\nSave 20% this week! Was $1,299.99\n"
               u"Free shipping on every order. Caf\u00e9 cr\u00e8me finish."_qs
            << "0:b,pt=12,family=Arial,!i,!fg;25:i,!b,pt=10;73:!b,pt=10;91:b,fg=#b40000;"
               "111:s,!b,!fg;125:u,fg=#005aa0;138:!u,!fg,pt=10;155:!u";
        QTest::newRow("bold toggles") << QByteArray("{\\rtf1 a\\b b\\b0 c{\\b d}e}") << "abcde"
                                      << "0:!b;1:b;2:!b;3:b;4:!b";
        QTest::newRow("underline and strike")
            << QByteArray("{\\rtf1\\ul a\\ul0 b\\uldb c\\ulnone d\\strike e\\strike0 f}") << "abcdef"
            << "0:u;1:!u;2:u;3:!u;4:s;5:!s";
        QTest::newRow("italic and plain") << QByteArray("{\\rtf1\\i\\b\\fs40 a\\plain b}") << "ab"
                                          << "0:i,b,pt=20;1:!i,!b,pt=12";
        QTest::newRow("highlight and superscript")
            << QByteArray("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}{\\highlight1 a}{\\super 2}}")
            << "a2"
            << "0:bg=#ffff00;1:super";
        QTest::newRow("auto colour entry")
            << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf0 a\\cf1 b\\cf7 c}") << "abc"
            << "0:!fg;1:fg=#010203;2:!fg";
        QTest::newRow("escapes") << QByteArray("{\\rtf1 a\\\\b\\{c\\}d}") << "a\\b{c}d"
                                 << "";
        QTest::newRow("special characters")
            << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\tab "
                          "e\\line f}")
            << u"a\u00a0b\u00adc\u2011d\u2014\u2013\u2018\u2019\u201c\u201d\te\u2028f"_qs << "";
        QTest::newRow("unicode with fallback")
            << QByteArray("{\\rtf1\\uc1\\u8364?\\u-3?x}") << u"\u20ac\ufffdx"_qs << "";
        QTest::newRow("unicode skips hex fallback")
            << QByteArray("{\\rtf1\\uc2\\u8364\\'80\\'80 end}") << u"\u20ac end"_qs << "";
        QTest::newRow("unicode without fallback")
            << QByteArray("{\\rtf1\\uc0\\u233 x}") << u"\u00e9x"_qs << "";
        QTest::newRow("uc is scoped")
            << QByteArray("{\\rtf1{\\uc2\\u233 ab}\\u233 cd}") << u"\u00e9\u00e9d"_qs << "";
        QTest::newRow("surrogate pair")
            << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << u"\U0001F600"_qs << "";
        // A high surrogate with no low surrogate after it becomes U+FFFD, and the following text
        // is kept.
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1\\u-10179?x}") << u"\ufffdx"_qs << "";
        QTest::newRow("code page 1252 high bytes")
            << QByteArray("{\\rtf1\\ansi \\'80\\'93q\\'94\\'e9}") << u"\u20ac\u201cq\u201d\u00e9"_qs << "";
        QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}")
                                     << u"\u0410\u0431"_qs << "";
        QTest::newRow("font charset")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'c0\\f0\\'c0}")
            << u"\u0410\u00c0"_qs << "1:family=Arial;0:family=Arial Cyr";
        QTest::newRow("raw utf-8") << QByteArray("{\\rtf1 Caf\xc3\xa9}") << u"Caf\u00e9"_qs << "";
        // A valid UTF-8 sequence is read as UTF-8. A lone high byte that is not valid UTF-8 goes
        // through the code page instead.
        QTest::newRow("raw 1252 byte") << QByteArray("{\\rtf1 Caf\xe9}") << u"Caf\u00e9"_qs << "";
        // A backslash before a newline breaks the paragraph like \par. The CR LF after \par is not
        // text.
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par\\par b\\par\r\nc\\\nd\\par}")
                                    << "a\n\nb\nc\nd"
                                    << "";
        QTest::newRow("line ends are not text") << QByteArray("{\\rtf1 one\r\ntwo}") << "onetwo"
                                                << "";
        // Ignorable \* groups, info, stylesheet, picture and header content all drop out, leaving
        // only the body text.
        QTest::newRow("skipped destinations") << QByteArray("{\\rtf1{\\*\\generator Foo;}{\\info{\\title "
                                                            "T}}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown x}"
                                                            "{\\pict\\wmetafile8 0102ff}{\\header h}ok}")
                                              << "ok"
                                              << "";
        // \bin3 takes the next three bytes raw, so those three '}' are data. The fourth closes the
        // picture group.
        QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\pict\\bin3 }}}}b}") << "ab"
                                     << "";
        QTest::newRow("field result")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << "link"
            << "";
        QTest::newRow("unicode pair group") << QByteArray("{\\rtf1{\\upr{ansi}{\\*\\ud{uni}}}}") << "uni"
                                            << "";
        QTest::newRow("font table without braces")
            << QByteArray("{\\rtf1\\deff1{\\fonttbl\\f0 Times;\\f1 Courier New;}x\\f0 y}") << "xy"
            << "0:family=Courier New;1:family=Times";
        QTest::newRow("control characters dropped")
            << QByteArray("{\\rtf1 a\x01\x7f\tb}") << u"a\u007f\tb"_qs << "";

        // Malformed input reads what it can.
        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b bold") << "bold"
                                                << "0:b";
        // Reading ends at the brace that closes the outer group, and the " b" after it is ignored.
        QTest::newRow("stops at outer close") << QByteArray("{\\rtf1 a}} b") << "a"
                                              << "";
        QTest::newRow("truncated word") << QByteArray("{\\rtf1 a\\") << "a"
                                        << "";
        QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'e") << "a"
                                       << "";
        // A \' followed by non-hex characters is dropped, and those characters stay as text.
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb"
                                 << "";
        QTest::newRow("truncated parameter") << QByteArray("{\\rtf1 a\\fs") << "a"
                                             << "";
        QTest::newRow("huge numbers")
            << QByteArray(
                   "{\\rtf1\\fs99999999999999999999 big\\f99999999999 x\\u99999999?y\\cf-99999999999 z}")
            << u"bigx\ufffdyz"_qs << "0:pt=1638";
        QTest::newRow("negative size") << QByteArray("{\\rtf1\\fs-5 a}") << "a"
                                       << "0:pt=12";
        // A \bin length beyond the input consumes the rest, so only "a" remains.
        QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin99999999999 rest}") << "a"
                                            << "";
        // A 40-letter control word is dropped along with its delimiting space.
        QTest::newRow("overlong word") << QByteArray("{\\rtf1 \\" + QByteArray(40, 'b') + " x}") << "x"
                                       << "";
        // Text before the opening group is still read.
        QTest::newRow("text before group") << QByteArray("junk{\\rtf1 x}") << "junkx"
                                           << "";
    }
    void read() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QFETCH(QString, formats);
        QTextDocument document;
        readRtf(std::string_view(rtf.constData(), rtf.size()), document);
        QCOMPARE(text(document), expected);
        checkFormats(document, formats);
    }

    void paragraphFormats() {
        QTextDocument document;
        // \li1440 is 1440 twips, one inch, and gives 96 px. \fi-720 gives -48 px. \pard resets
        // paragraph properties, while \par carries them into the next paragraph.
        readRtf("{\\rtf1\\pard\\qc centred\\par\\pard\\li1440\\fi-720 indented\\par plain}", document);
        QCOMPARE(document.blockCount(), 3);
        QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
        const QTextBlockFormat indented = document.findBlockByNumber(1).blockFormat();
        QCOMPARE(indented.leftMargin(), 96.0);
        QCOMPARE(indented.textIndent(), -48.0);
        QCOMPARE(document.findBlockByNumber(2).blockFormat().leftMargin(),
                 96.0); // \par keeps paragraph properties
    }

    void replacesPreviousContent() {
        QTextDocument document;
        document.setPlainText("old");
        // readRtf clears the document first, so no trace of "old" remains.
        readRtf("{\\rtf1 new}", document);
        QCOMPARE(text(document), "new");
    }

    void deepNesting() {
        // 100,000 nested groups must not exhaust the stack. Bold set inside them ends when they
        // close, so the space at 5 is not bold.
        const std::string depth(100000, '{');
        const std::string rtf = "{\\rtf1 " + depth + "\\b deep" + std::string(100000, '}') + " after}";
        QTextDocument document;
        readRtf(rtf, document);
        QCOMPARE(text(document), "deep after");
        checkFormats(document, "0:b;5:!b");

        // Reuses the same document with groups that never close: the text is still read, and the
        // earlier content is gone.
        readRtf("{\\rtf1 " + depth + "unclosed", document);
        QCOMPARE(text(document), "unclosed");
    }

    void richOrPlain_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("bold");
        QTest::newRow("rtf") << "{\\rtf1\\b Caf\\'e9}" << u"Caf\u00e9"_qs << true;
        QTest::newRow("plain text stays literal") << "a <b>x</b> & {\\b y}"
                                                  << "a <b>x</b> & {\\b y}" << false;
        QTest::newRow("plain lines") << "one\ntwo"
                                     << "one\ntwo" << false;
        QTest::newRow("plain CR LF and CR lines") << "one\r\ntwo\rthree"
                                                  << "one\ntwo\nthree" << false;
        QTest::newRow("plain non-ascii") << u"Caf\u00e9"_qs << u"Caf\u00e9"_qs << false;
    }
    void richOrPlain() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(bool, bold);
        QTextDocument fromQString;
        // Input without the RTF prefix is taken literally: tags and RTF-like text inside stay as
        // typed, and CR LF or a lone CR breaks a paragraph.
        setRichOrPlainText(fromQString, input);
        QCOMPARE(text(fromQString), expected);
        QCOMPARE(formatAt(fromQString, 0).fontWeight() == QFont::Bold, bold);

        QTextDocument fromUtf8;
        const QByteArray utf8 = input.toUtf8();
        setRichOrPlainText(fromUtf8, std::string_view(utf8.constData(), utf8.size()));
        QCOMPARE(text(fromUtf8), expected);
    }

    // Random and mutated input must never crash or hang the reader.
    void fuzz() {
        // A fixed seed makes every run feed the same inputs. The alphabet weights braces and
        // backslashes, and it adds UTF-8 and 1252 high bytes.
        std::mt19937 random(20240611u);
        const std::string alphabet = "{}{}\\\\\\'abcdefuplrtbinfsc0123456789-*; \r\n\xe9\xc3\x80";
        const std::string sample = kSample;
        QTextDocument document;
        for (int round = 0; round < 3000; ++round) {
            std::string input;
            // Even rounds build up to 399 random bytes, and every fourth round gets an RTF header.
            // Odd rounds apply 1 to 8 edits to the sample: insert a byte, erase up to 10 bytes,
            // truncate, or insert up to 299 braces of one kind.
            if (round % 2 == 0) {
                const std::size_t length = random() % 400;
                for (std::size_t i = 0; i < length; ++i)
                    input += alphabet[random() % alphabet.size()];
                if (round % 4 == 0)
                    input = "{\\rtf1 " + input;
            } else {
                input = sample;
                const int edits = 1 + static_cast<int>(random() % 8);
                for (int e = 0; e < edits; ++e) {
                    const std::size_t at = random() % (input.size() + 1);
                    switch (random() % 4) {
                    case 0:
                        input.insert(at, 1, alphabet[random() % alphabet.size()]);
                        break;
                    case 1:
                        if (at < input.size())
                            input.erase(at, 1 + random() % 10);
                        break;
                    case 2:
                        input.resize(at);
                        break;
                    default:
                        input.insert(at, std::string(random() % 300, random() % 2 ? '{' : '}'));
                        break;
                    }
                }
            }
            readRtf(input, document);
            // The only check on the result: the text is at most one character longer than the
            // input's byte count.
            QVERIFY(text(document).size() <= static_cast<qsizetype>(input.size()) + 1);
        }
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
