/*
 * Turns a stream of formatted text and paragraph marks into edits through one cursor at the
 * document's end. appendText gathers text of one format and writes it only when the format changes
 * or a mark comes. endParagraph formats the current block and leaves the new block pending, and
 * startPendingParagraph inserts it before the next text or mark.
 */
#include "platform/rtf/rtf_builder.h"

namespace brovix::rtf {

DocumentBuilder::DocumentBuilder(QTextDocument& document) : m_cursor(&document) {}

void DocumentBuilder::flushRun() {
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, m_runFormat);
    m_run.clear();
}

void DocumentBuilder::startPendingParagraph() {
    if (!m_paragraphPending)
        return;
    flushRun();
    m_cursor.insertBlock(m_cursor.blockFormat(), m_markFormat);
    m_paragraphPending = false;
}

void DocumentBuilder::appendText(const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty())
        return;
    startPendingParagraph();
    if (format != m_runFormat) {
        flushRun();
        m_runFormat = format;
    }
    m_run += text;
}

void DocumentBuilder::endParagraph(const QTextBlockFormat& format, const QTextCharFormat& charFormat) {
    startPendingParagraph();
    flushRun();
    m_cursor.setBlockFormat(format);
    // A block of length 1 holds only its separator, that is, it has no text.
    if (m_cursor.block().length() <= 1) // an empty line takes its height from the mark's format
        m_cursor.setBlockCharFormat(charFormat);
    m_markFormat = charFormat;
    m_paragraphPending = true;
}

void DocumentBuilder::finish(const QTextBlockFormat& format) {
    flushRun();
    if (!m_paragraphPending)
        m_cursor.setBlockFormat(format);
}

} // namespace brovix::rtf
