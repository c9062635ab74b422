#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

namespace brovix::rtf {

/// Writes text runs and paragraphs into a document. Runs of equal format are
/// gathered and inserted at once. A paragraph mark takes effect when more text
/// follows, so a document's final \par adds no empty last line.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument& document);

    void appendText(const QString& text, const QTextCharFormat& format);
    /// Ends the current paragraph, giving it `format`.
    void endParagraph(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    /// Ends the document; a last paragraph without a mark gets `format`.
    void finish(const QTextBlockFormat& format);

private:
    void flushRun();
    void startPendingParagraph();

    QTextCursor m_cursor;
    QString m_run;
    QTextCharFormat m_runFormat;
    QTextCharFormat m_markFormat;
    bool m_paragraphPending = false;
};

} // namespace brovix::rtf
