/*
 * Builds a modal-style card for editing one plain text: a heading, a text field that grows with
 * its content, and two buttons. An edit changes the document, which makes FieldBox invalidate its
 * geometry; the layouts then ask it for a height at their width, and the dialog's own height
 * follows from that. The buttons hand the outcome to OverlayHost, either a dismissal or the
 * field's current text.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptEditDialog.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"
#include "widgets/ThinScrollBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// The field's box: it is as tall as the text at its width (three lines at least), and the dialog, bounded by the
// window, gives it less when the text is longer: the field then scrolls.
class FieldBox : public QWidget
{
public:
    // The field is placed by hand, not by a layout of the box: a layout item asks a widget's own layout for the
    // height at a width, so with one the box's measure below was never asked and the field got no height.
    FieldBox(QTextEdit *field, QWidget *parent) : QWidget(parent), m_field(field)
    {
        // The box becomes the field's owner; the dialog creates the field without a parent. The
        // event filter lets the box see focus changes, since its border depends on them.
        field->setParent(this);
        field->installEventFilter(this);
        connect(field->document(), &QTextDocument::contentsChanged, this, [this]() { updateGeometry(); });
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        QTextDocument *document = m_field->document();
        // Room for the scroll bar is always taken off, shown or not, so the wrap width does not
        // depend on whether the text overflows. With 12 px padding and an 8 px bar, a width of 400
        // leaves 400 - 24 - 8 = 368.
        const int textWidth = std::max(1, width - 2 * st::EditFieldPadding - m_field->verticalScrollBar()->sizeHint().width());
        // A long text is laid out anew for every measure: only when it or the width changed.
        if (textWidth != m_measuredWidth || document->revision() != m_measuredRevision) {
            // This is the live document the editor displays, so its width is borrowed for the
            // measurement and put back afterwards; otherwise the visible text would stay wrapped
            // at the measured width.
            const qreal shown = document->textWidth();
            document->setTextWidth(textWidth);
            m_measuredHeight = int(std::ceil(document->size().height()));
            document->setTextWidth(shown);
            m_measuredWidth = textWidth;
            // The revision changes with each edit, so an edit that keeps the width still forces a
            // new measurement.
            m_measuredRevision = document->revision();
        }
        const int lines = st::EditFieldMinLines * theme::text::EditField.lineHeightPx();
        return std::max(m_measuredHeight, lines) + 2 * st::EditFieldPadding;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {st::EditDialogWidth - 2 * st::DialogPadding, heightForWidth(st::EditDialogWidth - 2 * st::DialogPadding)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // Two lines, fewer than the floor in heightForWidth, so a tight layout can squeeze the box
        // below its preferred height and leave the field to scroll.
        return {0, theme::text::EditField.lineHeightPx() * 2 + 2 * st::EditFieldPadding};
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int pad = st::EditFieldPadding;
        // Keeps the field inside the painted border; with no layout in the box, this is the only
        // place that gives it a size.
        m_field->setGeometry(rect().marginsRemoved(QMargins(pad, pad, pad, pad)));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // The event is only observed: passing it on lets the field handle its own focus change.
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // FieldBg inside a Stroke line (Primary while the field has the focus), EditFieldRadius corners
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(m_field->hasFocus() ? theme::Color::Primary : theme::Color::Stroke), 1));
        p.setBrush(theme::color(theme::Color::FieldBg));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::EditFieldRadius, st::EditFieldRadius);
    }

private:
    QTextEdit *m_field;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredRevision = -1;
    mutable int m_measuredHeight = 0;
};

} // namespace

TranscriptEditDialog::TranscriptEditDialog(const QString &title, const QString &hint, const QString &text,
                                           QWidget *parent)
    : Card(theme::style::DialogCard, parent), m_title(title)
{
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(st::DialogPadding, st::DialogPadding, st::DialogPadding, st::DialogPadding);
    column->setSpacing(st::DialogGap);
    auto *heading = new ThemedLabel(title, theme::text::TranscriptDialogTitle, this);
    heading->setWordWrap(true);
    column->addWidget(heading);

    m_field = new QTextEdit;
    m_field->setAcceptRichText(false);
    // Tab moves on to the buttons instead of inserting a tab character, so the dialog can be used
    // from the keyboard.
    m_field->setTabChangesFocus(true);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical));
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setFont(theme::text::EditField.font());
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    QPalette palette = m_field->palette();
    // The editor paints no background of its own, together with the viewport setting below, so the
    // fill and rounded border drawn by FieldBox show through.
    palette.setColor(QPalette::Base, theme::color(theme::Color::Transparent));
    palette.setColor(QPalette::Text, theme::color(theme::text::EditField.color));
    palette.setColor(QPalette::PlaceholderText, theme::color(theme::Color::Hint));
    m_field->setPalette(palette);
    m_field->viewport()->setAutoFillBackground(false);
    // FieldBox adds the padding itself; a document margin would be counted in the measured height
    // on top of it.
    m_field->document()->setDocumentMargin(0);
    m_field->setPlainText(text);
    // The only stretch in the column, so the field takes the spare height while the heading and
    // buttons keep theirs.
    column->addWidget(new FieldBox(m_field, this), 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(theme::space::S);
    buttons->addStretch(1);
    auto *cancel = new DesktopButton(theme::style::TranscriptCancelButton, u(tx::kCancel),
                                     [this]() { OverlayHost::dismiss(this); }, this);
    // The text is read when the button is pressed and passed on as typed, neither trimmed nor
    // checked for being empty.
    auto *save = new DesktopButton(theme::style::TranscriptSaveButton, u(tx::kSave),
                                   [this]() { OverlayHost::finish(this, m_field->toPlainText()); }, this);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    m_cancel = cancel;
    m_save = save;
}

QSize TranscriptEditDialog::sizeHint() const
{
    return {st::EditDialogWidth, heightForWidth(st::EditDialogWidth)};
}

int TranscriptEditDialog::heightForWidth(int width) const
{
    // Asks the layout directly, so the height includes the wrapped heading and the field's
    // measured text at this width. It relies on the layout set in the constructor.
    return layout()->heightForWidth(width);
}

void TranscriptEditDialog::showEvent(QShowEvent *event)
{
    Card::showEvent(event);
    // Runs on each show, so typing can start at once, with the cursor after the existing text.
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->moveCursor(QTextCursor::End);
}
