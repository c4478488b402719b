#pragma once

#include <QWidget>

// The line and the caption "ADMIN" above the administrators' item of the sidebar.
class AdminSectionDivider : public QWidget
{
    Q_OBJECT
public:
    explicit AdminSectionDivider(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
