/*
 * Checks how summary text is split into typed lines and keywords, and how titled blocks become
 * sections with a look. The line, keyword and look rules are tested alone first; the sections rows
 * then run whole blocks through all of them together. Results are turned into short texts by
 * describe and lookName, so expected values are plain strings and a failing row can be read
 * directly. The slots share no state.
 */
#include "features/workspace/domain/SummaryGrammar.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SectionLook)

namespace {

QString kindName(LineKind kind)
{
    // There is no default case, so a compiler that checks switches can warn when a kind is added.
    // The empty return below covers values outside the enum.
    switch (kind) {
    case LineKind::Heading: return u"heading"_s;
    case LineKind::Group: return u"group"_s;
    case LineKind::Checkbox: return u"checkbox"_s;
    case LineKind::Bullet: return u"bullet"_s;
    case LineKind::Paragraph: return u"paragraph"_s;
    }
    return {};
}

// "kind text", a ticked box as "checkbox✓ text": readable when a row fails.
QStringList describe(const QList<SummaryLine> &lines)
{
    QStringList out;
    for (const SummaryLine &line : lines)
        out << kindName(line.kind) + (line.ticked ? u"✓"_s : QString()) + u' ' + line.text;
    return out;
}

QString lookName(SectionLook look)
{
    // Indexed by the enum's number, so the names must stand in the order of SectionLook, and a new
    // look needs its name at the same position.
    static const char *names[] = {"Action", "Decision", "Key",  "Schedule",  "Figures", "People",
                                  "Keyword", "Mood",    "Issue", "Highlight", "Notes"};
    return QString::fromLatin1(names[int(look)]);
}

} // namespace

class TestSummaryGrammar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lines_data();
    void lines();
    void keywords_data();
    void keywords();
    void looks_data();
    void looks();
    void sections_data();
    void sections();
};

// The expected lists have one entry for each line kept; an empty list means the line was dropped.
void TestSummaryGrammar::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("six number signs and a blank make a heading") << u"###### 소제목"_s << QStringList{u"heading 소제목"_s};
    // Seven signs are too many for a heading, yet they are still stripped from the paragraph's
    // text.
    QTest::newRow("seven make a paragraph of the word") << u"####### 제목"_s << QStringList{u"paragraph 제목"_s};
    QTest::newRow("a number sign without a blank is a paragraph") << u"#제목"_s << QStringList{u"paragraph 제목"_s};
    // Without a blank after the signs this is no heading, so the rule that drops empty headings
    // does not apply. The expected text ends in the blank that describe puts after the kind.
    QTest::newRow("a line of number signs stays as an empty paragraph") << u"###"_s << QStringList{u"paragraph "_s};
    // The blank makes this a heading; removing the bold mark then leaves no text, and the line
    // goes.
    QTest::newRow("a heading with nothing left is dropped") << u"## **"_s << QStringList{};
    QTest::newRow("a hyphen and an empty box alone are dropped") << u"- [ ]"_s << QStringList{};
    // The blank between hyphen and box is optional, the one after the box is not part of the text.
    QTest::newRow("a capital X right after the hyphen is ticked") << u"-[X] 보고서"_s << QStringList{u"checkbox✓ 보고서"_s};
    QTest::newRow("a small x is ticked, a blank box is not")
        << u"* [x] 끝난 일\n- [ ] 남은 일"_s << QStringList{u"checkbox✓ 끝난 일"_s, u"checkbox 남은 일"_s};
    // Only hyphen and star open a checkbox in these rows; after the bullet character the brackets
    // remain as text.
    QTest::newRow("a bullet character before a box is a bullet with the box")
        << u"• [ ] 항목"_s << QStringList{u"bullet [ ] 항목"_s};
    // A group is a name alone on its line. The bold marks and the colon are removed, the @ is
    // kept.
    QTest::newRow("a bold name with a colon is a group") << u"**@홍길동:**"_s << QStringList{u"group @홍길동"_s};
    QTest::newRow("a full-width colon is never part of the name") << u"**@홍길동：**"_s << QStringList{u"group @홍길동"_s};
    QTest::newRow("a blank before the full-width colon") << u"@홍길동 ："_s << QStringList{u"group @홍길동"_s};
    // Words after the colon make it an ordinary paragraph, and the colon then stays in the text.
    // The next row shows the same for the ASCII colon.
    QTest::newRow("a name followed by words is a paragraph, full-width colon")
        << u"@홍길동：보고서"_s << QStringList{u"paragraph @홍길동：보고서"_s};
    QTest::newRow("a name followed by words is a paragraph, ASCII colon")
        << u"@홍길동: 보고서 작성"_s << QStringList{u"paragraph @홍길동: 보고서 작성"_s};
    QTest::newRow("a full-width space after the hyphen is a blank") << u"-\u3000항목"_s << QStringList{u"bullet 항목"_s};
    QTest::newRow("a no-break space after the hyphen is a blank") << u"-\u00a0항목"_s << QStringList{u"bullet 항목"_s};
    // The first star followed by a blank is the bullet; only the pairs around the word are
    // emphasis, so the two uses of the star must be told apart.
    QTest::newRow("a bold word inside a starred bullet") << u"* **중요** 내용"_s << QStringList{u"bullet 중요 내용"_s};
    // The stars have blanks on both sides, so they enclose no emphasis and the line does not open
    // with a bullet either.
    QTest::newRow("stars between numbers are no emphasis") << u"2 * 3 * 4"_s << QStringList{u"paragraph 2 * 3 * 4"_s};
    QTest::newRow("italic and code marks go") << u"*기울임* 과 `코드`"_s << QStringList{u"paragraph 기울임 과 코드"_s};
    QTest::newRow("one back-quoted word") << u"`요약`"_s << QStringList{u"paragraph 요약"_s};
    // Like the line of number signs, this keeps its place as a paragraph although its marks leave
    // no text.
    QTest::newRow("four asterisks stay as an empty paragraph") << u"****"_s << QStringList{u"paragraph "_s};
    QTest::newRow("markup stays plain text") << u"- <b>굵게</b>"_s << QStringList{u"bullet <b>굵게</b>"_s};
    // The middle line holds only ordinary and full-width blanks and gives nothing, and the
    // carriage returns do not end up in the text.
    QTest::newRow("blank lines, blanks and carriage returns")
        << u"첫 줄\r\n\r\n \u3000 \n  둘째 줄  "_s << QStringList{u"paragraph 첫 줄"_s, u"paragraph 둘째 줄"_s};
}

void TestSummaryGrammar::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(describe(SummaryGrammar::parseLines(text)), lines);
}

void TestSummaryGrammar::keywords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    const QString thirty(30, u'가');
    // A blank does not separate, so 요약 품질 stays one keyword of two words. A line break separates
    // like a comma.
    QTest::newRow("split at commas, number signs, middle dots and bullets")
        << u"#설문 #요약 품질 · 업데이트 • 디자인 시안, 검색\n화면"_s
        << QStringList{u"설문"_s, u"요약 품질"_s, u"업데이트"_s, u"디자인 시안"_s, u"검색"_s, u"화면"_s};
    QTest::newRow("leading hyphens, stars and blanks are cleaned")
        << u"- 하나\n* 둘\n--셋\n\u3000넷"_s << QStringList{u"하나"_s, u"둘"_s, u"셋"_s, u"넷"_s};
    // The second piece is the same 30 characters plus one. The limit includes 30, and a longer
    // piece is left out whole.
    QTest::newRow("30 characters kept, 31 dropped, not cut") << thirty + u',' + thirty + u'나' << QStringList{thirty};
    QTest::newRow("empty pieces vanish") << u",, # ,·"_s << QStringList{};
    QTest::newRow("order and duplicates stay") << u"b, a, b"_s << QStringList{u"b"_s, u"a"_s, u"b"_s};
}

void TestSummaryGrammar::keywords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QCOMPARE(SummaryGrammar::splitKeywords(text), keywords);
}

void TestSummaryGrammar::looks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<SectionLook>("look");
    using L = SectionLook;
    const std::pair<const char16_t *, L> rows[] = {
        {u"개요", L::Key},          {u"핵심 요약", L::Key},      {u"AI 요약", L::Key},     {u"참여자", L::People},
        {u"주요 논의", L::Notes},   {u"하이라이트", L::Highlight}, {u"결정 사항", L::Decision}, {u"합의 사항", L::Decision},
        {u"이견 사항", L::Issue},   {u"할 일", L::Action},       {u"언급된 일정", L::Schedule}, {u"언급된 수치", L::Figures},
        {u"분위기", L::Mood},       {u"키워드", L::Keyword},
        // the first row with a word wins: "다음" (row 1) before "일정" (row 4), "핵심" (row 3) before "키워드"
        {u"다음 회의 일정", L::Action}, {u"핵심 키워드", L::Key},
        // whole words only, case-sensitive, and nothing for nothing
        {u"할일", L::Notes},        {u"Keywords", L::Notes},     {u"", L::Notes},         {u"  결정 사항  ", L::Decision},
    };
    // The title goes in through %s, so it is printed as data and not read as a format.
    for (const auto &[title, look] : rows)
        QTest::addRow("%s", QString::fromUtf16(title).toUtf8().constData()) << QString::fromUtf16(title) << look;
}

void TestSummaryGrammar::looks()
{
    QFETCH(QString, title);
    QFETCH(SectionLook, look);
    // Compared by name so that a failing row shows words instead of enum numbers.
    QCOMPARE(lookName(SummaryGrammar::visualFor(title)), lookName(look));
}

void TestSummaryGrammar::sections_data()
{
    QTest::addColumn<QList<DesktopAiSummaryBlock>>("blocks");
    QTest::addColumn<QStringList>("sections");  // "title look: lines or #keywords"
    using B = DesktopAiSummaryBlock;
    // The look comes from the trimmed, empty title, hence Notes, and not from the 요약 put in its
    // place.
    QTest::newRow("a blank title becomes 요약 with the default look, chosen from the empty title")
        << QList<B>{B(u"  "_s, u"- 항목"_s)} << QStringList{u"요약 Notes: bullet 항목"_s};
    QTest::newRow("blanks around a title are trimmed before its look is chosen")
        << QList<B>{B(u" 결정 사항 "_s, u"합의함"_s)} << QStringList{u"결정 사항 Decision: paragraph 합의함"_s};
    // Whether a block holds keywords is decided apart from its look: the look here is Key, yet the
    // text is split into a and b.
    QTest::newRow("a keyword title with 핵심 is a keyword section with row 3's look")
        << QList<B>{B(u"핵심 키워드"_s, u"a, b"_s)} << QStringList{u"핵심 키워드 Key: #a #b"_s};
    QTest::newRow("an English keyword title: a keyword section with the default look")
        << QList<B>{B(u"Keywords"_s, u"x·y"_s)} << QStringList{u"Keywords Notes: #x #y"_s};
    // The sentence has 37 characters and no separator, so it is one piece over the limit of 30. No
    // keywords remain, and the section is dropped with them.
    QTest::newRow("a keyword block of one long sentence disappears, never read as lines")
        << QList<B>{B(u"키워드"_s, u"이 문장은 서른 글자를 넘는 긴 문장이라서 키워드가 될 수 없습니다"_s)} << QStringList{};
    QTest::newRow("a block of blank lines is dropped, the next keeps its place")
        << QList<B>{B(u"요약"_s, u" \n\u3000\n"_s), B(u"할 일"_s, u"- [x] 완료"_s)}
        << QStringList{u"할 일 Action: checkbox✓ 완료"_s};
}

void TestSummaryGrammar::sections()
{
    QFETCH(QList<DesktopAiSummaryBlock>, blocks);
    QFETCH(QStringList, sections);
    QStringList got;
    for (const SummarySection &s : SummaryGrammar::parseSections(blocks)) {
        // Lines and keywords go into the same text, so a section that wrongly held both would show
        // it and fail.
        QStringList body = describe(s.lines);
        for (const QString &k : s.keywords)
            body << u'#' + k;
        got << s.title + u' ' + lookName(s.look) + u": "_s + body.join(u' ');
    }
    QCOMPARE(got, sections);
}

QTEST_MAIN(TestSummaryGrammar)
#include "TestSummaryGrammar.moc"
