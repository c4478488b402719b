#pragma once

#include "features/workspace/presentation/widgets/admin/UserDetailContent.h"

#include <QWidget>

class QLabel;

namespace theme {
struct TextStyle;
}

// Label-value lines: the label in a fixed column, the value beside it as plain text the administrator can select
// and copy (an identifier, an address).
class KeyValueList : public QWidget
{
    Q_OBJECT
public:
    KeyValueList(const QList<UserDetailContent::Row> &rows, int labelWidth, const theme::TextStyle &labelStyle,
                 QWidget *parent = nullptr);

    /// The value labels, in the order of the rows.
    [[nodiscard]] const QList<QLabel *> &values() const { return m_values; }

private:
    QList<QLabel *> m_values;
};
