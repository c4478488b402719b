#include "features/workspace/domain/SummaryGrammar.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Without the Unicode option Qt's \s is ASCII white space only, and "-　항목" (a full-width space) is no bullet.
QRegularExpression pattern(const char *source)
{
    QRegularExpression re(QString::fromUtf8(source), QRegularExpression::UseUnicodePropertiesOption);
    re.optimize();
    return re;
}

// Compiled once, reused by every call.
struct Patterns
{
    QRegularExpression heading = pattern(R"(^#{1,6}\s+(.*)$)");
    QRegularExpression checkbox = pattern(R"(^[-*]\s*\[([ xX])\]\s*(.*)$)");
    // Neither colon, ASCII or full-width, is ever part of the name: "**@홍길동：**" names "@홍길동".
    QRegularExpression group = pattern(R"(^\**\s*(@[^\n*:：]+)\s*[:：]?\s*\**$)");
    QRegularExpression bullet = pattern(R"(^[-*•]\s+(.*)$)");
    QRegularExpression bold = pattern(R"(\*\*(.*?)\*\*)");
    // A star with a blank on its inner side marks no emphasis, as Markdown reads it: "2 * 3 * 4" stays as it is.
    QRegularExpression italic = pattern(R"(\*(?!\s)(.*?)(?<!\s)\*)");
    QRegularExpression code = pattern(R"(`([^`]*)`)");
    QRegularExpression leadingHashes = pattern(R"(^#+\s*)");
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

QString groupText(const QRegularExpressionMatch &match, int group)
{
    return SummaryGrammar::stripInline(match.captured(group));
}

bool isBulletMark(QChar c)
{
    return c == u'-' || c == u'*' || c == u'•';
}

// The look of each row's title words; the first row with a word anywhere in the title wins.
struct LookRow
{
    SectionLook look;
    std::array<const char16_t *, 3> words;
};
constexpr LookRow kLooks[] = {
    {SectionLook::Action, {u"할 일", u"액션", u"다음"}},
    {SectionLook::Decision, {u"결정", u"합의", nullptr}},
    {SectionLook::Key, {u"핵심", u"요약", u"개요"}},
    {SectionLook::Schedule, {u"일정", u"날짜", nullptr}},
    {SectionLook::Figures, {u"수치", u"숫자", nullptr}},
    {SectionLook::People, {u"참여", u"화자", nullptr}},
    {SectionLook::Keyword, {u"키워드", u"태그", nullptr}},
    {SectionLook::Mood, {u"분위기", u"감정", nullptr}},
    {SectionLook::Issue, {u"이견", u"리스크", u"문제"}},
    {SectionLook::Highlight, {u"하이라이트", u"인용", nullptr}},
};

} // namespace

bool SummarySection::hasCheckbox() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SummaryLine &line) { return line.kind == LineKind::Checkbox; });
}

QList<SummarySection> SummaryGrammar::parseSections(const QList<DesktopAiSummaryBlock> &blocks)
{
    QList<SummarySection> sections;
    for (const DesktopAiSummaryBlock &block : blocks) {
        const QString title = block.title().trimmed();
        // Chosen before a missing title becomes "요약", so a block without a title keeps the default look.
        const SectionLook look = visualFor(title);
        SummarySection section;
        section.look = look;
        if (looksLikeKeywords(title)) {
            section.title = title;
            section.keywords = splitKeywords(block.text());
        } else {
            section.title = title.isEmpty() ? QStringLiteral("요약") : title;
            section.lines = parseLines(block.text());
        }
        // A keyword block without keywords is dropped; its text is not read as lines instead.
        if (!section.isEmpty())
            sections.append(std::move(section));
    }
    return sections;
}

QList<SummaryLine> SummaryGrammar::parseLines(const QString &text)
{
    QList<SummaryLine> lines;
    // Each pattern is tried only when the line could match it (its first character, an "@" in it): most lines
    // are paragraphs and bullets, and a long summary then costs a handful of character tests per line.
    for (const QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QString line = raw.trimmed().toString();
        if (line.isEmpty())
            continue;
        const QChar first = line.front();
        SummaryLine parsed;
        bool matched = false;
        if (first == u'#') {
            const QRegularExpressionMatch m = patterns().heading.match(line);
            if (m.hasMatch()) {
                parsed = {LineKind::Heading, groupText(m, 1), false};
                matched = true;
            }
        }
        if (!matched && (first == u'-' || first == u'*')) {
            const QRegularExpressionMatch m = patterns().checkbox.match(line);
            if (m.hasMatch()) {
                parsed = {LineKind::Checkbox, groupText(m, 2), m.captured(1).toLower() == QLatin1String("x")};
                matched = true;
            }
        }
        if (!matched && line.contains(u'@')) {
            const QRegularExpressionMatch m = patterns().group.match(line);
            if (m.hasMatch()) {
                parsed = {LineKind::Group, groupText(m, 1), false};
                matched = true;
            }
        }
        if (!matched && isBulletMark(first)) {
            const QRegularExpressionMatch m = patterns().bullet.match(line);
            if (m.hasMatch()) {
                parsed = {LineKind::Bullet, groupText(m, 1), false};
                matched = true;
            }
        }
        if (!matched) {
            // A paragraph stays even when nothing is left of it (a line of number signs).
            lines.append({LineKind::Paragraph, stripInline(line), false});
            continue;
        }
        if (!parsed.text.isEmpty())
            lines.append(std::move(parsed));
    }
    return lines;
}

QStringList SummaryGrammar::splitKeywords(const QString &text)
{
    QStringList keywords;
    const auto take = [&keywords](QStringView piece) {
        qsizetype start = 0;
        while (start < piece.size() && (piece[start] == u'-' || piece[start] == u'*' || piece[start].isSpace()))
            ++start;
        const QStringView word = piece.mid(start).trimmed();
        if (!word.isEmpty() && word.size() <= 30)
            keywords.append(word.toString());
    };
    const QStringView all(text);
    qsizetype from = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == u',' || c == u'\n' || c == u'·' || c == u'•' || c == u'#') {
            take(all.mid(from, i - from));
            from = i + 1;
        }
    }
    take(all.mid(from));
    return keywords;
}

bool SummaryGrammar::looksLikeKeywords(const QString &title)
{
    const QString lower = title.trimmed().toLower();
    return lower.contains(u"키워드") || lower.contains(u"keyword") || lower.contains(u"태그");
}

QString SummaryGrammar::stripInline(const QString &text)
{
    QString s = text;
    if (s.contains(u'*')) {
        s.replace(patterns().bold, QStringLiteral("\\1"));
        s.replace(patterns().italic, QStringLiteral("\\1"));
    }
    if (s.contains(u'`'))
        s.replace(patterns().code, QStringLiteral("\\1"));
    if (s.startsWith(u'#'))
        s.remove(patterns().leadingHashes);
    return s.trimmed();
}

SectionLook SummaryGrammar::visualFor(const QString &title)
{
    const QString trimmed = title.trimmed();
    for (const LookRow &row : kLooks)
        for (const char16_t *word : row.words)
            if (word && trimmed.contains(QStringView(word)))
                return row.look;
    return SectionLook::Notes;
}
