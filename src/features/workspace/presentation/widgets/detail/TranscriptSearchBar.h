#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class ThemedLabel;

// The transcript's search bar: a magnifier, the field ("대본에서 찾기"), the hit counter, "이전", "다음" and
// "닫기". It only shows what it is told and reports what the user does: every change of the field's text, Enter
// (the next hit), the three buttons, and Escape in the field (which closes the search as "닫기" does).
class TranscriptSearchBar : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const QString &text)> textChanged;
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> close;
    };

    explicit TranscriptSearchBar(Actions actions, QWidget *parent = nullptr);

    /// The counter: "3/7" for the third of seven hits, "없음" for none; hidden for an empty query.
    void setCounter(const QString &query, int hits, int selected);
    void clear();
    void focusField();

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] QAbstractButton *previousButton() const { return m_previous; }
    [[nodiscard]] QAbstractButton *nextButton() const { return m_next; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Actions m_actions;
    QLineEdit *m_field;
    ThemedLabel *m_counter;
    QAbstractButton *m_previous;
    QAbstractButton *m_next;
    QAbstractButton *m_close;
};
