/*
 * Shows the caption strip of the user list, placing its labels with the column rectangles that
 * UserRow computes.
 */
#include "features/workspace/presentation/widgets/admin/ColumnHeads.h"

#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "features/workspace/presentation/widgets/admin/ColHead.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"
#include "theme/AdminStyle.h"

#include <QPainter>

ColumnHeads::ColumnHeads(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(theme::admin::HeadHeight);
    // The last caption is empty, which gives the fifth column a head without text.
    for (const QString &caption : {admin_texts::colAccount(), admin_texts::colMembership(), admin_texts::colJoined(),
                                   admin_texts::colCloud(), QString()})
        m_heads << new ColHead(caption, this);
}

void ColumnHeads::resizeEvent(QResizeEvent *)
{
    // Recomputed on each resize from the current size; the result must hold a rectangle for every
    // caption, since the loop indexes it by caption.
    const auto columns = UserRow::columns(width(), height());
    for (int i = 0; i < m_heads.size(); ++i)
        m_heads.at(i)->setGeometry(columns[size_t(i)]);
}

void ColumnHeads::paintEvent(QPaintEvent *)
{
    // AdminHeadBg across the whole row
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::Color::AdminHeadBg));
}
