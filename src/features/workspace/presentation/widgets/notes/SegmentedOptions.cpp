/*
 * Builds one chip per label and reports a tap by its position. A tap does not change m_selected
 * here; the owner answers chosen() by calling setSelected().
 */
#include "features/workspace/presentation/widgets/notes/SegmentedOptions.h"

#include "features/workspace/presentation/widgets/notes/OptionChip.h"
#include "theme/NotesStyle.h"
#include "widgets/FlowLayout.h"

namespace sn = theme::notes;

SegmentedOptions::SegmentedOptions(const QStringList &labels, QWidget *parent) : QWidget(parent)
{
    auto *flow = new FlowLayout(sn::ChipGap, sn::ChipGap, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
        auto *chip = new OptionChip(labels.at(i), this);
        flow->addWidget(chip);
        connect(chip, &OptionChip::tapped, this, [this, i]() { emit chosen(i); });
        m_chips.append(chip);
    }
}

// An index that matches no chip, such as -1, is kept and leaves every chip unselected.
void SegmentedOptions::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setSelected(i == index);
}
