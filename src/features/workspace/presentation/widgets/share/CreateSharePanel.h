#pragma once

#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QList>
#include <QStringList>

#include <functional>

class DesktopPrimaryButton;
class EmptyPanelText;
class FilterChip;
class QStackedWidget;
class SourceBox;
class ThemedLabel;

// The right column, "새 공유 만들기": without a request a hint over a disabled button; with one, its source box,
// the scope chips (none for a report), the lifetime chips and the create button at the foot. The chosen chips are
// drawn dark; a click on a chip (or Space or Enter on it) reports its place.
class CreateSharePanel : public Panel
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    struct RequestView
    {
        QString kind;
        QString title;
        QString subtitle;
        /// No scope chips when empty (a report).
        QStringList scopeLabels;
        int scopeIndex = -1;
        QStringList expiryLabels;
        int expiryIndex = -1;
    };

    /// Room for that many scope and lifetime chips, made at once so Tab meets them in their place.
    CreateSharePanel(int scopeChoices, int expiryChoices, QWidget *parent = nullptr);

    void showNoRequest();
    void showRequest(const RequestView &request);
    /// The create button's label and action; without an action it is drawn disabled.
    void setButton(const QString &label, Action action);

    [[nodiscard]] bool showsRequest() const;
    [[nodiscard]] SourceBox *sourceBox() const { return m_source; }
    /// The chips on screen, in order.
    [[nodiscard]] QList<FilterChip *> scopeChips() const;
    [[nodiscard]] QList<FilterChip *> expiryChips() const;
    [[nodiscard]] DesktopPrimaryButton *button() const { return m_button; }

signals:
    void scopeChosen(int index);
    void expiryChosen(int index);

private:
    void makeChips(QList<FilterChip *> &chips, QWidget *row, int count, bool scope);
    static void fillChips(const QList<FilterChip *> &chips, const QStringList &labels, int chosen);

    QStackedWidget *m_stack;
    EmptyPanelText *m_hint;
    QWidget *m_requestPage;
    SourceBox *m_source;
    ThemedLabel *m_scopeTitle;
    QWidget *m_scopeRow;
    QWidget *m_expiryRow;
    QList<FilterChip *> m_scopeChips;
    QList<FilterChip *> m_expiryChips;
    DesktopPrimaryButton *m_button;
};
