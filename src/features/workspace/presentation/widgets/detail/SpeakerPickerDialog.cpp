/*
 * Builds the card that asks which speaker a line belongs to and answers through
 * OverlayHost::finish. The constructor makes a PickerRow for each speaker inside a scrolling
 * RowsArea, then places a divider and the row for a new speaker below it, outside the scrolling
 * part. Each row carries its own SpeakerChoice, so a press closes the dialog with that answer and
 * no selection is stored here.
 */
#include "features/workspace/presentation/widgets/detail/SpeakerPickerDialog.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QFocusEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// A row of the picker, used for the speakers and for the add row alike. The flags change only how
// it looks and is announced; what a press does lies wholly in the action it is given.
class PickerRow : public ActionButton
{
public:
    PickerRow(const QString &name, const QColor &color, bool ticked, bool accent, Action action, QWidget *parent)
        : ActionButton(parent), m_name(name), m_color(color), m_ticked(ticked), m_accent(accent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(st::PickerRowHeight);
        setToolTip(name);
        // The tick is only painted, so the accessible name has to say in words that this is the
        // current speaker.
        setAccessibleName(ticked ? name + QStringLiteral(" · ") + u(tx::kPickerCurrent) : name);
        setAction(std::move(action));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |PickerRowPaddingH| dot |gap| name (elided) ... tick |PickerRowPaddingH|; OutlineHover under the mouse;
        // the add row's dot and text in TranscriptAccent
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
            p.drawRoundedRect(box, theme::radius::Button, theme::radius::Button);
        }
        double x = st::PickerRowPaddingH;
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(x, (height() - st::PickerDot) / 2.0, st::PickerDot, st::PickerDot));
        x += st::PickerDot + theme::space::M;
        // The tick's width is taken off whether or not the row is ticked, so long names are cut at
        // the same place in every row.
        const int room = int(width() - x - st::PickerRowPaddingH - st::PickerCheck - theme::space::S);
        p.setFont(theme::text::PickerRow.font());
        // An accent row writes its text in the colour of its dot, which the dialog passes in as
        // TranscriptAccent.
        p.setPen(m_accent ? m_color : theme::color(theme::text::PickerRow.color));
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(m_name, Qt::ElideRight, room));
        if (m_ticked)
            Icons::paint(p, Icons::Icon::Check,
                         QRectF(width() - st::PickerRowPaddingH - st::PickerCheck, (height() - st::PickerCheck) / 2.0,
                                st::PickerCheck, st::PickerCheck),
                         theme::color(theme::Color::TranscriptAccent));
        if (focus_ring::shows(this))
            focus_ring::paint(p, box, theme::radius::Button);
    }

private:
    QString m_name;
    QColor m_color;
    bool m_ticked;
    bool m_accent;
};

class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // one Stroke line
        QPainter p(this);
        p.fillRect(rect(), theme::color(theme::Color::Stroke));
    }
};

// The rows scroll when there are more than the window can hold; otherwise the list is as tall as its rows.
class RowsArea : public ContentScrollArea
{
public:
    explicit RowsArea(QWidget *parent) : ContentScrollArea(Bar::Thin, parent) {}
    // Reports the full height of the rows, so the dialog grows with the list for as long as there
    // is room.
    [[nodiscard]] QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
    // Allows the list to shrink to the height of two rows; beyond that the rest is reached by
    // scrolling.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, st::PickerRowHeight * 2}; }
};

} // namespace

// The rows are built once from the given list, in its order. A current speaker that is not in the
// list leaves every row without a tick.
SpeakerPickerDialog::SpeakerPickerDialog(const QList<TranscriptDialogs::SpeakerRow> &rows, const QString &current,
                                         QWidget *parent)
    : Card(theme::style::DialogCard, parent)
{
    setAccessibleName(u(tx::kPickerTitle));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(st::DialogPadding, st::DialogPadding, st::DialogPadding, st::DialogPadding);
    column->setSpacing(st::DialogGap / 2);
    auto *heading = new ThemedLabel(u(tx::kPickerTitle), theme::text::TranscriptDialogTitle, this);
    column->addWidget(heading);
    column->addSpacing(st::DialogGap / 2);

    auto *area = new RowsArea(this);
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    QAbstractButton *currentRow = nullptr;
    for (const TranscriptDialogs::SpeakerRow &row : rows) {
        // Captured by value below, because the list passed in need not outlive the constructor
        // while the rows do.
        const TranscriptDialogs::SpeakerChoice choice = TranscriptDialogs::SpeakerChoice::of(row.speaker);
        auto *button = new PickerRow(row.display, row.color, row.speaker == current, false,
                                     [this, choice]() { OverlayHost::finish(this, choice); }, list);
        listColumn->addWidget(button);
        m_rows << button;
        // Should several rows match the current speaker, each is ticked and the last one gets the
        // focus.
        if (row.speaker == current)
            currentRow = button;
    }
    area->setContent(list);
    // Only this area stretches, so a change in height goes to the rows while the divider and the
    // add row keep theirs.
    column->addWidget(area, 1);
    column->addWidget(new Divider(this));
    m_add = new PickerRow(u(tx::kPickerAdd), theme::color(theme::Color::TranscriptAccent), false, true,
                          [this]() { OverlayHost::finish(this, TranscriptDialogs::SpeakerChoice::newSpeaker()); }, this);
    column->addWidget(m_add);
    // The focus goes to the current speaker's row, else to the first row, else to the add row when
    // the list is empty. That last fallback is why m_add must exist before this call.
    OverlayHost::setDefaultFocus(this, currentRow ? currentRow : m_rows.value(0, m_add));
}

QSize SpeakerPickerDialog::sizeHint() const
{
    // The width is fixed, so a long name is cut rather than widening the card; the height follows
    // the layout and through it the number of rows.
    return {st::PickerWidth, layout()->sizeHint().height()};
}
