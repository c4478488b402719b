/*
 * Builds a caption label in the column-head style, left-aligned and vertically centred.
 */
#include "features/workspace/presentation/widgets/admin/ColHead.h"

#include "theme/AdminStyle.h"

ColHead::ColHead(const QString &caption, QWidget *parent) : ThemedLabel(caption, theme::text::AdminColHead, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
