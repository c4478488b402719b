/*
 * Decides which view of a mind map is on screen and swaps it in. Each change of result or mode
 * updates the stored state and then goes through render, which asks form() for the choice, makes
 * or refreshes the matching view and hands it to place, which takes the other views out of the
 * layout. Views are made when first needed and hidden afterwards rather than deleted, except the
 * structure view, which is dropped to reset its open branches.
 */
#include "features/workspace/presentation/widgets/detail/MindmapForms.h"

#include "features/workspace/presentation/widgets/detail/DesktopMindmapView.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/MindmapImageView.h"
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"
#include "features/workspace/domain/MindmapStructure.h"
#include "theme/DetailStyle.h"
#include "widgets/Card.h"
#include "widgets/FocusRing.h"

#include <QPointer>
#include <QVBoxLayout>

namespace mm = theme::mindmap;

namespace {

std::optional<MindmapStructure> structureOf(const std::optional<DesktopCloudAiResult> &result)
{
    if (!result || !result->mindmap())
        return std::nullopt;
    return MindmapStructure::read(*result->mindmap(), result->cut().branchesLeftOut);
}

// Stands for a picture left out for its size: not blank, and it decodes to nothing.
const QString kLeftOutPicture = QStringLiteral("=");

} // namespace

// The structure is read from m_result, not from the parameter, which has been moved from by then;
// this depends on m_result being declared before m_structureRead.
MindmapForms::MindmapForms(Placement placement, std::optional<DesktopCloudAiResult> result, QWidget *parent)
    : QWidget(parent), m_placement(placement), m_result(std::move(result)), m_structureRead(structureOf(m_result))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    QPointer<MindmapForms> self = this;
    m_toggle = new MindmapModeToggle(m_mode,
                                     [self](Mode mode) {
                                         if (self)
                                             self->choose(mode);
                                     },
                                     this);
    m_column->addWidget(m_toggle, 0, Qt::AlignRight);
    m_column->addSpacing(mm::ToggleGap);
    if (placement == Placement::Boxed) {
        m_box = new Card(mm::Box, this);
        m_boxColumn = new QVBoxLayout(m_box);
        m_boxColumn->setContentsMargins(1, 1, 1, 1);
        m_column->addWidget(m_box);
    }
    render();
}

MindmapForm MindmapForms::form() const
{
    return MindmapForm::choose(picture(), m_structureRead.has_value(), m_mode);
}

std::optional<QString> MindmapForms::picture() const
{
    if (!m_result)
        return std::nullopt;
    if (!m_result->mindmapImageBase64() && m_result->cut().picture)
        return kLeftOutPicture;
    return m_result->mindmapImageBase64();
}

void MindmapForms::setResult(std::optional<DesktopCloudAiResult> result)
{
    m_result = std::move(result);
    // Must be renewed together with m_result: form() takes the picture from one and the structure
    // from the other, and would otherwise mix two results.
    m_structureRead = structureOf(m_result);
    render();
}

void MindmapForms::choose(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Dropped on entering the structure, so the render below makes a new view; going to the
    // picture merely hides the old one.
    if (mode == Mode::Structure)
        dropStructureView();
    m_toggle->setMode(mode);
    render();
}

// Does not render: the views follow with the setResult that comes next.
void MindmapForms::startAfresh()
{
    m_mode = Mode::Picture;
    m_toggle->setMode(m_mode);
    dropStructureView();
    if (m_image)
        m_image->fitPicture();
}

void MindmapForms::dropStructureView()
{
    if (!m_structure)
        return;
    // The next one made has only its first branch open.
    m_structure->hide();
    // Deletion waits for the event loop, so the view is hidden first and the pointer cleared,
    // which lets render make a new one straight away.
    m_structure->deleteLater();
    m_structure = nullptr;
}

void MindmapForms::render()
{
    const MindmapForm shown = form();
    m_toggle->setVisible(shown.toggle);
    // The spacing under the toggle belongs to it.
    if (auto *spacer = m_column->itemAt(1) ? m_column->itemAt(1)->spacerItem() : nullptr)
        spacer->changeSize(0, shown.toggle ? mm::ToggleGap : 0);
    switch (shown.shown) {
    case MindmapForm::Shown::Nothing:
        if (!m_empty)
            m_empty = new EmptyAiResult(EmptyAiResult::Card::Mindmap, this);
        place(m_empty, mm::EmptyBoxHeight);
        break;
    case MindmapForm::Shown::Structure: {
        MindmapStructure structure = m_structureRead.value_or(MindmapStructure());
        if (!m_structure)
            m_structure = new DesktopMindmapView(std::move(structure), this);
        else
            m_structure->setStructure(std::move(structure));
        place(m_structure, mm::StructureBoxHeight);
        break;
    }
    case MindmapForm::Shown::Picture: {
        const QString text = picture().value_or(QString());
        if (!m_image)
            m_image = new MindmapImageView(text, this);
        else
            m_image->setText(text);
        // Only a box asks what the picture is: the tab's view decodes it when it is first on screen.
        place(m_image, !m_box ? 0 : m_image->showsPicture() ? mm::PictureBoxHeight : mm::EmptyBoxHeight);
        break;
    }
    }
    // A spacer's changed size takes effect only once its layout is invalidated.
    m_column->invalidate();
}

void MindmapForms::place(QWidget *shown, int boxHeight)
{
    for (QWidget *part : {static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_structure),
                          static_cast<QWidget *>(m_image)}) {
        if (!part || part == shown)
            continue;
        part->hide();
    }
    // The placement is fixed at construction, so a view goes into the same layout each time.
    // Removing it from there later neither deletes it nor changes its parent, and it can be added
    // again.
    QVBoxLayout *into = m_placement == Placement::Boxed ? m_boxColumn : m_column;
    if (into->indexOf(shown) < 0)
        into->addWidget(shown, 1);
    // Only the one shown takes room in the layout.
    for (QWidget *part : {static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_structure),
                          static_cast<QWidget *>(m_image)})
        if (part && part != shown && into->indexOf(part) >= 0)
            into->removeWidget(part);
    shown->show();
    if (m_box)
        m_box->setFixedHeight(boxHeight);
    // A view made now (the structure once "구조" is chosen, its cards after a new result) is Tab's next stop
    // after the toggle, not the window's last.
    focus_ring::placeInTreeOrder(shown);
}

// Like the accessors below, this asks form() again, because a hidden part still exists and its
// pointer alone would not tell whether it is shown.
MindmapModeToggle *MindmapForms::toggle() const
{
    return form().toggle ? m_toggle : nullptr;
}

DesktopMindmapView *MindmapForms::structureView() const
{
    return form().shown == MindmapForm::Shown::Structure ? m_structure : nullptr;
}

MindmapImageView *MindmapForms::imageView() const
{
    return form().shown == MindmapForm::Shown::Picture ? m_image : nullptr;
}

EmptyAiResult *MindmapForms::emptyCard() const
{
    return form().shown == MindmapForm::Shown::Nothing ? m_empty : nullptr;
}
