/*
 * Hosts one content widget under a thin bar, unfilled so the surface behind shows through.
 */
#include "features/workspace/presentation/widgets/admin/AdminScrollArea.h"

AdminScrollArea::AdminScrollArea(QWidget *parent) : ContentScrollArea(Bar::Thin, parent)
{
}

void AdminScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
}
