#pragma once

#include "widgets/AccessibleList.h"

#include <QList>
#include <QWidget>

#include <functional>

class ActionButton;

// The row of the pane's three AI-result tabs, of equal width: "전사" (0), "요약" (1), "마인드맵" (2). The selected
// one is filled dark with white text. A press hands its index to the tab-change callback, also when it is the
// selected one; the tabs hold no choice of their own beyond what they were last told. A screen reader reads a page
// tab list, the selected tab selected.
class AiTabs : public QWidget, public AccessibleList
{
    Q_OBJECT
public:
    AiTabs(int selected, std::function<void(int)> onTabChange, QWidget *parent = nullptr);

    void setSelected(int index);
    [[nodiscard]] int selected() const { return m_selected; }
    [[nodiscard]] ActionButton *button(int index) const;
    [[nodiscard]] int count() const { return int(m_buttons.size()); }

    [[nodiscard]] QAccessible::Role accessibleListRole() const override { return QAccessible::PageTabList; }
    [[nodiscard]] std::optional<int> accessibleSelectedItem() const override { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class TabButton;

    int m_selected;
    std::function<void(int)> m_onTabChange;
    QList<TabButton *> m_buttons;
};
