#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/InfoNotice.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace st = theme::aiTabs;

// The template chip: "서식", the template label on one line (cut at ChipLabelMax) and a chevron, outlined;
// highlighted in blue while a template is picked.
class RegenerateBar::Chip : public ActionButton
{
public:
    explicit Chip(QWidget *parent) : ActionButton(parent) { setFixedHeight(st::ChipHeight); }

    void set(const QString &label, bool picked)
    {
        if (label == m_label && picked == m_picked)
            return;
        m_label = label;
        m_picked = picked;
        setAccessibleName(regenerate_texts::chipCaption() + QLatin1Char(' ') + label);
        updateGeometry();
        update();
    }
    [[nodiscard]] QString shownLabel() const
    {
        return QFontMetrics(st::ChipLabel.font()).elidedText(m_label, Qt::ElideRight, st::ChipLabelMax);
    }
    [[nodiscard]] bool picked() const { return m_picked; }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int caption = QFontMetrics(st::ChipCaption.font()).horizontalAdvance(regenerate_texts::chipCaption());
        const int label = QFontMetrics(st::ChipLabel.font()).horizontalAdvance(shownLabel());
        return {st::ChipPaddingH * 2 + caption + st::ChipGap + label + st::ChipGap + st::ChipChevron, st::ChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |pad| 서식 |gap| label (<= ChipLabelMax) |gap| chevron |pad|, ChipRadius outline; blue when picked
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor accent = theme::color(theme::Color::RegenAccent);
        p.setPen(QPen(m_picked ? accent : theme::color(theme::Color::Stroke), 1));
        p.setBrush(theme::color(m_picked ? theme::Color::RegenAccentTint : theme::Color::SurfaceBg));
        p.drawRoundedRect(box, st::ChipRadius, st::ChipRadius);
        if (isEnabled() && (underMouse() || isDown())) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
            p.drawRoundedRect(box, st::ChipRadius, st::ChipRadius);
        }
        const QColor muted = theme::color(isEnabled() ? theme::Color::Hint : theme::Color::DisabledLabel);
        const QColor strong = !isEnabled() ? theme::color(theme::Color::DisabledLabel)
                              : m_picked   ? accent
                                           : theme::color(st::ChipLabel.color);
        int x = st::ChipPaddingH;
        p.setFont(st::ChipCaption.font());
        p.setPen(m_picked ? accent : muted);
        const QString caption = regenerate_texts::chipCaption();
        const int captionWidth = p.fontMetrics().horizontalAdvance(caption);
        p.drawText(QRect(x, 0, captionWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
        x += captionWidth + st::ChipGap;
        p.setFont(st::ChipLabel.font());
        p.setPen(strong);
        const QString label = shownLabel();
        const int labelWidth = std::min(p.fontMetrics().horizontalAdvance(label), st::ChipLabelMax);
        p.drawText(QRect(x, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        x += labelWidth + st::ChipGap;
        Icons::paint(p, Icons::Icon::ChevronDown,
                     QRectF(x, (height() - st::ChipChevron) / 2.0, st::ChipChevron, st::ChipChevron), strong);
        if (focus_ring::shows(this))
            focus_ring::paint(p, box, st::ChipRadius);
    }

private:
    QString m_label;
    bool m_picked = false;
};

// The thin rounded progress line: the fill's share of the track, or, with no value, a part that moves along it.
class RegenerateBar::ProgressLine : public QWidget
{
public:
    explicit ProgressLine(QWidget *parent) : QWidget(parent) { setFixedHeight(st::ProgressHeight); }

    void setFill(std::optional<double> fill)
    {
        if (fill == m_fill)
            return;
        m_fill = fill;
        follow();
        update();
    }
    [[nodiscard]] std::optional<double> fill() const { return m_fill; }

protected:
    void showEvent(QShowEvent *) override { follow(); }
    void hideEvent(QHideEvent *) override { m_timer.reset(); }
    void paintEvent(QPaintEvent *) override
    {
        // [ track (Stroke) ... fill (Primary) ]   ProgressHeight, fully rounded
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        p.setBrush(theme::color(theme::Color::Stroke));
        p.drawRoundedRect(QRectF(rect()), r, r);
        p.setBrush(theme::color(theme::Color::Primary));
        if (m_fill) {
            if (*m_fill > 0)
                p.drawRoundedRect(QRectF(0, 0, width() * *m_fill, height()), r, r);
            return;
        }
        const double span = width() * st::IndeterminateSpan / 100.0;
        const double start = (width() + span) * m_phase / 100.0 - span;
        p.setClipRect(rect());
        p.drawRoundedRect(QRectF(start, 0, span, height()), r, r);
    }

private:
    void follow()
    {
        if (m_fill || !isVisible()) {
            m_timer.reset();
            return;
        }
        if (!m_timer)
            m_timer = Clock::instance().startTimer(st::IndeterminateStep, true, this, [this]() {
                m_phase = (m_phase + st::IndeterminateShift) % 100;
                update();
            });
    }

    std::optional<double> m_fill = 0.0;
    int m_phase = 0;
    std::unique_ptr<ClockTimer> m_timer;
};

RegenerateBar::RegenerateBar(Inputs inputs, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(st::BarPaddingH, st::BarPaddingV, st::BarPaddingH, st::BarPaddingV + st::BarRule);
    column->setSpacing(st::BarGap);

    m_idleRow = new QWidget(this);
    auto *idle = new QHBoxLayout(m_idleRow);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(st::BarGap);
    m_hint = new ThemedLabel(regenerate_texts::barHint(), st::BarHint, m_idleRow);
    m_hint->setWordWrap(true);
    m_chip = new Chip(m_idleRow);
    m_regenerate = new DesktopButton(st::RegenerateButton, regenerate_texts::barRegenerate(), {}, m_idleRow);
    idle->addWidget(m_hint, 1);
    idle->addWidget(m_chip, 0, Qt::AlignVCenter);
    idle->addWidget(m_regenerate, 0, Qt::AlignVCenter);
    column->addWidget(m_idleRow);

    m_runningRow = new QWidget(this);
    auto *running = new QHBoxLayout(m_runningRow);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(st::BarGap);
    auto *progress = new QVBoxLayout;
    progress->setSpacing(st::ProgressGap);
    m_runningText = new ThemedLabel(QString(), st::BarRunning, m_runningRow);
    m_line = new ProgressLine(m_runningRow);
    progress->addWidget(m_runningText);
    progress->addWidget(m_line);
    m_cancel = new DesktopButton(st::CancelButton, regenerate_texts::barCancel(), {}, m_runningRow);
    running->addLayout(progress, 1);
    running->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column->addWidget(m_runningRow);

    m_notice = new InfoNotice(QString(), this);
    column->addWidget(m_notice);

    // Idle until the inputs say otherwise: a bar made while a run goes swaps its rows like any other.
    m_runningRow->hide();
    setInputs(std::move(inputs));
}

RegenerateBar::~RegenerateBar() = default;

void RegenerateBar::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    const Inputs &in = m_inputs;
    if (in.running) {
        const QString text = regenerate_texts::barRunning(in.progress);
        m_runningText->setText(text);
        m_runningText->setAccessibleName(text);
        const int clamped = std::clamp(in.progress, 0, 100);
        m_line->setFill(clamped == 0 ? std::nullopt : std::optional<double>(clamped / 100.0));
    } else {
        m_line->setFill(0.0);
    }
    m_chip->set(in.templateLabel, in.templatePicked);
    using Action = ActionButton::Action;
    const Action cancel = in.running && in.cancel ? Action([this]() { m_inputs.cancel(); }) : Action();
    const Action pick = in.pickTemplate ? Action([this]() { m_inputs.pickTemplate(m_chip); }) : Action();
    const Action regenerate = !in.running && in.canRegenerate && in.regenerate ? Action([this]() {
        m_regeneratePressed = true;
        m_inputs.regenerate();
    })
                                                                               : Action();
    // Actions are given before the rows swap and taken after: a focused button that loses its action hands the
    // focus on to the next control of the page, and the summary scrolls to it. This way the focus moves into the
    // row coming into view (swapRows) while the row going away still holds it.
    const std::pair<ActionButton *, const Action &> buttons[] = {{m_cancel, cancel}, {m_chip, pick}, {m_regenerate, regenerate}};
    for (const auto &[button, action] : buttons)
        if (action)
            button->setAction(action);
    if (!in.running)
        m_regeneratePressed = false;  // a press that started nothing ("닫기")
    if (m_runningRow->isHidden() == in.running)
        swapRows(in.running);
    for (const auto &[button, action] : buttons)
        if (!action)
            button->setAction({});
    const bool notice = !in.running && (in.partShown || in.switchedFromLabel.has_value());
    if (notice)
        m_notice->setText(in.partShown ? ai_result_texts::resultCut()
                                       : regenerate_texts::switchedNotice(*in.switchedFromLabel));
    m_notice->setVisible(notice);
}

void RegenerateBar::swapRows(bool running)
{
    // The row shown first and the focus moved into it before the other hides: a press of "재생성" by keyboard
    // lands on "취소" (and back), rather than on whatever follows the bar, which would scroll the list away.
    QWidget *shown = running ? m_runningRow : m_idleRow;
    QWidget *hidden = running ? m_idleRow : m_runningRow;
    QWidget *focused = window()->focusWidget();
    const bool focusLeaves = focused && hidden->isAncestorOf(focused);
    QWidget *next = running ? static_cast<QWidget *>(m_cancel)
                    : m_regenerate->hasAction() ? static_cast<QWidget *>(m_regenerate)
                                                : static_cast<QWidget *>(m_chip);
    shown->setVisible(true);
    if (focusLeaves)
        next->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    // A run started from "재생성" through its confirmation: the focus comes back from the closing dialog only
    // after this, and finds its button gone. It goes to "취소" once the dialog is away.
    if (running && std::exchange(m_regeneratePressed, false) && !focusLeaves)
        QMetaObject::invokeMethod(
            m_cancel,
            [cancel = QPointer<QWidget>(m_cancel)]() {
                if (cancel && cancel->isVisible())
                    cancel->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
}

bool RegenerateBar::showsRunning() const
{
    return m_inputs.running;
}

QString RegenerateBar::runningText() const
{
    return m_inputs.running ? m_runningText->text() : QString();
}

std::optional<double> RegenerateBar::fill() const
{
    return m_line->fill();
}

ActionButton *RegenerateBar::chip() const
{
    return m_chip;
}

QString RegenerateBar::chipLabel() const
{
    return m_chip->shownLabel();
}

bool RegenerateBar::chipHighlighted() const
{
    return m_chip->picked();
}

std::optional<QString> RegenerateBar::notice() const
{
    if (m_inputs.running || !(m_inputs.partShown || m_inputs.switchedFromLabel))
        return std::nullopt;
    return m_notice->text();
}

void RegenerateBar::paintEvent(QPaintEvent *)
{
    // the strip on SurfaceBg with a BarRule hairline (Stroke) along its bottom
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::Color::SurfaceBg));
    p.fillRect(QRect(0, height() - st::BarRule, width(), st::BarRule), theme::color(theme::Color::Stroke));
}
