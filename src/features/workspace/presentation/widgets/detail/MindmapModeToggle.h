#pragma once

#include "widgets/AccessibleList.h"

#include "features/workspace/domain/MindmapForm.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

// The two-segment switch between a mind map's forms, "구조" (the tree icon) and "이미지" (the picture icon), on a
// light grey track: the chosen segment raised (white, a faint shadow, a blue icon, dark text), the other flat and
// grey, the raised part sliding over on a change. Pressing the other segment (a click, Space or Enter) chooses
// it; pressing the chosen one does nothing. A screen reader reads a page tab list of the two forms.
class MindmapModeToggle : public QWidget, public AccessibleList
{
    Q_OBJECT
public:
    using Mode = MindmapForm::Mode;

    MindmapModeToggle(Mode mode, std::function<void(Mode)> choose, QWidget *parent = nullptr);

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] QAbstractButton *segment(Mode mode) const;

    [[nodiscard]] QAccessible::Role accessibleListRole() const override { return QAccessible::PageTabList; }
    [[nodiscard]] std::optional<int> accessibleSelectedItem() const override { return m_mode == Mode::Picture ? 1 : 0; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QRectF segmentRect(double at) const;

    Mode m_mode;
    std::function<void(Mode)> m_choose;
    QAbstractButton *m_structure = nullptr;
    QAbstractButton *m_picture = nullptr;
    QVariantAnimation *m_slide = nullptr;
    double m_at;  // 0: structure raised .. 1: picture raised
};
