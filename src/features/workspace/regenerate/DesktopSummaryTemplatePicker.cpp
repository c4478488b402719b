#include "features/workspace/regenerate/DesktopSummaryTemplatePicker.h"

#include "core/Clock.h"
#include "core/async/TaskSet.h"
#include "features/workspace/regenerate/DesktopSummaryTemplateCategory.h"
#include "features/workspace/regenerate/DesktopSummaryTemplateService.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "theme/TemplatePickerStyle.h"
#include "widgets/Card.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

namespace pk = theme::picker;

// A hairline between the header and the body, and between the two columns.
class Rule : public QWidget
{
public:
    Rule(Qt::Orientation orientation, QWidget *parent) : QWidget(parent)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // one pixel of Stroke
        QPainter p(this);
        p.fillRect(rect(), theme::color(theme::Color::Stroke));
    }
};

// The round mark in front of the basic row and of each template: filled when it is the one in use.
class RadioMark : public QWidget
{
public:
    explicit RadioMark(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(pk::Radio, pk::Radio);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOn(bool on)
    {
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Radio circle: a PickerAccent ring around a RadioDot dot when on, a Hint ring when off
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ring = theme::color(m_on ? theme::Color::PickerAccent : theme::Color::Hint);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (m_on) {
            QRectF dot(0, 0, pk::RadioDot, pk::RadioDot);
            dot.moveCenter(QRectF(rect()).center());
            p.setPen(Qt::NoPen);
            p.setBrush(ring);
            p.drawEllipse(dot);
        }
    }

private:
    bool m_on = false;
};

// One row of either column: an optional radio mark, a bold label (blue when it marks what is in use or what is
// selected), an optional description under it and an optional count at the right. Checked means the row is the
// selected category, the template in use, or the basic row while no template is in use.
class PickerRow : public QAbstractButton
{
public:
    struct Look
    {
        bool radio = false;
        QString description;
        std::optional<int> count;
        const theme::TextStyle *labelStyle = &theme::text::PickerTemplate;
    };

    PickerRow(const QString &label, const Look &look, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setAutoExclusive(false);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(pk::RowPaddingH, pk::RowPaddingV, pk::RowPaddingH, pk::RowPaddingV);
        row->setSpacing(pk::RadioGap);
        if (look.radio) {
            m_radio = new RadioMark(this);
            row->addWidget(m_radio, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(theme::space::Xs / 2);
        m_label = new ThemedLabel(label, *look.labelStyle, this);
        m_label->setWordWrap(true);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_label);
        if (!look.description.isEmpty()) {
            auto *description = new ThemedLabel(look.description, theme::text::PickerDescription, this);
            description->setWordWrap(true);
            description->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(description);
        }
        row->addLayout(texts, 1);
        if (look.count) {
            auto *count = new ThemedLabel(QString::number(*look.count), theme::text::PickerCount, this);
            count->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(count, 0, Qt::AlignTop | Qt::AlignRight);
        }
        m_labelStyle = look.labelStyle;
    }

    /// Chosen (radio filled, tinted for the basic row), tinted (the selected category) and blue label.
    void setMarks(bool checked, bool tinted, bool accent)
    {
        setChecked(checked);
        m_tinted = tinted;
        if (m_radio)
            m_radio->setOn(checked);
        m_label->setColor(accent ? theme::Color::PickerAccent : m_labelStyle->color);
        update();
    }
    [[nodiscard]] bool isTinted() const { return m_tinted; }
    [[nodiscard]] bool isAccented() const
    {
        return m_label->palette().color(QPalette::WindowText) == theme::color(theme::Color::PickerAccent);
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
    [[nodiscard]] QSize sizeHint() const override { return layout()->totalSizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // RowRadius box: PickerTint when tinted, OutlineHover under the mouse; FocusRing line with the focus
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (m_tinted) {
            p.setBrush(theme::color(theme::Color::PickerTint));
            p.drawRoundedRect(rect(), pk::RowRadius, pk::RowRadius);
        }
        if (underMouse() || isDown()) {
            p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
            p.drawRoundedRect(rect(), pk::RowRadius, pk::RowRadius);
        }
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), pk::RowRadius);
    }
    void nextCheckState() override {}  // the picker sets the marks; a click only reports
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    RadioMark *m_radio = nullptr;
    ThemedLabel *m_label = nullptr;
    const theme::TextStyle *m_labelStyle = nullptr;
    bool m_tinted = false;
};

// A column that scrolls: rows from the top, the rest empty.
QScrollArea *makeColumn(QWidget *parent, QVBoxLayout **rows)
{
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget;
    *rows = new QVBoxLayout(list);
    (*rows)->setContentsMargins(pk::ColumnPadding, pk::ColumnPadding, pk::ColumnPadding, pk::ColumnPadding);
    (*rows)->setSpacing(pk::RowGap);
    (*rows)->addStretch(1);
    // Unfilled, so the card's white and its rounded edge show round the rows (a widget a scroll area is given
    // fills itself with the page's grey).
    scroll->setContent(list);
    return scroll;
}

void clearRows(QVBoxLayout *rows)
{
    // Everything but the closing stretch.
    while (rows->count() > 1) {
        QLayoutItem *item = rows->takeAt(0);
        if (QWidget *w = item->widget()) {
            // Later: the row may be the one whose click is being handled.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// _PickerCard: the header over the two columns; it loads when it opens and answers the overlay with the choice.
class PickerCard : public Card
{
public:
    PickerCard(std::optional<QString> currentId, DesktopSummaryTemplatePicker::Loader loader)
        : Card(theme::style::PickerCard), m_currentId(currentId.value_or(QString()))
    {
        setFixedSize(pk::Width, pk::Height);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *header = new QVBoxLayout;
        header->setContentsMargins(pk::HeaderPaddingH, pk::HeaderPaddingTop, pk::HeaderPaddingH, pk::HeaderPaddingBottom);
        header->setSpacing(pk::HeaderGap);
        header->addWidget(new ThemedLabel(regenerate_texts::pickerTitle(), theme::text::PickerTitle, this));
        header->addWidget(new ThemedLabel(regenerate_texts::pickerSubtitle(), theme::text::PickerSubtitle, this));
        column->addLayout(header);
        column->addWidget(new Rule(Qt::Horizontal, this));

        m_body = new QStackedLayout;
        auto *loading = new QWidget(this);
        auto *centre = new QVBoxLayout(loading);
        centre->addWidget(new ProgressRing(pk::Spinner, theme::Color::Primary, loading), 0, Qt::AlignCenter);
        m_body->addWidget(loading);

        auto *columns = new QWidget(this);
        auto *row = new QHBoxLayout(columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QScrollArea *left = makeColumn(columns, &m_categoryRows);
        left->setFixedWidth(pk::CategoryColumn);
        row->addWidget(left);
        row->addWidget(new Rule(Qt::Vertical, columns));
        row->addWidget(makeColumn(columns, &m_templateRows), 1);
        m_body->addWidget(columns);
        column->addLayout(m_body, 1);

        fadeIn();
        if (!loader)
            loader = &DesktopSummaryTemplateService::load;
        // From the event loop, once the card stands in the overlay: a list the service already keeps arrives
        // without a wait, and is applied only while the popup is open.
        QMetaObject::invokeMethod(
            this, [this, loader = std::move(loader)]() { m_tasks.start(load(loader)); }, Qt::QueuedConnection);
    }

private:
    // _load: the list from the service (its cache or the server), grouped, the current template's category
    // selected.
    QCoro::Task<> load(DesktopSummaryTemplatePicker::Loader loader)
    {
        QPointer<PickerCard> self = this;
        QPointer<OverlayHost> host = OverlayHost::of(this);
        const QList<DesktopSummaryTemplate> templates = co_await loader();
        if (!self || !host || !host->isOpen(self))
            co_return;
        self->m_categories = DesktopSummaryTemplateCategory::group(templates);
        self->m_selected = self->m_categories.isEmpty() ? -1 : 0;
        if (!self->m_currentId.isEmpty()) {
            for (int i = 0; i < self->m_categories.size(); ++i) {
                const auto &list = self->m_categories.at(i).templates;
                if (std::any_of(list.begin(), list.end(),
                                [&](const DesktopSummaryTemplate &t) { return t.id == self->m_currentId; })) {
                    self->m_selected = i;
                    break;
                }
            }
        }
        self->m_body->setCurrentIndex(1);
        self->fillCategories();
        self->fillTemplates();
    }

    void fillCategories()
    {
        clearRows(m_categoryRows);
        int at = 0;
        auto *basic = new PickerRow(regenerate_texts::pickerBasic(),
                                    {.radio = true, .labelStyle = &theme::text::PickerCategory}, this);
        const bool basicChosen = m_currentId.isEmpty();
        basic->setMarks(basicChosen, basicChosen, basicChosen);
        connect(basic, &QAbstractButton::clicked, this,
                [this]() { OverlayHost::finish(this, DesktopSummaryTemplate::basic()); });
        m_categoryRows->insertWidget(at++, basic);
        basic->show();
        auto *rule = new Rule(Qt::Horizontal, this);
        m_categoryRows->insertWidget(at++, rule);
        rule->show();
        if (m_categories.isEmpty()) {
            auto *note = new ThemedLabel(regenerate_texts::pickerEmpty(), theme::text::PickerNote, this);
            note->setWordWrap(true);
            note->setContentsMargins(pk::RowPaddingH, pk::RowPaddingV, pk::RowPaddingH, 0);
            m_categoryRows->insertWidget(at++, note);
            note->show();
        }
        m_categoryButtons.clear();
        for (int i = 0; i < m_categories.size(); ++i) {
            const DesktopSummaryTemplateCategory &category = m_categories.at(i);
            auto *row = new PickerRow(category.label,
                                      {.count = category.count(), .labelStyle = &theme::text::PickerCategory}, this);
            connect(row, &QAbstractButton::clicked, this, [this, i]() { select(i); });
            m_categoryRows->insertWidget(at++, row);
            row->show();
            m_categoryButtons << row;
        }
        markCategories();
    }

    void markCategories()
    {
        for (int i = 0; i < m_categoryButtons.size(); ++i) {
            const auto &list = m_categories.at(i).templates;
            const bool holdsCurrent =
                !m_currentId.isEmpty() && std::any_of(list.begin(), list.end(), [&](const DesktopSummaryTemplate &t) {
                    return t.id == m_currentId;
                });
            const bool selected = i == m_selected;
            m_categoryButtons.at(i)->setMarks(selected, selected, selected || holdsCurrent);
        }
    }

    void fillTemplates()
    {
        clearRows(m_templateRows);
        if (m_selected < 0 || m_selected >= m_categories.size())
            return;
        int at = 0;
        for (const DesktopSummaryTemplate &t : m_categories.at(m_selected).templates) {
            auto *row = new PickerRow(t.label, {.radio = true, .description = t.description}, this);
            const bool current = !m_currentId.isEmpty() && t.id == m_currentId;
            row->setMarks(current, false, current);
            connect(row, &QAbstractButton::clicked, this, [this, t]() { OverlayHost::finish(this, t); });
            m_templateRows->insertWidget(at++, row);
            row->show();  // the card is on screen: a layout would show it only on the next turn of the loop
        }
    }

    void select(int index)
    {
        if (index == m_selected)
            return;
        m_selected = index;
        markCategories();
        fillTemplates();
    }

    void fadeIn()
    {
        // Eased out from transparent; the effect goes once the card is opaque (it costs every repaint).
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.0);
        setGraphicsEffect(effect);
        m_fade = Clock::instance().startTimer(pk::FadeStep, true, this, [this, effect]() {
            m_fadeProgress = std::min(1.0, m_fadeProgress + double(pk::FadeStep.count()) / pk::FadeDuration.count());
            if (m_fadeProgress >= 1.0) {
                m_fade.reset();
                setGraphicsEffect(nullptr);
                return;
            }
            effect->setOpacity(1.0 - std::pow(1.0 - m_fadeProgress, 3.0));
        });
    }

    QString m_currentId;
    QList<DesktopSummaryTemplateCategory> m_categories;
    int m_selected = 0;
    QStackedLayout *m_body = nullptr;
    QVBoxLayout *m_categoryRows = nullptr;
    QVBoxLayout *m_templateRows = nullptr;
    QList<PickerRow *> m_categoryButtons;
    std::unique_ptr<ClockTimer> m_fade;
    double m_fadeProgress = 0.0;
    async::TaskSet m_tasks;
};

} // namespace

QRect DesktopSummaryTemplatePicker::placement(const QRect &anchor, const QSize &overlay)
{
    int left = anchor.x() + anchor.width() - pk::Width;
    if (left < pk::EdgeMargin)
        left = pk::EdgeMargin;
    // Last, so it wins on an overlay too narrow for both margins.
    if (left + pk::Width > overlay.width() - pk::EdgeMargin)
        left = overlay.width() - pk::EdgeMargin - pk::Width;
    int top = anchor.y() + anchor.height() + pk::AnchorGap;
    if (top + pk::Height > overlay.height() - pk::EdgeMargin) {
        top = anchor.y() - pk::Height - pk::AnchorGap;
        if (top < pk::EdgeMargin)
            top = pk::EdgeMargin;
    }
    return {left, top, pk::Width, pk::Height};
}

QCoro::Task<std::optional<DesktopSummaryTemplate>>
DesktopSummaryTemplatePicker::show(QWidget *anchor, std::optional<QString> currentTemplateId, Loader loader)
{
    OverlayHost *host = anchor ? OverlayHost::of(anchor) : nullptr;
    if (!anchor || !host || !anchor->isVisible())
        co_return std::nullopt;
    // Through the global position: the anchor may stand on a scaled design canvas, whose transform mapTo
    // does not know.
    const QRect box(host->mapFromGlobal(anchor->mapToGlobal(QPoint(0, 0))),
                    host->mapFromGlobal(anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()))) - QPoint(1, 1));
    OverlayHost::Options options;
    options.dimmed = false;
    options.placement = placement(box, host->size());
    auto *card = new PickerCard(std::move(currentTemplateId), std::move(loader));
    card->setAccessibleName(regenerate_texts::pickerTitle());
    std::optional<DesktopSummaryTemplate> chosen = co_await host->ask<DesktopSummaryTemplate>(card, anchor, options);
    co_return chosen;
}
