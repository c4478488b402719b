#pragma once

#include "features/workspace/presentation/state/AdminDirectory.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AdminSearchBox;
class ItemColumn;
class ErrorCard;
class FilterChip;
class IconAction;
class ProgressRing;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class UserDetail;
class UserRow;

// The administrators' section: a read-only directory of the service's users. A search box, five filter chips,
// the list of at most 200 users of the newest answer and, beside it, the record of the user picked in the list;
// an error card in place of both when a load failed. The loads and what they keep are the AdminDirectory's; the
// panel draws it whenever it changes. It loads at once when made and keeps nothing when it goes.
class DesktopAdminWorkspacePanel : public QWidget
{
    Q_OBJECT
public:
    /// Reads the directory through the shared backend client.
    explicit DesktopAdminWorkspacePanel(QWidget *parent = nullptr);
    explicit DesktopAdminWorkspacePanel(AdminDirectory::Fetch fetch, QWidget *parent = nullptr);
    ~DesktopAdminWorkspacePanel() override;

    [[nodiscard]] AdminDirectory *directory() const { return m_directory; }
    [[nodiscard]] AdminSearchBox *searchBox() const { return m_search; }
    [[nodiscard]] IconAction *refreshAction() const { return m_refresh; }
    [[nodiscard]] const QList<FilterChip *> &chips() const { return m_chips; }
    /// "불러오는 중…" while loading, else the number of rows and "명".
    [[nodiscard]] QString topBarText() const;
    [[nodiscard]] bool isSpinnerShown() const;
    [[nodiscard]] const QList<UserRow *> &rowWidgets() const { return m_rows; }
    /// "결과가 없습니다." stands in for the list.
    [[nodiscard]] bool isEmptyShown() const;
    /// The selected user's record, or null while the pane asks to pick one.
    [[nodiscard]] UserDetail *detail() const;
    /// The error card, or null while no load has failed.
    [[nodiscard]] ErrorCard *errorCard() const;

private:
    void renderStatus();
    void renderRows();
    void renderSelection();
    [[nodiscard]] QWidget *makeListCard();
    [[nodiscard]] QWidget *makePlaceholder();

    AdminDirectory *m_directory;
    AdminSearchBox *m_search;
    IconAction *m_refresh;
    QList<FilterChip *> m_chips;
    QStackedWidget *m_body;
    ErrorCard *m_error;
    QWidget *m_content;
    QLabel *m_topBar;
    ProgressRing *m_spinner;
    QStackedWidget *m_listStack;
    ItemColumn *m_list;
    QLabel *m_empty;
    QList<UserRow *> m_rows;
    QList<QWidget *> m_separators;
    QVBoxLayout *m_detailSlot;
    QWidget *m_placeholder;
    QPointer<UserDetail> m_detail;
};
