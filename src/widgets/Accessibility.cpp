#include "widgets/Accessibility.h"

#include "widgets/AccessibleControl.h"
#include "widgets/AccessibleList.h"
#include "widgets/DesignCanvas.h"
#include "widgets/WidgetTree.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QWidget>

namespace accessibility {
namespace {

constexpr char kDialog[] = "velmoraAccessibleDialog";

AccessibleControl *controlOf(QObject *object)
{
    return dynamic_cast<AccessibleControl *>(object);
}

AccessibleList *listOf(QObject *object)
{
    return dynamic_cast<AccessibleList *>(object);
}

bool isDialog(const QWidget *widget)
{
    return widget->property(kDialog).toBool();
}

// The page a design canvas shows: a window of its own for Qt, held by the canvas's scene.
bool isEmbeddedPage(const QWidget *widget)
{
    return widget->isWindow() && widget->graphicsProxyWidget();
}

// The list that counts an item among its items, the nearest one out from it, and the item's place there.
struct Claim
{
    QWidget *list = nullptr;
    int index = -1;
    [[nodiscard]] AccessibleList *items() const { return listOf(list); }
};

Claim claimOf(const QWidget *item)
{
    for (QWidget *w = widget_tree::outward(const_cast<QWidget *>(item)); w; w = widget_tree::outward(w))
        if (AccessibleList *list = listOf(w))
            if (const int index = list->accessibleIndexOf(item); index >= 0)
                return {w, index};
    return {};
}

// An item of a list that has no widget now (a transcript line far from the view): read with the text the list
// gives for it, at its place.
class ItemStandIn : public QAccessibleInterface
{
public:
    ItemStandIn(QWidget *list, int index) : m_list(list), m_index(index) { }

    [[nodiscard]] bool isValid() const override
    {
        return m_list && m_index < listOf(m_list)->accessibleItemCount();
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        QAccessibleInterface *list = parent();
        return list ? list->window() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return isValid() ? listOf(m_list)->accessibleItemText(m_index, t) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    [[nodiscard]] QRect rect() const override { return {}; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        state.disabled = !isValid();
        return state;
    }

    [[nodiscard]] int index() const { return m_index; }

private:
    QPointer<QWidget> m_list;
    int m_index;
};

class WidgetInterface;
// The lists whose interface holds stand-ins now, so a change of items drops them without making interfaces.
QHash<const QWidget *, WidgetInterface *> &holdingStandIns()
{
    static QHash<const QWidget *, WidgetInterface *> lists;
    return lists;
}

// The one interface of the kit's widgets: Qt's for a widget, with what the widget says of itself laid over it.
class WidgetInterface : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit WidgetInterface(QWidget *widget) : QAccessibleWidget(widget), m_widget(widget) { }
    ~WidgetInterface() override { dropStandIns(); }

    [[nodiscard]] QAccessible::Role role() const override
    {
        QWidget *w = widget();
        if (isDialog(w))
            return QAccessible::Dialog;
        if (AccessibleControl *control = controlOf(w))
            return control->accessibleRole();
        if (AccessibleList *list = listOf(w))
            return list->accessibleListRole();
        // An item that says nothing of itself is what its list holds: a list item, or a tab of a tab row.
        if (const Claim claim = claimOf(w); claim.list)
            return claim.items()->accessibleListRole() == QAccessible::PageTabList ? QAccessible::PageTab
                                                                                   : QAccessible::ListItem;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        return QAccessibleWidget::role();
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        QWidget *w = widget();
        if (t == QAccessible::Value) {
            if (AccessibleControl *control = controlOf(w))
                return control->accessibleValue();
        }
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
        }
        // Qt falls back on the tooltip, which mostly repeats (a part of) an icon button's name: read once.
        if (t == QAccessible::Description && w->accessibleDescription().isEmpty() &&
            this->text(QAccessible::Name).contains(text))
            return {};
        return text;
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        QWidget *w = widget();
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            state.checkable = button->isCheckable();
            state.checked = button->isChecked();
            state.pressed = button->isDown();
        }
        if (AccessibleControl *control = controlOf(w)) {
            control->addAccessibleState(state);
        } else if (const Claim claim = claimOf(w); claim.list) {
            if (const std::optional<int> chosen = claim.items()->accessibleSelectedItem()) {
                // A tab is chosen, not checked, though it may be a checkable button underneath.
                state.checkable = false;
                state.checked = false;
                state.selectable = true;
                state.selected = *chosen == claim.index;
            }
        }
        if (isDialog(w))
            state.modal = true;
        return state;
    }

    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        QWidget *w = widget();
        if (const Claim claim = claimOf(w); claim.list)
            return QAccessible::queryAccessibleInterface(claim.list);
        if (isEmbeddedPage(w)) {
            if (QWidget *canvas = widget_tree::outward(w))
                return QAccessible::queryAccessibleInterface(canvas);
        }
        return QAccessibleWidget::parent();
    }

    [[nodiscard]] int childCount() const override
    {
        if (AccessibleList *list = listOf(widget()))
            return list->accessibleItemCount();
        if (auto *canvas = qobject_cast<DesignCanvas *>(widget()))
            return canvas->content() ? 1 : 0;
        return QAccessibleWidget::childCount();
    }

    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        QWidget *w = widget();
        if (AccessibleList *list = listOf(w)) {
            if (index < 0 || index >= list->accessibleItemCount())
                return nullptr;
            if (QWidget *item = list->accessibleItem(index)) {
                dropStandIn(index);
                return QAccessible::queryAccessibleInterface(item);
            }
            return standIn(index);
        }
        if (auto *canvas = qobject_cast<DesignCanvas *>(w))
            return index == 0 && canvas->content() ? QAccessible::queryAccessibleInterface(canvas->content()) : nullptr;
        return QAccessibleWidget::child(index);
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        QWidget *w = widget();
        if (AccessibleList *list = listOf(w)) {
            if (!child)
                return -1;
            if (auto *item = qobject_cast<QWidget *>(child->object()))
                return list->accessibleIndexOf(item);
            for (auto it = m_standIns.cbegin(); it != m_standIns.cend(); ++it)
                if (QAccessible::accessibleInterface(it.value()) == child)
                    return it.key();
            return -1;
        }
        if (auto *canvas = qobject_cast<DesignCanvas *>(w))
            return child && canvas->content() && child->object() == canvas->content() ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        // The canvas's view holds the window's focus; the control that has it is on the page.
        if (QWidget *inner = widget_tree::embeddedFocus(widget()))
            return QAccessible::queryAccessibleInterface(inner);
        return QAccessibleWidget::focusChild();
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            AccessibleControl *control = controlOf(widget());
            return control && control->accessibleRange() ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The actions: a press (a toggle for a check box) that clicks, a slider's steps that do what its keys do.
    [[nodiscard]] QStringList actionNames() const override
    {
        QStringList names;
        if (pressable())
            names << (role() == QAccessible::CheckBox ? toggleAction() : pressAction());
        if (AccessibleControl *control = controlOf(widget()); control && control->accessibleRange())
            names << increaseAction() << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        QWidget *w = widget();
        AccessibleControl *control = controlOf(w);
        if ((action == pressAction() || action == toggleAction()) && pressable()) {
            if (control && control->isAccessiblyPressable())
                control->accessiblePress();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                button->click();
            return;
        }
        if (control && control->accessibleRange() && (action == increaseAction() || action == decreaseAction())) {
            control->accessibleStep(action == increaseAction() ? 1 : -1);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The value interface, for a control that has a range.
    [[nodiscard]] QVariant currentValue() const override { return rangeValue(&AccessibleControl::Range::value); }
    void setCurrentValue(const QVariant &value) override
    {
        if (AccessibleControl *control = controlOf(widget()); control && control->accessibleRange())
            control->setAccessibleValue(value.toDouble());
    }
    [[nodiscard]] QVariant maximumValue() const override { return rangeValue(&AccessibleControl::Range::maximum); }
    [[nodiscard]] QVariant minimumValue() const override { return rangeValue(&AccessibleControl::Range::minimum); }
    [[nodiscard]] QVariant minimumStepSize() const override { return rangeValue(&AccessibleControl::Range::step); }

    void dropStandIns()
    {
        for (const QAccessible::Id id : std::as_const(m_standIns))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        m_standIns.clear();
        holdingStandIns().remove(m_widget);
    }

private:
    [[nodiscard]] bool pressable() const
    {
        QWidget *w = widget();
        if (!w->isEnabled())
            return false;
        if (AccessibleControl *control = controlOf(w); control && control->isAccessiblyPressable())
            return true;
        return qobject_cast<QAbstractButton *>(w) != nullptr;
    }

    [[nodiscard]] QVariant rangeValue(double AccessibleControl::Range::*field) const
    {
        AccessibleControl *control = controlOf(widget());
        const std::optional<AccessibleControl::Range> range = control ? control->accessibleRange() : std::nullopt;
        return range ? QVariant((*range).*field) : QVariant();
    }

    [[nodiscard]] QAccessibleInterface *standIn(int index) const
    {
        if (const auto it = m_standIns.constFind(index); it != m_standIns.cend())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(it.value()))
                return known;
        auto *item = new ItemStandIn(widget(), index);
        m_standIns.insert(index, QAccessible::registerAccessibleInterface(item));
        holdingStandIns().insert(m_widget, const_cast<WidgetInterface *>(this));
        return item;
    }

    void dropStandIn(int index) const
    {
        const auto it = m_standIns.constFind(index);
        if (it == m_standIns.cend())
            return;
        const QAccessible::Id id = it.value();
        m_standIns.remove(index);
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }

    const QWidget *m_widget;  // the key it is known by in holdingStandIns, also while the widget goes
    mutable QHash<int, QAccessible::Id> m_standIns;  // item index -> its stand-in, for items with no widget
};

bool isKitWidget(QWidget *widget)
{
    // A stack of pages (a tab's page, a list or its placeholder) is a plain container here: Qt reads it as a
    // "layered pane", which a reader speaks, with no name, on the way to each control inside.
    return controlOf(widget) || listOf(widget) || qobject_cast<QAbstractButton *>(widget) ||
        qobject_cast<DesignCanvas *>(widget) || isDialog(widget) || isEmbeddedPage(widget) ||
        qobject_cast<QStackedWidget *>(widget);
}

QAccessibleInterface *kitFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && isKitWidget(widget) ? new WidgetInterface(widget) : nullptr;
}

// An interface made before the widget took its new place (its name set while it was built) was Qt's, made for
// the old one: it goes, and the next one asked for is the kit's.
void renew(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<WidgetInterface *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// A dialog that gives no name of its own is named by its first line of text: its title.
QString titleOf(const QWidget *content)
{
    // A text in a part not shown for now (a video's closing panel, say) is no title: only what the dialog shows.
    for (const QLabel *label : content->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(content) || label->text().trimmed().isEmpty())
            continue;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return QTextDocumentFragment::fromHtml(label->text()).toPlainText().simplified();
        return label->text().simplified();
    }
    return {};
}

std::function<void(QAccessibleEvent *)> &listener()
{
    static std::function<void(QAccessibleEvent *)> instance;
    return instance;
}

void announce(QAccessibleEvent &event)
{
    if (listener())
        listener()(&event);
    QAccessible::updateAccessibility(&event);
}

// Qt's widgets install their own factory as the QApplication is made, after the startup routines ran, and the
// factory installed last is asked first: the kit's goes in front again as the first widget is made, so that Qt's
// plain widgets (a QPushButton, a button of no meta-object of its own) are read through the kit's interfaces too.
class InstallBeforeFirstWidget : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        (void)event;
        if (watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            install();
            deleteLater();
        }
        return false;
    }
};

void installAtStart()
{
    install();
    QCoreApplication::instance()->installEventFilter(new InstallBeforeFirstWidget);
}
// With the application: the tests' widgets are read through the kit's interfaces as the app's are.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

QAccessible::UpdateHandler &handlerBehind()
{
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}

void keepSecrets(QAccessibleEvent *event);

// On to whoever was told before the kit: a handler installed before it, else Qt's own path to the platform (taken
// by asking again with no handler in place).
void passOn(QAccessibleEvent *event)
{
    if (handlerBehind()) {
        handlerBehind()(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(keepSecrets);
}

// Qt's line edit tells a screen reader the characters typed into, or taken out of, a field that hides them just as
// they were typed, and the reader speaks the password aloud. It hears them as the field shows them instead (its
// bullets, or nothing where nothing is shown). The app has no item views: Qt's own step for a table's change,
// taken again on the way on, would count the change twice.
void keepSecrets(QAccessibleEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(event->object());
    if (!edit || edit->echoMode() == QLineEdit::Normal) {
        passOn(event);
        return;
    }
    const QChar bullet(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    const auto shown = [edit, bullet](const QString &text) {
        return edit->echoMode() == QLineEdit::NoEcho ? QString() : QString(text.size(), bullet);
    };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *typed = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent told(edit, typed->changePosition(), shown(typed->textInserted()));
        passOn(&told);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto *taken = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent told(edit, taken->changePosition(), shown(taken->textRemoved()));
        passOn(&told);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto *changed = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent told(edit, changed->changePosition(), shown(changed->textRemoved()),
                                        shown(changed->textInserted()));
        passOn(&told);
        return;
    }
    default:
        passOn(event);
    }
}

} // namespace

void install()
{
    QAccessible::removeFactory(kitFactory);
    QAccessible::installFactory(kitFactory);
    if (const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(keepSecrets); before != keepSecrets)
        handlerBehind() = before;
}

void stateChanged(QWidget *widget, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(widget, changed);
    announce(event);
}

void valueChanged(QWidget *widget)
{
    AccessibleControl *control = controlOf(widget);
    const std::optional<AccessibleControl::Range> range = control ? control->accessibleRange() : std::nullopt;
    QAccessibleValueChangeEvent event(widget, range ? QVariant(range->value) : QVariant(control ? control->accessibleValue() : QString()));
    announce(event);
}

void itemsChanged(QWidget *list)
{
    if (WidgetInterface *iface = holdingStandIns().value(list))
        iface->dropStandIns();
    QAccessibleEvent event(list, QAccessible::ObjectReorder);
    announce(event);
}

void dialogOpened(QWidget *content)
{
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(titleOf(content));
    content->setProperty(kDialog, true);
    renew(content);
    QAccessibleEvent event(content, QAccessible::DialogStart);
    announce(event);
}

void dialogClosed(QWidget *content)
{
    QAccessibleEvent event(content, QAccessible::DialogEnd);
    announce(event);
}

void embedded(QWidget *widget)
{
    renew(widget);
}

void setListener(std::function<void(QAccessibleEvent *)> newListener)
{
    listener() = std::move(newListener);
}

} // namespace accessibility
