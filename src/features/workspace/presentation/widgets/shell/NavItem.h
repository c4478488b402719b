#pragma once

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

// One row of the sidebar's navigation: the label, then a count or a trailing arrow at the right end. Selected
// rows turn white with dark text; the change of background fades. A click anywhere on the row emits clicked().
class NavItem : public QAbstractButton
{
    Q_OBJECT
public:
    explicit NavItem(const QString &label, QWidget *parent = nullptr);

    void setCount(const std::optional<QString> &count);
    void setSelected(bool selected);
    void setTrailingArrow(bool arrow);

    [[nodiscard]] QString label() const { return text(); }
    [[nodiscard]] const std::optional<QString> &count() const { return m_count; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool hasTrailingArrow() const { return m_arrow; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_count;
    bool m_selected = false;
    bool m_arrow = false;
    double m_fill = 0;   // 0 transparent .. 1 white
    QVariantAnimation *m_fade;
};
