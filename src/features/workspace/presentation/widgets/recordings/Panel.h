#pragma once

#include <QWidget>

class QVBoxLayout;

// The white boxes of the recordings section: rounded corners, a thin grey border and an inner margin; content
// goes into body().
class Panel : public QWidget
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

    [[nodiscard]] QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};
