/*
 * Turns a report snapshot into a PDF or a Word document in the look of a chosen template, and
 * lists and draws the templates themselves. A snapshot is first reduced to a title and an ordered
 * list of sections, and both renderers take just these, so the options and the shape of the JSON
 * matter only in that first step. The constant template table supplies the colours and names to
 * the list, the previews and both renderers. The PDF and the previews also share a font that is
 * registered on first use.
 */
#include "reports/ReportDocuments.h"

#include "reports/StoredZip.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace devbackend::report_documents {

namespace {

// One row of the template table. The texts are UTF-8, so they are read with fromUtf8, and the
// colours are 0xAARRGGBB. With preview off, the list gives no URL and previewPng draws nothing.
struct Template
{
    const char *id;
    const char *name;
    const char *desc;
    QRgb banner;
    QRgb card;
    bool preview;
};

// The last one has no preview image, as some of the real API's templates do not.
constexpr Template kTemplates[] = {
    {"basic", "Basic", "파란 배너 + 컬러 카드", 0xff3b7ddd, 0xffe8f0fc, true},
    {"meeting", "회의록", "안건과 결정 사항을 표로 정리", 0xff2f855a, 0xffe6f4ea, true},
    {"lecture", "강의 노트", "핵심 개념을 카드로 묶은 학습용 서식", 0xffb7791f, 0xfffdf3e1, true},
    {"interview", "인터뷰", "질문과 답변을 나란히 보여 주는 서식", 0xff805ad5, 0xfff0eafb, true},
    {"minimal", "미니멀", "장식 없이 글만 담은 흑백 서식", 0xff333333, 0xfff2f2f2, true},
    {"plain_text", "텍스트 전용", "", 0xff666666, 0xffffffff, false},
};

// The family the documents are set in: the app's NanumGothic from the build's assets (beside the program, or in the
// folder VELMORA_BIN_DIR names), registered once. Its control codes have no glyph of their own; the system's copy
// maps them to the space's glyph, and Qt's PDF writer then writes every space of a report as U+0001. The system's
// family when the assets are not there.
QString family()
{
    // Worked out on the first call and kept, so a later change of VELMORA_BIN_DIR has no effect.
    static const QString registered = []() {
        // The system's fonts first: one of the same family and style read in after the file would take its place.
        (void)QFontDatabase::families();
        // The program's own folder wins over the one named by the variable.
        for (const QString &bin : {QCoreApplication::applicationDirPath(), qEnvironmentVariable("VELMORA_BIN_DIR")}) {
            const QDir fonts(bin + QStringLiteral("/data/app_assets/assets/fonts"));
            // An unset variable gives an empty text, which would otherwise make a path from the
            // root of the file system.
            if (bin.isEmpty() || !fonts.exists(QStringLiteral("NanumGothic-Regular.ttf")))
                continue;
            // Only the regular file decides whether the folder counts. If it can't be loaded the
            // id is -1, the family list is empty and the next folder is tried.
            const int regular = QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("NanumGothic-Regular.ttf")));
            QFontDatabase::addApplicationFont(fonts.filePath(QStringLiteral("NanumGothic-Bold.ttf")));
            const QStringList families = QFontDatabase::applicationFontFamilies(regular);
            if (!families.isEmpty())
                return families.front();
        }
        return QStringLiteral("NanumGothic");
    }();
    return registered;
}

// Matches the id exactly, case included. The pointer leads into the constant table, so it stays
// valid and nobody frees it; null means an unknown id.
const Template *find(const QString &id)
{
    for (const Template &t : kTemplates)
        if (id == QLatin1String(t.id))
            return &t;
    return nullptr;
}

// An unknown id gets the first template's look, as it gets its name.
const Template &lookOf(const QString &id)
{
    const Template *t = find(id);
    return t ? *t : kTemplates[0];
}

// "3B7DDD": a colour as WordprocessingML writes it.
QString hexOf(QRgb rgb)
{
    // The mask drops the alpha byte, and the padding keeps six digits when the red part is small:
    // 0xff3b7ddd gives 3B7DDD, and 0xff00000f would give 00000F.
    return QStringLiteral("%1").arg(rgb & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

// Minutes and seconds, with the part below a second cut off. Hours are not split out, so 3725000
// ms gives 62:05; a negative time gives 00:00.
QString timeLabel(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Options are on by default: only an explicit boolean false turns one off. A missing key, a null,
// a 0 or the text "false" leaves it on.
bool optionOn(const Json &snapshot, const char *key)
{
    const Json value = snapshot.is_object() ? snapshot.value(key, Json()) : Json();
    return !(value.is_boolean() && !value.get<bool>());
}

// A detail of a mind-map branch: a text, or an object with a label ("title", "제목", "name" or "subtopic") over its
// items ("items", "항목들" or "children").
void detailLines(const Json &detail, int depth, QStringList *lines)
{
    // Two spaces for each level. Both renderers receive the indent as part of the line's text.
    const QString indent(depth * 2, QLatin1Char(' '));
    // Whatever is not an object ends the recursion as a single line; a blank text gives no line at
    // all.
    if (!detail.is_object()) {
        const QString text = detail.is_string() ? toQt(detail.get<std::string>()) : textOf(detail);
        if (!text.trimmed().isEmpty())
            lines->append(indent + QStringLiteral("• ") + text.trimmed());
        return;
    }
    QString label;
    // The first key that is present and not null decides, even if its text is blank; the later
    // spellings are then not tried.
    for (const char *key : {"title", "제목", "name", "subtopic"})
        if (detail.contains(key) && !detail[key].is_null()) {
            label = detail[key].is_string() ? textAt(detail, key) : textOf(detail[key]);
            break;
        }
    // Without a label there is no line to sit under, so the items take the depth of the object
    // itself instead of leaving a gap in the indent.
    int itemDepth = depth;
    if (!label.trimmed().isEmpty()) {
        lines->append(indent + QStringLiteral("• ") + label.trimmed());
        ++itemDepth;
    }
    // Here too the first key that is not null ends the search: if "items" holds something other
    // than an array, "children" is not looked at.
    for (const char *key : {"items", "항목들", "children"})
        if (detail.contains(key) && !detail[key].is_null()) {
            if (detail[key].is_array())
                for (const Json &item : detail[key])
                    detailLines(item, itemDepth, lines);
            break;
        }
}

// The mind map as the AI results carry it: a centre and its branches, each with its details and children.
void mindmapLines(const Json &mindmap, QStringList *lines)
{
    // A centre A with a branch B and its detail C gives "• A", "  • B" and "    • C".
    const QString centre = textAt(mindmap, "center");
    if (!centre.isEmpty())
        lines->append(QStringLiteral("• ") + centre);
    // With no centre the branches move up to the left edge.
    const int depth = centre.isEmpty() ? 0 : 1;
    const Json branches = mindmap.value("branches", Json());
    if (!branches.is_array())
        return;
    for (const Json &branch : branches) {
        if (!branch.is_object())
            continue;
        // A branch without a name is left out together with its details and children.
        const QString name = textAt(branch, "name");
        if (name.isEmpty())
            continue;
        lines->append(QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("• ") + name);
        // Details come before children, and both are written one level below the branch.
        const Json details = branch.value("details", Json());
        if (details.is_array())
            for (const Json &detail : details)
                detailLines(detail, depth + 1, lines);
        const Json children = branch.value("children", Json());
        if (children.is_array())
            for (const Json &child : children)
                detailLines(child, depth + 1, lines);
    }
}

QString xmlEscaped(const QString &text)
{
    // Qt replaces the angle brackets, the ampersand and the double quote; the apostrophe is added
    // afterwards, so that its own ampersand is not escaped a second time.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

} // namespace

// The previewUrl is built from the id plus ".png", the form previewPng takes apart again, so the
// two have to change together. A template without a preview gets null there.
Json templates()
{
    Json list = Json::array();
    for (const Template &t : kTemplates)
        list.push_back(Json{{"id", t.id},
                            {"name", t.name},
                            {"desc", t.desc},
                            {"previewUrl", t.preview ? Json(std::string("/ai/report_previews/") + t.id + ".png") : Json()}});
    return Json{{"templates", list}};
}

// Draws the image anew on each call. Empty bytes stand for a wrong ending, an unknown id and a
// template without a preview alike.
QByteArray previewPng(const QString &fileName)
{
    if (!fileName.endsWith(QLatin1String(".png")))
        return {};
    // Takes off the four characters of the ending: "basic.png" looks up "basic".
    const Template *t = find(fileName.chopped(4));
    if (!t || !t->preview)
        return {};
    // A page of A4 proportions: the banner, a title bar and a few cards of text lines.
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 420, 96), QColor::fromRgb(t->banner));
    p.setPen(Qt::white);
    // The size is set in pixels, so the title fits the fixed 96 pixel banner whatever the screen's
    // resolution.
    QFont font(family());
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(28, 0, 380, 96), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(t->name));
    // The cards start at 124, 236, 348 and 460; the last one ends at 552, inside the page's height
    // of 594.
    for (int i = 0; i < 4; ++i) {
        const QRect card(28, 124 + i * 112, 364, 92);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(t->card));
        p.drawRoundedRect(card, 10, 10);
        p.setBrush(QColor::fromRgb(t->banner));
        p.drawRoundedRect(QRect(card.left() + 16, card.top() + 16, 120, 12), 4, 4);
        p.setBrush(QColor::fromRgb(0xffc8c8c8));  // the grey text lines of the drawn page
        // The three lines shrink to widths of 300, 240 and 180, like the ragged end of a
        // paragraph.
        for (int line = 0; line < 3; ++line)
            p.drawRoundedRect(QRect(card.left() + 16, card.top() + 40 + line * 14, 300 - line * 60, 7), 3, 3);
    }
    // Ends the painting before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A downloadName that is missing or only spaces falls back to fileName, and then to a fixed word,
// so the title is not empty.
QString titleOf(const Json &snapshot)
{
    for (const char *key : {"downloadName", "fileName"}) {
        const QString text = textAt(snapshot, key).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8("보고서");
}

// The order is fixed: summary blocks, then the mind map, then the transcript. A part that is
// switched off or has the wrong JSON type is passed over without an error, and the caller learns
// of an empty report from the empty list.
QList<Section> sectionsOf(const Json &snapshot)
{
    QList<Section> sections;
    if (!snapshot.is_object())
        return sections;
    const Json summary = snapshot.value("summary", Json());
    if (optionOn(snapshot, "includeSummary") && summary.is_array()) {
        for (const Json &block : summary) {
            Section section{textAt(block, "title"), {}};
            const QString text = textAt(block, "text");
            // Splitting an empty text would give one empty line, and the check below would then
            // keep a block that has neither title nor text.
            if (!text.isEmpty())
                section.lines = text.split(QLatin1Char('\n'));
            // A heading alone or a text alone is enough to keep the block.
            if (!section.heading.isEmpty() || !section.lines.isEmpty())
                sections.append(section);
        }
    }
    const Json mindmap = snapshot.value("mindmap", Json());
    if (optionOn(snapshot, "includeMindmap") && mindmap.is_object()) {
        Section section{QString::fromUtf8("마인드맵"), {}};
        mindmapLines(mindmap, &section.lines);
        // A map without a centre or usable branches gives no lines, and so no bare heading in the
        // report.
        if (!section.lines.isEmpty())
            sections.append(section);
    }
    const Json transcript = snapshot.value("transcript", Json());
    if (optionOn(snapshot, "includeTranscript") && transcript.is_array()) {
        Section section{QString::fromUtf8("대본"), {}};
        // Read once before the loop, since they hold for the whole transcript.
        const bool times = optionOn(snapshot, "showTimestamp");
        const bool speakers = optionOn(snapshot, "showSpeaker");
        for (const Json &segment : transcript) {
            QString line;
            // A start that is missing or not a number counts as 0. With both options on, 65000 ms,
            // speaker A and text Hi give "[01:05] A: Hi".
            if (times)
                line += QStringLiteral("[%1] ").arg(timeLabel(segment.value("startMs", Json(0)).is_number()
                                                                  ? segment.value("startMs", Json(0)).get<qint64>()
                                                                  : 0));
            // A segment without a speaker gets no prefix, not even the colon.
            if (speakers && !textAt(segment, "speaker").isEmpty())
                line += textAt(segment, "speaker") + QStringLiteral(": ");
            line += textAt(segment, "text");
            section.lines.append(line);
        }
        if (!section.lines.isEmpty())
            sections.append(section);
    }
    return sections;
}

// Builds a rich text document in memory and prints it into a byte buffer. Empty bytes mean there
// is no GUI application, which the export route answers with 503.
QByteArray pdf(const QString &title, const QString &templateId, const QList<Section> &sections)
{
    // Glyphs need the GUI font database; the program runs a (headless) GUI application for it.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const Template &look = lookOf(templateId);
    QByteArray bytes;
    // The buffer writes straight into bytes, so it has to stay open until the document has been
    // printed.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(40, 40, 40, 40), QPageLayout::Point);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("velmora-devbackend"));

    // The page the template's preview shows: its banner across the top with the title in white, then each section
    // as a card in the template's card colour, its heading in the banner's.
    QTextDocument document;
    QFont base(family());
    base.setPointSizeF(11);
    document.setDefaultFont(base);
    QTextCursor cursor(&document);
    // Puts a table of one cell at the cursor, as wide as the page's text area, to serve as a
    // filled box. The cursor is captured by reference, so each box lands where the code below has
    // last moved it.
    auto box = [&cursor](QRgb fill, qreal padding, qreal topMargin) {
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setBorder(0);
        format.setCellSpacing(0);
        format.setCellPadding(padding);
        format.setTopMargin(topMargin);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBackground(QColor::fromRgb(fill));
        return cursor.insertTable(1, 1, format);
    };
    QTextTable *banner = box(look.banner, 16, 0);
    // Moves into the cell; text inserted from here on belongs to the banner.
    cursor = banner->cellAt(0, 0).firstCursorPosition();
    QTextCharFormat heading;
    heading.setFontPointSize(20);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(Qt::white);
    cursor.insertText(title, heading);
    QTextCharFormat small;
    small.setFontPointSize(9);
    small.setForeground(Qt::white);
    cursor.insertBlock();
    cursor.insertText(QString::fromUtf8("서식: ") + QString::fromUtf8(look.name), small);
    // The last position is still inside the cell, and one step further leaves the table. Without
    // the step the first card would be nested in the banner.
    cursor = banner->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);

    for (const Section &section : sections) {
        QTextTable *card = box(look.card, 12, 14);
        cursor = card->cellAt(0, 0).firstCursorPosition();
        QTextCharFormat sectionHeading;
        sectionHeading.setFontPointSize(14);
        sectionHeading.setFontWeight(QFont::Bold);
        sectionHeading.setForeground(QColor::fromRgb(look.banner));
        cursor.insertText(section.heading, sectionHeading);
        for (const QString &line : section.lines) {
            // The empty formats stop the heading's size, weight and colour from running on into
            // the lines, which then use the document's default font.
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(line, QTextCharFormat());
        }
        // Leaves the card in the same way, so that the cards follow each other instead of nesting.
        cursor = card->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextCharacter);
    }
    // Splits the document into pages and paints them through the writer into the buffer.
    document.print(&writer);
    buffer.close();
    return bytes;
}

// Writes the WordprocessingML by hand from nested pieces (run, paragraph, box) and packs the parts
// into a ZIP. It uses no fonts or painting, so unlike pdf it works without a GUI application.
QByteArray docx(const QString &title, const QString &templateId, const QList<Section> &sections)
{
    const Template &look = lookOf(templateId);
    const QString banner = hexOf(look.banner);
    // Text is escaped here and nowhere else on its way into the body, so callers pass it raw. The
    // preserve attribute keeps the leading spaces that indent the mind map. The colour is filled
    // in before the text is added, so a "%1" in a report stays as it is.
    auto run = [](const QString &text, const QString &colour, bool bold) {
        QString xml = QStringLiteral("<w:r><w:rPr>");
        if (bold)
            xml += QStringLiteral("<w:b/>");
        xml += QStringLiteral("<w:color w:val=\"%1\"/></w:rPr><w:t xml:space=\"preserve\">").arg(colour);
        return xml + xmlEscaped(text) + QStringLiteral("</w:t></w:r>");
    };
    // Expects runs that are already XML; a null style leaves the paragraph properties out.
    auto paragraph = [](const QString &runs, const char *style) {
        QString xml = QStringLiteral("<w:p>");
        if (style)
            xml += QStringLiteral("<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>").arg(QLatin1String(style));
        return xml + runs + QStringLiteral("</w:p>");
    };
    // A table of one cell filled with a colour: the banner, and each section's card.
    auto filledBox = [](const QString &fill, const QString &content) {
        // Only the fixed part goes through arg, so a "%1" within the content is not replaced. The
        // width of 5000 is in fiftieths of a percent, thus 100 %. The empty paragraph at the end
        // keeps neighbouring tables apart, which Word would otherwise join into one.
        return QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>"
                              "<w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/>"
                              "<w:right w:val=\"nil\"/></w:tblBorders><w:tblCellMar><w:top w:w=\"200\" w:type=\"dxa\"/>"
                              "<w:left w:w=\"240\" w:type=\"dxa\"/><w:bottom w:w=\"200\" w:type=\"dxa\"/>"
                              "<w:right w:w=\"240\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
                              "<w:tblGrid><w:gridCol w:w=\"9026\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                              "<w:tcW w:w=\"5000\" w:type=\"pct\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>"
                              "</w:tcPr>")
                   .arg(fill)
               + content + QStringLiteral("</w:tc></w:tr></w:tbl><w:p/>");
    };
    QString body = filledBox(banner, paragraph(run(title, QStringLiteral("FFFFFF"), true), "Title")
                                         + paragraph(run(QString::fromUtf8("서식: ") + QString::fromUtf8(look.name),
                                                         QStringLiteral("FFFFFF"), false),
                                                     nullptr));
    for (const Section &section : sections) {
        // The heading takes the banner's colour, as in the PDF.
        QString card = paragraph(run(section.heading, banner, true), "Heading1");
        for (const QString &line : section.lines)
            card += paragraph(run(line, QStringLiteral("1D2333"), false), nullptr);
        body += filledBox(hexOf(look.card), card);
    }
    // The body is encoded as UTF-8 to match the XML declaration. The page size is A4 in twentieths
    // of a point.
    const QByteArray document =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
        body.toUtf8() + QByteArrayLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
    // Each part of the package needs a type here: the .rels file gets its own by extension, and
    // the document and the core properties are named one by one.
    const QByteArray contentTypes = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "</Types>");
    // The targets have to match the names under which the parts are added to the ZIP below.
    const QByteArray rels = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
        "Target=\"docProps/core.xml\"/>"
        "</Relationships>");
    // The title is placed in the XML directly, not through run, so it is escaped here.
    const QByteArray core =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>") +
        xmlEscaped(title).toUtf8() + QByteArrayLiteral("</dc:title></cp:coreProperties>");
    StoredZip zip;
    zip.add(QStringLiteral("[Content_Types].xml"), contentTypes);
    zip.add(QStringLiteral("_rels/.rels"), rels);
    zip.add(QStringLiteral("docProps/core.xml"), core);
    zip.add(QStringLiteral("word/document.xml"), document);
    return zip.finish();
}

} // namespace devbackend::report_documents
