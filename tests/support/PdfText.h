#pragma once

#include "DevBackendLauncher.h"

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A written PDF as poppler reads it back: the output of its tools, the text, and each page's words with their
// boxes in points from the page's top left, and the text put together from those words. Empty when the tool
// cannot run or fails.
namespace pdf_text {

struct Word
{
    QString text;
    QRectF box;
};

/// The standard output of one of poppler's tools (pdftotext, pdfinfo, pdffonts), run beside wine for a Windows test.
inline QByteArray poppler(const QString &program, const QStringList &arguments)
{
    return DevBackendLauncher::runPdfTool(program, arguments);
}

/// The text, pages separated by form feeds; with layout, lines keep their columns.
inline QString text(const QString &path, bool layout = false)
{
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << path << QStringLiteral("-");
    return QString::fromUtf8(poppler(QStringLiteral("pdftotext"), arguments));
}

/// A word's text without pdftotext's HTML escapes.
inline QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

/// Every page's words in reading order.
inline QList<QList<Word>> pages(const QString &path)
{
    const QString boxes = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<Word>> out;
    const QStringList pageTexts = boxes.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < pageTexts.size(); ++i) {
        QList<Word> words;
        for (auto it = word.globalMatch(pageTexts[i]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.append({unescaped(m.captured(5)), QRectF(topLeft, bottomRight)});
        }
        out.append(words);
    }
    return out;
}

/// The text as its words lie: the words of a line joined by one space, lines by line breaks, pages by form feeds.
/// pdftotext's plain text drops a space it finds too narrow beside Hangul (a line of two one-syllable words reads
/// as one word), though the space is in the document and the words' boxes stand apart.
inline QString spaced(const QString &path)
{
    QStringList pageTexts;
    for (const QList<Word> &page : pages(path)) {
        QString text;
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (i > 0) {
                const QRectF &before = page[i - 1].box;
                const bool sameLine = page[i].box.top() < before.bottom() && page[i].box.bottom() > before.top()
                                      && page[i].box.left() >= before.right();
                text += sameLine ? QLatin1Char(' ') : QLatin1Char('\n');
            }
            text += page[i].text;
        }
        pageTexts << text;
    }
    return pageTexts.join(QLatin1Char('\f'));
}

} // namespace pdf_text
