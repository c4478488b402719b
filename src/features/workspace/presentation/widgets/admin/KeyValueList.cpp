/*
 * Turns a list of label-value rows into a two-column grid, one grid line per row, built once in
 * the constructor. The value column takes all the width the fixed label column leaves.
 */
#include "features/workspace/presentation/widgets/admin/KeyValueList.h"

#include "theme/AdminStyle.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>

namespace sa = theme::admin;

KeyValueList::KeyValueList(const QList<UserDetailContent::Row> &rows, int labelWidth,
                           const theme::TextStyle &labelStyle, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(sa::KvGap);
    grid->setVerticalSpacing(sa::KvGap);
    grid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new ThemedLabel(rows.at(i).label, labelStyle, this);
        label->setFixedWidth(labelWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // An empty value is shown as "-", so the line doesn't look cut off.
        auto *value = new ThemedLabel(rows.at(i).value.isEmpty() ? QStringLiteral("-") : rows.at(i).value,
                                      theme::text::AdminKvValue, this);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Top alignment keeps a label level with the first line of a value that wraps.
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_values << value;
    }
}
