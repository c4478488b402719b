/*
 * Builds a share form that shows either a hint or a request, with one button below both. The chips
 * are made once, in the constructor; showRequest() fills them anew from the RequestView, and a
 * click goes out as scopeChosen() or expiryChosen() with the chip's index. setButton() is separate
 * from the page switch, so a caller sets label and action itself when the state changes.
 */
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"

#include "features/workspace/presentation/widgets/admin/FilterChip.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "features/workspace/presentation/widgets/share/SourceBox.h"
#include "theme/ShareStyle.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ss = theme::share;
namespace rs = theme::recordings;

namespace {

QWidget *chipRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ss::ChipGap);
    // The stretch is the row's only item at first; makeChips() puts the chips before it, which
    // keeps them at the left.
    layout->addStretch(1);
    return row;
}

} // namespace

// The two counts limit how many choices can appear, as later calls add no chips. m_stack and
// m_requestPage are parents for later members, so they must be declared ahead of them.
CreateSharePanel::CreateSharePanel(int scopeChoices, int expiryChoices, QWidget *parent)
    : Panel(parent),
      m_stack(new QStackedWidget(this)),
      m_hint(new EmptyPanelText(share_texts::chooseFirst(), m_stack)),
      m_requestPage(new QWidget(m_stack)),
      m_source(new SourceBox(m_requestPage)),
      m_scopeTitle(new ThemedLabel(share_texts::scopeField(), theme::text::ShareFieldTitle, m_requestPage)),
      m_scopeRow(chipRow(m_requestPage)),
      m_expiryRow(chipRow(m_requestPage))
{
    body()->addWidget(new PanelTitle(share_texts::createTitle(), this));
    body()->addSpacing(rs::PanelTitleGap);

    auto *column = new QVBoxLayout(m_requestPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_source);
    column->addSpacing(ss::BlockGap);
    column->addWidget(m_scopeTitle);
    column->addSpacing(ss::FieldGap);
    column->addWidget(m_scopeRow);
    column->addSpacing(ss::BlockGap);
    column->addWidget(new ThemedLabel(share_texts::expiryField(), theme::text::ShareFieldTitle, m_requestPage));
    column->addSpacing(ss::FieldGap);
    column->addWidget(m_expiryRow);
    column->addStretch(1);

    makeChips(m_scopeChips, m_scopeRow, scopeChoices, true);
    makeChips(m_expiryChips, m_expiryRow, expiryChoices, false);
    // Made after the chips, so Tab meets it after them.
    m_button = new DesktopPrimaryButton(share_texts::create(), {}, this);
    // The first widget added becomes the current one, so the panel starts with the hint.
    m_stack->addWidget(m_hint);
    m_stack->addWidget(m_requestPage);
    body()->addWidget(m_stack, 1);
    body()->addSpacing(ss::BlockGap);
    body()->addWidget(m_button);
}

void CreateSharePanel::showNoRequest()
{
    m_stack->setCurrentWidget(m_hint);
}

void CreateSharePanel::showRequest(const RequestView &request)
{
    m_source->setContent(request.kind, request.title, request.subtitle);
    // A request without scope labels loses the whole scope block, title included.
    const bool scopes = !request.scopeLabels.isEmpty();
    m_scopeTitle->setVisible(scopes);
    m_scopeRow->setVisible(scopes);
    fillChips(m_scopeChips, request.scopeLabels, request.scopeIndex);
    fillChips(m_expiryChips, request.expiryLabels, request.expiryIndex);
    m_stack->setCurrentWidget(m_requestPage);
}

void CreateSharePanel::setButton(const QString &label, Action action)
{
    m_button->setLabel(label);
    m_button->setAction(std::move(action));
}

bool CreateSharePanel::showsRequest() const
{
    return m_stack->currentWidget() == m_requestPage;
}

// isHidden() tells a chip's own state, so the list holds even while the panel or the page is not
// on screen, where isVisible() would be false.
QList<FilterChip *> CreateSharePanel::scopeChips() const
{
    QList<FilterChip *> out;
    for (FilterChip *chip : m_scopeChips)
        if (!chip->isHidden() && !m_scopeRow->isHidden())
            out << chip;
    return out;
}

QList<FilterChip *> CreateSharePanel::expiryChips() const
{
    QList<FilterChip *> out;
    for (FilterChip *chip : m_expiryChips)
        if (!chip->isHidden())
            out << chip;
    return out;
}

void CreateSharePanel::makeChips(QList<FilterChip *> &chips, QWidget *row, int count, bool scope)
{
    // The cast relies on chipRow() having made a QHBoxLayout.
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    for (int index = 0; index < count; ++index) {
        auto *chip = new FilterChip(QString(), false, row);
        // index and scope are captured by value because both end with this call. The click only
        // reports the choice; fillChips() sets the chosen mark.
        connect(chip, &QAbstractButton::clicked, this, [this, index, scope]() {
            if (scope)
                emit scopeChosen(index);
            else
                emit expiryChosen(index);
        });
        layout->insertWidget(index, chip);
        chips.append(chip);
    }
}

// With four chips, three labels and chosen 1, chips 0 to 2 show, chip 1 is marked and chip 3 is
// hidden. Surplus labels are ignored, and a chosen of -1 marks none.
void CreateSharePanel::fillChips(const QList<FilterChip *> &chips, const QStringList &labels, int chosen)
{
    for (qsizetype i = 0; i < chips.size(); ++i) {
        FilterChip *chip = chips.at(i);
        chip->setVisible(i < labels.size());
        if (i >= labels.size())
            continue;
        // Unchanged labels skip the work; a changed one can alter the chip's width, which the
        // layout learns from updateGeometry().
        if (chip->text() != labels.at(i)) {
            chip->setText(labels.at(i));
            chip->setAccessibleName(labels.at(i));
            chip->updateGeometry();
        }
        chip->setChosen(i == chosen);
    }
}
