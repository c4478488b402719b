#pragma once

#include <QWidget>

// The detail header's status: "AI 완료", "음성" or the server's own status text, in one green for every status. A
// long status text is cut with an ellipsis.
class RecordingStatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingStatusPill(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    [[nodiscard]] const QString &label() const { return m_label; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};
