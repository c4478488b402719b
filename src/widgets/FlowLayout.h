#pragma once

#include <QLayout>
#include <QList>

// Items side by side in rows that wrap at the layout's width, with fixed gaps between items and between rows;
// each row keeps its items' heights (they stand at the row's top) and is aligned left, centred or right. Its
// height follows its width (height for width), so a list of chips grows downwards as its column narrows. An item
// wider than the whole width gets a row of its own, narrowed to the width (a chip then elides or wraps itself).
class FlowLayout : public QLayout
{
public:
    FlowLayout(int horizontalGap, int verticalGap, QWidget *parent = nullptr);
    ~FlowLayout() override;

    /// Left (the default), centred or right-aligned rows.
    void setRowAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment rowAlignment() const { return m_rowAlignment; }
    /// The items' places as they were last laid out, in item order (tests, hit checks).
    [[nodiscard]] QList<QRect> itemRects(const QRect &rect) const;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    /// Lays the items out in rect (only measuring unless place is true); the height used.
    int arrange(const QRect &rect, bool place, QList<QRect> *rects) const;

    QList<QLayoutItem *> m_items;
    int m_hGap;
    int m_vGap;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};
