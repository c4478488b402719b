#include "widgets/ContentScrollArea.h"

#include "widgets/ThinScrollBar.h"

ContentScrollArea::ContentScrollArea(Bar bar, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (bar != Bar::Platform)
        setVerticalScrollBar(new ThinScrollBar(
            Qt::Vertical, bar == Bar::ThinOnDark ? ThinScrollBar::Ground::Dark : ThinScrollBar::Ground::Light));
    viewport()->setAutoFillBackground(false);
}

void ContentScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    content->setAutoFillBackground(false);
}
