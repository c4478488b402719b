#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"
#include "theme/DetailStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace mm = theme::mindmap;

namespace {

// How much of the bodies one turn of the event loop builds: a body's weight is its labels, bullets and chips.
constexpr qsizetype kBodyWeightPerTurn = 400;

qsizetype weightOf(const MindmapBranch &branch)
{
    qsizetype weight = 1 + branch.children.size();
    for (const MindmapDetail &detail : branch.details)
        weight += 1 + detail.bullets.size();
    return weight;
}

// The centre label, white and bold, centred in a dark rounded bubble that is as wide as its text up to a limit.
class Bubble : public QWidget
{
public:
    Bubble(const QString &label, QWidget *parent) : QWidget(parent)
    {
        auto *inner = new QVBoxLayout(this);
        inner->setContentsMargins(mm::BubblePaddingH, mm::BubblePaddingV, mm::BubblePaddingH, mm::BubblePaddingV);
        auto *text = new ParagraphText(label, mm::Bubble, this);
        text->setAlignment(Qt::AlignHCenter);
        inner->addWidget(text);
        setMaximumWidth(mm::BubbleMaxWidth);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a Primary bubble with |BubbleRadius| corners
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::Primary));
        p.drawRoundedRect(QRectF(rect()), mm::BubbleRadius, mm::BubbleRadius);
    }
};

// The short vertical line from the bubble down to the branches.
class Connector : public QWidget
{
public:
    explicit Connector(QWidget *parent) : QWidget(parent) { setFixedSize(mm::ConnectorWidth, mm::ConnectorHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the Stroke grey line
        QPainter p(this);
        p.fillRect(rect(), theme::color(theme::Color::Stroke));
    }
};

} // namespace

DesktopMindmapView::DesktopMindmapView(MindmapStructure structure, QWidget *parent)
    : QWidget(parent), m_structure(std::move(structure))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, this);
    outer->addWidget(scroll);
    m_content = new QWidget;
    scroll->setContent(m_content);
    rebuild();
}

theme::Color DesktopMindmapView::branchColour(int index)
{
    return mm::BranchPalette[size_t(index % int(mm::BranchPalette.size()))];
}

void DesktopMindmapView::setStructure(MindmapStructure structure)
{
    if (structure == m_structure)
        return;
    m_structure = std::move(structure);
    rebuild();
}

void DesktopMindmapView::rebuild()
{
    // Laid out anew in a fresh column; the old one goes once this event is over.
    if (QLayout *old = m_content->layout()) {
        for (QObject *child : m_content->children())
            if (auto *w = qobject_cast<QWidget *>(child)) {
                w->hide();
                w->deleteLater();
            }
        delete old;
    }
    m_cards.clear();
    m_cardIndices.clear();
    m_expandAll = nullptr;
    m_leftOut = nullptr;
    m_pendingFrom = -1;

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(mm::Padding, mm::Padding, mm::Padding, mm::Padding);
    column->setSpacing(0);
    const QList<MindmapBranch> &branches = m_structure.branches();
    if (branches.isEmpty()) {
        column->addStretch(1);
        auto *nothing = new ThemedLabel(ai_result_texts::mindmapNothing(), mm::Nothing, m_content);
        nothing->setAlignment(Qt::AlignCenter);
        column->addWidget(nothing);
        column->addStretch(1);
        return;
    }
    if (!m_structure.center().isEmpty()) {
        column->addWidget(new Bubble(m_structure.center(), m_content), 0, Qt::AlignHCenter);
        column->addWidget(new Connector(m_content), 0, Qt::AlignHCenter);
        column->addSpacing(mm::CardGap);
    }
    QPointer<DesktopMindmapView> self = this;
    // Made open as far as one turn's share of bodies goes; the others open as the open state is shown.
    qsizetype built = 0;
    for (int i = 0; i < branches.size(); ++i) {
        if (branches.at(i).title.isEmpty())
            continue;
        bool open = m_expanded.contains(i);
        if (open) {
            const qsizetype weight = weightOf(branches.at(i));
            open = built == 0 || built + weight <= kBodyWeightPerTurn;
            if (open)
                built += weight;
        }
        auto *card = new MindmapBranchCard(branches.at(i), branchColour(i), open,
                                           [self, i]() {
                                               if (self)
                                                   self->toggle(i);
                                           },
                                           m_content);
        column->addWidget(card);
        column->addSpacing(mm::CardGap);
        m_cards << card;
        m_cardIndices << i;
    }
    if (m_structure.branchesLeftOut() > 0) {
        const QString text = ai_result_texts::branchesLeftOut(m_structure.branchesLeftOut());
        auto *leftOut = new ThemedLabel(text, mm::Nothing, m_content);
        leftOut->setAccessibleName(text);
        column->addWidget(leftOut, 0, Qt::AlignHCenter);
        column->addSpacing(mm::CardGap);
        m_leftOut = leftOut;
    }
    m_expandAll = new DesktopButton(theme::mindmap::ExpandAllButton, QString(),
                                    [self]() {
                                        if (self)
                                            self->expandOrCollapseAll();
                                    },
                                    m_content);
    column->addWidget(m_expandAll, 0, Qt::AlignRight);
    column->addStretch(1);
    showOpenState();
}

void DesktopMindmapView::toggle(int index)
{
    if (!m_expanded.remove(index))
        m_expanded.insert(index);
    showOpenState();
}

void DesktopMindmapView::expandOrCollapseAll()
{
    const int count = int(m_structure.branches().size());
    if (m_expanded.size() == count) {
        m_expanded.clear();
    } else {
        for (int i = 0; i < count; ++i)
            m_expanded.insert(i);
    }
    showOpenState();
}

void DesktopMindmapView::showOpenState()
{
    ++m_openPass;
    applyOpenState(0);
    if (m_expandAll)
        m_expandAll->setLabel(m_expanded.size() == m_structure.branches().size() ? ai_result_texts::collapseAll()
                                                                               : ai_result_texts::expandAll());
}

void DesktopMindmapView::applyOpenState(qsizetype from)
{
    m_pendingFrom = -1;
    // A body shown has every layout above it laid out again at once, the column of all the cards among them (a
    // share of bodies took a second in a column of hundreds): the column is laid out once, after the share.
    QLayout *column = m_content->layout();
    if (column)
        column->setEnabled(false);
    const auto layOutOnce = qScopeGuard([column]() {
        if (column) {
            column->setEnabled(true);
            column->activate();
        }
    });
    qsizetype built = 0;
    for (qsizetype i = from; i < m_cards.size(); ++i) {
        MindmapBranchCard *card = m_cards.at(i);
        const bool open = m_expanded.contains(m_cardIndices.at(i));
        if (open && !card->body()) {
            const qsizetype weight = weightOf(m_structure.branches().at(m_cardIndices.at(i)));
            if (built > 0 && built + weight > kBodyWeightPerTurn) {
                // The rest at the next turn, unless the open state changes before it.
                m_pendingFrom = i;
                QMetaObject::invokeMethod(
                    this,
                    [self = QPointer<DesktopMindmapView>(this), pass = m_openPass, i]() {
                        if (self && self->m_openPass == pass && self->m_pendingFrom == i)
                            self->applyOpenState(i);
                    },
                    Qt::QueuedConnection);
                return;
            }
            built += weight;
        }
        card->setOpen(open);
    }
}
