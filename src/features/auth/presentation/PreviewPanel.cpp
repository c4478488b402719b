#include "features/auth/presentation/PreviewPanel.h"

#include "features/auth/presentation/AuthTexts.h"
#include "theme/LoginStyle.h"
#include "widgets/Card.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

namespace login = theme::login;

QLabel *textLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
{
    return new ThemedLabel(text, style, parent);
}

// One line of text in a style, elided to the box's width.
void drawTextLine(QPainter &p, const QRect &box, const theme::TextStyle &style, const QString &text)
{
    p.setFont(style.font());
    p.setPen(theme::color(style.color));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}

// The boxes below keep antialiasing on for what they draw after the box, as the box itself is drawn.
void drawBox(QPainter &p, const QRectF &box, const theme::CardStyle &style)
{
    p.setRenderHint(QPainter::Antialiasing);
    Card::paint(p, box, style);
}

// A placeholder row of the recording list: two grey bars, or light bars on the dark selected row.
class PreviewLine : public QWidget
{
public:
    PreviewLine(bool selected, QWidget *parent) : QWidget(parent), m_selected(selected)
    {
        setFixedHeight(login::PreviewLineHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // ╭ PreviewLineRadius ───────────────────╮
        // │ PreviewLinePadding ████████ long bar │ PreviewLineHeight, bars PreviewBarHeight, PreviewBarGap apart
        // │                    ████ short bar    │ dark fill when selected, else white with a hairline
        // ╰──────────────────────────────────────╯
        QPainter p(this);
        drawBox(p, rect(), m_selected ? login::SelectedPreviewLineBox : login::PreviewLineBox);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(m_selected ? theme::Color::PreviewBarOnDark : theme::Color::Stroke));
        const int inner = width() - 2 * login::PreviewLinePadding;
        const int top = (height() - 2 * login::PreviewBarHeight - login::PreviewBarGap) / 2;
        p.drawRoundedRect(QRectF(login::PreviewLinePadding, top, inner * login::PreviewBarLong, login::PreviewBarHeight),
                          login::PreviewBarRadius, login::PreviewBarRadius);
        p.drawRoundedRect(QRectF(login::PreviewLinePadding, top + login::PreviewBarHeight + login::PreviewBarGap,
                                 inner * login::PreviewBarShort, login::PreviewBarHeight),
                          login::PreviewBarRadius, login::PreviewBarRadius);
    }

private:
    bool m_selected;
};

// A bold title over one line of grey text cut with an ellipsis.
class NoteSection : public QWidget
{
public:
    NoteSection(QString title, QString text, QWidget *parent)
        : QWidget(parent), m_title(std::move(title)), m_text(std::move(text))
    {
        setFixedHeight(2 * login::NoteSectionPaddingV + login::NoteTitle.lineHeightPx() +
                       login::NoteSectionTitleToText + login::NoteText.lineHeightPx());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // white box, NoteSectionRadius: paddings NoteSectionPaddingH / NoteSectionPaddingV,
        // title (NoteTitle) / NoteSectionTitleToText / text (NoteText, elided)
        QPainter p(this);
        drawBox(p, rect(), login::NoteSectionBox);
        const int width = this->width() - 2 * login::NoteSectionPaddingH;
        const QRect title(login::NoteSectionPaddingH, login::NoteSectionPaddingV, width, login::NoteTitle.lineHeightPx());
        const QRect text(login::NoteSectionPaddingH, title.bottom() + 1 + login::NoteSectionTitleToText, width,
                         login::NoteText.lineHeightPx());
        drawTextLine(p, title, login::NoteTitle, m_title);
        drawTextLine(p, text, login::NoteText, m_text);
    }

private:
    QString m_title;
    QString m_text;
};

// One box of the sketched workspace: a caption over a column of rows, on the near-white field fill.
class MiniPanel : public QWidget
{
public:
    MiniPanel(const QString &caption, QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(login::MiniPadding, login::MiniPadding, login::MiniPadding, login::MiniPadding);
        m_column->setSpacing(login::MiniRowGap);
        m_column->addWidget(textLabel(caption, login::MiniCaption, this));
        m_column->addSpacing(login::MiniCaptionGap - login::MiniRowGap);
    }

    void addRow(QWidget *row) { m_column->addWidget(row); }
    void finish() { m_column->addStretch(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // FieldBg box with a Stroke hairline, MiniRadius; MiniPadding around the caption and rows
        QPainter p(this);
        drawBox(p, rect(), login::MiniBox);
    }

private:
    QVBoxLayout *m_column;
};

// The recording list: three placeholder rows, the first one selected.
class RecordingListPreview : public MiniPanel
{
public:
    explicit RecordingListPreview(QWidget *parent) : MiniPanel(auth_texts::previewRecordings(), parent)
    {
        for (int i = 0; i < 3; ++i)
            addRow(new PreviewLine(i == 0, this));
        finish();
    }
};

// The AI note: what the workspace will show once signed in.
class NotePreview : public MiniPanel
{
public:
    explicit NotePreview(QWidget *parent) : MiniPanel(auth_texts::previewNotes(), parent)
    {
        addRow(new NoteSection(auth_texts::previewRecordingInfo(),
                               auth_texts::previewRecordingInfoText(), this));
        addRow(new NoteSection(auth_texts::previewAiResults(),
                               auth_texts::previewAiResultsText(), this));
        addRow(new NoteSection(auth_texts::previewShare(),
                               auth_texts::previewShareText(), this));
        finish();
    }
};

// The white card: title, text and the two mini panels sharing the width 3 to 5.
class WorkspacePreviewCard : public QWidget
{
public:
    explicit WorkspacePreviewCard(QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(login::PreviewCardPadding, login::PreviewCardPadding, login::PreviewCardPadding,
                                   login::PreviewCardPadding);
        column->setSpacing(0);
        column->addWidget(textLabel(auth_texts::previewTitle(), login::PreviewCardTitle, this));
        column->addSpacing(login::PreviewCardTitleToText);
        QLabel *text = textLabel(auth_texts::previewText(),
                                 login::PreviewCardText, this);
        text->setWordWrap(true);
        column->addWidget(text);
        column->addSpacing(login::PreviewCardTextToMini);

        auto *mini = new QWidget(this);
        mini->setFixedHeight(login::MiniHeight);
        auto *row = new QHBoxLayout(mini);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(login::MiniGap);
        row->addWidget(new RecordingListPreview(mini), login::MiniLeftStretch);
        row->addWidget(new NotePreview(mini), login::MiniRightStretch);
        column->addWidget(mini);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // white card, radius Card, with a Stroke hairline
        QPainter p(this);
        drawBox(p, rect(), theme::style::OutlinedCard);
    }
};

class FeatureTile : public QWidget
{
public:
    FeatureTile(QString title, QString text, QWidget *parent)
        : QWidget(parent), m_title(std::move(title)), m_text(std::move(text))
    {
        setFixedHeight(2 * login::FeatureTilePadding + login::FeatureTitle.lineHeightPx() +
                       login::FeatureTileTitleToText + login::FeatureText.lineHeightPx());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // white box, FeatureTileRadius, FeatureTilePadding: title (FeatureTitle) / FeatureTileTitleToText / text
        QPainter p(this);
        drawBox(p, rect(), login::FeatureTileBox);
        const int width = this->width() - 2 * login::FeatureTilePadding;
        const QRect title(login::FeatureTilePadding, login::FeatureTilePadding, width, login::FeatureTitle.lineHeightPx());
        const QRect text(login::FeatureTilePadding, title.bottom() + 1 + login::FeatureTileTitleToText, width,
                         login::FeatureText.lineHeightPx());
        drawTextLine(p, title, login::FeatureTitle, m_title);
        drawTextLine(p, text, login::FeatureText, m_text);
    }

private:
    QString m_title;
    QString m_text;
};

class FeatureRow : public QWidget
{
public:
    explicit FeatureRow(QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(login::MiniGap);
        row->addWidget(new FeatureTile(auth_texts::featureStorage(), auth_texts::featureStorageText(), this), 1);
        row->addWidget(new FeatureTile(auth_texts::featureAi(), auth_texts::featureAiText(), this), 1);
        row->addWidget(new FeatureTile(auth_texts::previewShare(), auth_texts::featureShareText(), this), 1);
    }
};

void paintPane(QPainter &p, const QSizeF &size)
{
    // PreviewBg filling the widget; the right corners follow the login card's radius Card, the left edge is square
    QPainterPath pane;
    pane.setFillRule(Qt::WindingFill);
    pane.addRoundedRect(QRectF(QPointF(), size), theme::radius::Card, theme::radius::Card);
    pane.addRect(QRectF(0, 0, theme::radius::Card, size.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::PreviewBg));
    p.drawPath(pane.simplified());
}

} // namespace

PreviewPanel::PreviewPanel(QWidget *parent) : PaintedWidget(&paintPane, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(login::PreviewPaddingH, 0, login::PreviewPaddingH, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new WorkspacePreviewCard(this));
    column->addSpacing(login::PreviewCardToFeatures);
    column->addWidget(new FeatureRow(this));
    column->addStretch(1);
}
