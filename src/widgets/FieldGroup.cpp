/*
 * Stacks the label, the caller's field and an optional feedback line in one column without
 * margins. The Line value given at construction decides which of m_line and m_lineBox exist, and
 * setLine later goes by those two pointers alone, so the kind of line is fixed for the group's
 * life.
 */
#include "widgets/FieldGroup.h"

#include "theme/WidgetStyle.h"
#include "widgets/DesktopTextField.h"
#include "widgets/RevealBox.h"
#include "widgets/ThemedLabel.h"

#include <QLineEdit>
#include <QVBoxLayout>

FieldGroup::FieldGroup(const QString &label, QWidget *field, Line line, QWidget *parent)
    : QWidget(parent), m_label(new ThemedLabel(label, theme::text::FieldLabel, this)), m_field(field)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_label);
    column->addSpacing(theme::fieldGroup::LabelGap);
    // The group becomes the field's parent and so deletes it along with itself.
    field->setParent(this);
    column->addWidget(field);
    // A screen reader names the field by the label over it.
    if (auto *text = qobject_cast<DesktopTextField *>(field))
        text->lineEdit()->setAccessibleName(label);
    else
        field->setAccessibleName(label);
    if (line == Line::Below) {
        // The line keeps its room while empty, so the form does not jump as feedback comes and goes.
        m_line = new ThemedLabel(QString(), theme::text::FieldLine, this);
        m_line->setFixedHeight(theme::fieldGroup::LineHeight);
        column->addSpacing(theme::fieldGroup::LineGap);
        column->addWidget(m_line);
    } else if (line == Line::BelowWhenSet) {
        auto *holder = new QWidget;
        auto *box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        m_line = new ThemedLabel(QString(), theme::text::FieldLine, holder);
        m_line->setFixedHeight(theme::fieldGroup::LineHeight);
        box->addWidget(m_line);
        // This gap belongs to the outer column, not to the box, so it remains while the box is
        // closed.
        column->addSpacing(theme::fieldGroup::LineGap);
        m_lineBox = new RevealBox(holder, this);
        column->addWidget(m_lineBox);
    }
}

QLabel *FieldGroup::label() const
{
    return m_label;
}

QLabel *FieldGroup::line() const
{
    return m_line;
}

// Does nothing in a group made with Line::None. With BelowWhenSet, an empty text also closes the
// box, and the next non-empty one opens it.
void FieldGroup::setLine(const QString &text, theme::Color role)
{
    if (!m_line)
        return;
    m_line->setText(text);
    m_line->setColor(role);
    if (m_lineBox)
        m_lineBox->setRevealed(!text.isEmpty());
}
