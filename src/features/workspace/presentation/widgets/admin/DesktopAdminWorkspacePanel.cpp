/*
 * Lays out the users' directory and redraws it from the state of one AdminDirectory, which holds
 * the rows, filter, search text, selection and error. Input from the search box, chips, rows,
 * refresh and retry goes to the directory, and its three signals come back as renderStatus(),
 * renderRows() and renderSelection(). New rows rebuild the list and then redraw the status; a new
 * selection rebuilds the record beside it. The widgets renderStatus() touches must exist before
 * its first call, at the end of the constructor.
 */
#include "features/workspace/presentation/widgets/admin/DesktopAdminWorkspacePanel.h"

#include "features/workspace/presentation/widgets/admin/AdminSearchBox.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "features/workspace/presentation/widgets/admin/ColumnHeads.h"
#include "features/workspace/presentation/widgets/admin/ErrorCard.h"
#include "features/workspace/presentation/widgets/admin/FilterChip.h"
#include "features/workspace/presentation/widgets/admin/IconAction.h"
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"
#include "features/workspace/presentation/widgets/admin/UserDetail.h"
#include "features/workspace/presentation/widgets/admin/UserRow.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "theme/AdminStyle.h"
#include "widgets/Card.h"
#include "widgets/ItemColumn.h"
#include "widgets/LineIcon.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sa = theme::admin;

DesktopAdminWorkspacePanel::DesktopAdminWorkspacePanel(QWidget *parent)
    : DesktopAdminWorkspacePanel(AdminDirectory::backendFetch(), parent)
{ }

// The retry lambda reads m_directory only when pressed. The bodies of makeListCard() and
// makePlaceholder() use m_content as parent, so they can run only after this initialiser list.
DesktopAdminWorkspacePanel::DesktopAdminWorkspacePanel(AdminDirectory::Fetch fetch, QWidget *parent)
    : QWidget(parent), m_directory(new AdminDirectory(std::move(fetch), this)), m_search(new AdminSearchBox(this)),
      m_refresh(new IconAction(Icons::Icon::Refresh, admin_texts::refresh(), {}, this)),
      m_body(new QStackedWidget(this)), m_error(new ErrorCard(
                                            QString(), [this]() { m_directory->reload(); }, this)),
      m_content(new QWidget(this))
{
    // A plain QWidget paints its Window colour only with auto-fill on, so the palette change below
    // needs this.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme::color(theme::Color::WorkspaceBg));
    setPalette(palette);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(sa::Margin, sa::Margin, sa::Margin, sa::Margin);
    page->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(sa::PillGap);
    header->addWidget(new ThemedLabel(admin_texts::title(), theme::text::AdminTitle, this));
    header->addWidget(new MiniBadge({admin_texts::modePill(), theme::Color::OnPrimary, theme::Color::Primary}, this), 0,
                      Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_refresh);
    page->addLayout(header);
    page->addSpacing(sa::HeaderBottom);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(sa::ChipGap);
    toolbar->addWidget(m_search, 1);
    // The layout already puts ChipGap between the search box and the first chip, so only the
    // difference is added and the gap comes to ToolbarGap in total.
    toolbar->addSpacing(sa::ToolbarGap - sa::ChipGap);
    for (const AdminDirectory::Filter &filter : AdminDirectory::filters()) {
        auto *chip = new FilterChip(filter.label, filter.key == m_directory->filter(), this);
        // The lambda outlives this loop turn, so it keeps its own copy of the key rather than the
        // reference to filter.
        const QString key = filter.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key]() { m_directory->chooseFilter(key); });
        toolbar->addWidget(chip);
        // Chips are kept in the order of filters(), since renderStatus() matches the two by index.
        m_chips << chip;
    }
    page->addLayout(toolbar);
    page->addSpacing(sa::ToolbarBottom);

    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sa::BodyGap);
    row->addWidget(makeListCard(), sa::ListStretch);
    // The holder keeps the detail column's share of the width fixed while its content changes
    // between the placeholder and a record.
    auto *detailHolder = new QWidget(m_content);
    m_detailSlot = new QVBoxLayout(detailHolder);
    m_detailSlot->setContentsMargins(0, 0, 0, 0);
    m_placeholder = makePlaceholder();
    m_detailSlot->addWidget(m_placeholder);
    row->addWidget(detailHolder, sa::DetailStretch);
    // The first page added to a QStackedWidget becomes the current one, so the list and detail
    // show until an error is reported.
    m_body->addWidget(m_content);
    m_body->addWidget(m_error);
    page->addWidget(m_body, 1);

    connect(m_search, &AdminSearchBox::edited, m_directory, &AdminDirectory::setSearchText);
    connect(m_search, &AdminSearchBox::submitted, m_directory, &AdminDirectory::submitSearch);
    connect(m_search, &AdminSearchBox::cleared, m_directory, &AdminDirectory::clearSearch);
    connect(m_directory, &AdminDirectory::statusChanged, this, &DesktopAdminWorkspacePanel::renderStatus);
    connect(m_directory, &AdminDirectory::rowsChanged, this, &DesktopAdminWorkspacePanel::renderRows);
    connect(m_directory, &AdminDirectory::selectionChanged, this, &DesktopAdminWorkspacePanel::renderSelection);

    // Draws the state before the first load; the signals are connected by now, so whatever open()
    // emits reaches the panel, even if it is emitted during the call.
    renderStatus();
    m_directory->open();
}

// The panel passes itself as parent to the directory and its top-level widgets, so Qt's ownership
// frees them and nothing is deleted by hand.
DesktopAdminWorkspacePanel::~DesktopAdminWorkspacePanel() = default;

// Sets m_topBar, m_spinner, m_listStack, m_list and m_empty as it builds the card. The list and
// the "no results" text are two pages of one stack, so the bar and the column heads stay in place
// when one replaces the other.
QWidget *DesktopAdminWorkspacePanel::makeListCard()
{
    auto *card = new Card(theme::style::AdminCard, m_content);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1); // inside the card's hairline
    column->setSpacing(0);

    auto *bar = new QWidget(card);
    bar->setFixedHeight(sa::TopBarHeight);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(sa::TopBarPaddingH, 0, sa::TopBarPaddingH, 0);
    barRow->setSpacing(sa::SpinnerGap);
    m_topBar = new ThemedLabel(QString(), theme::text::AdminTopBar, bar);
    m_spinner = new ProgressRing(sa::Spinner, theme::Color::Body, bar);
    barRow->addWidget(m_topBar);
    barRow->addWidget(m_spinner);
    barRow->addStretch(1);
    column->addWidget(bar);
    column->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, card));
    column->addWidget(new ColumnHeads(card));

    m_listStack = new QStackedWidget(card);
    // The users are one Tab stop; Up and Down go from user to user.
    m_list = new ItemColumn(ContentScrollArea::Bar::Thin, 0, m_listStack);
    m_list->setAccessibleName(admin_texts::title());
    m_empty = new ThemedLabel(admin_texts::noResults(), theme::text::AdminEmpty, m_listStack);
    m_empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_empty);
    column->addWidget(m_listStack, 1);
    return card;
}

// Equal stretches above and below keep the icon and the text in the middle of the card. The card
// is made once and afterwards only shown or hidden.
QWidget *DesktopAdminWorkspacePanel::makePlaceholder()
{
    auto *card = new Card(theme::style::AdminCard, m_content);
    auto *column = new QVBoxLayout(card);
    column->setSpacing(sa::ErrorGap);
    column->addStretch(1);
    column->addWidget(new LineIcon(Icons::Icon::PersonSearch, sa::PlaceholderIcon, theme::Color::AdminIconInert, card),
                      0, Qt::AlignHCenter);
    auto *text = new ThemedLabel(admin_texts::pickUser(), theme::text::AdminEmpty, card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return card;
}

QString DesktopAdminWorkspacePanel::topBarText() const
{
    return m_topBar->text();
}

// Asks isHidden() rather than isVisible(), because isVisible() is also false while a parent is not
// on screen; this gives the state renderStatus() set.
bool DesktopAdminWorkspacePanel::isSpinnerShown() const
{
    return !m_spinner->isHidden();
}

// Tells which page the inner stack is on, even while the error card covers the whole body.
bool DesktopAdminWorkspacePanel::isEmptyShown() const
{
    return m_listStack->currentWidget() == m_empty;
}

// The QPointer turns null by itself when the record widget is deleted, so no stale pointer is
// returned.
UserDetail *DesktopAdminWorkspacePanel::detail() const
{
    return m_detail;
}

ErrorCard *DesktopAdminWorkspacePanel::errorCard() const
{
    return m_body->currentWidget() == m_error ? m_error : nullptr;
}

// Brings all but the rows and the record in line with the directory. It can be called repeatedly,
// as it reads the whole state again each time.
void DesktopAdminWorkspacePanel::renderStatus()
{
    const AdminDirectory &d = *m_directory;
    // An empty action disables the button, so a second reload can't be started from it during a
    // load.
    m_refresh->setAction(d.isLoading() ? IconAction::Action() : [this]() { m_directory->reload(); });
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChosen(AdminDirectory::filters().at(i).key == d.filter());
    // Setting the text of a QLineEdit moves the cursor to the end and drops the undo history, so
    // it is left alone while it already matches, as when the user is typing.
    if (m_search->lineEdit()->text() != d.searchText())
        m_search->lineEdit()->setText(d.searchText());
    // With 37 rows and no load running the bar reads "37" and the suffix; during a load the count
    // gives way to the loading text, whatever rows are still held.
    m_topBar->setText(d.isLoading() ? admin_texts::loading()
                                    : QString::number(d.rows().size()) + admin_texts::peopleSuffix());
    m_spinner->setVisible(d.isLoading());
    // No rows during a load still shows the list page, so "no results" appears only once an answer
    // is in. The cast gives both branches one pointer type.
    m_listStack->setCurrentWidget(d.rows().isEmpty() && !d.isLoading() ? static_cast<QWidget *>(m_empty)
                                                                       : m_list);
    // The message changes only when there is an error; otherwise the hidden card keeps its old
    // text.
    if (d.errorText())
        m_error->setMessage(*d.errorText());
    m_body->setCurrentWidget(d.errorText() ? static_cast<QWidget *>(m_error) : m_content);
}

// Replaces every row widget instead of updating them in place. The detail pane is not touched
// here; it follows selectionChanged.
void DesktopAdminWorkspacePanel::renderRows()
{
    // Deleting a widget also takes it out of its layout. The lists are cleared next, before
    // anything can read the dangling pointers.
    qDeleteAll(m_rows);
    qDeleteAll(m_separators);
    m_rows.clear();
    m_separators.clear();
    const QList<json::Json> &rows = m_directory->rows();
    const std::optional<int> selected = m_directory->selectedIndex();
    QWidget *list = m_list->page();
    QVBoxLayout *column = m_list->column();
    for (int i = 0; i < rows.size(); ++i) {
        // Lines go between rows only: three rows get two lines, and a single row gets none.
        if (i > 0) {
            auto *line = new Hairline(Qt::Horizontal, theme::Color::Stroke, list);
            // Inserting at count() - 1 places the widget before the column's last item, which
            // stays at the end, and so keeps the rows in order.
            column->insertWidget(column->count() - 1, line);
            m_separators << line;
        }
        auto *row = new UserRow(rows.at(i), selected == i, list);
        // The captured index is a position in the rows drawn now; it can't outlive them, since the
        // next rebuild deletes the row together with its connection.
        connect(row, &QAbstractButton::clicked, this, [this, i]() { m_directory->select(i); });
        column->insertWidget(column->count() - 1, row);
        m_rows << row;
    }
    m_list->setItems({m_rows.cbegin(), m_rows.cend()});
    // Without a selection the first user becomes the list's current item, though no row is drawn
    // as selected.
    m_list->setCurrent(selected.value_or(0));
    // The count in the bar and the choice between list and "no results" depend on the rows, so
    // they are redrawn too.
    renderStatus();
}

void DesktopAdminWorkspacePanel::renderSelection()
{
    const std::optional<int> selected = m_directory->selectedIndex();
    // An empty optional equals no index, so without a selection every row is unmarked.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(selected == i);
    if (selected)
        m_list->setCurrent(*selected);
    // Deletes the old record first, so the slot never holds two; with no record the pointer is
    // null and delete does nothing.
    delete m_detail.data();
    const std::optional<json::Json> record = m_directory->selectedRow();
    m_placeholder->setVisible(!record);
    if (record) {
        m_detail = new UserDetail(*record, m_detailSlot->parentWidget());
        m_detailSlot->addWidget(m_detail);
    }
}
