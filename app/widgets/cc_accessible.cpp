/*
 * Supplies the accessible interface Qt uses for CC controls by installing a factory that builds a
 * RoleAccessible for any widget carrying the role property and for every CCTapButton. For any
 * other object the factory returns nullptr, so Qt keeps its default. RoleAccessible reads the role
 * property again on every query and otherwise derives a button's role from whether it is
 * checkable. It reports pressed and checked state from QAbstractButton. It routes both the press
 * and the toggle action to a click, or to an invokable ccPress() for widgets that also set
 * ccPressable.
 */
#include "widgets/cc_accessible.h"

#include "widgets/cc_control.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QMetaMethod>
#include <QWidget>

namespace {

// Dynamic property holding the role as an int; whether it is set, not its value, decides if the
// stored role overrides the derived one.
constexpr const char *kRoleProperty = "ccAccessibleRole";

class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {
        // Registers clicked(bool) as a controlling signal of this interface for button widgets.
        if (qobject_cast<QAbstractButton *>(w))
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    // Read each time: the owner may change it (or make the button checkable) after this
    // interface was cached.
    QAccessible::Role role() const override {
        const QVariant r = widget()->property(kRoleProperty);
        if (r.isValid())
            return QAccessible::Role(r.toInt());
        // Without the property, a checkable auto-exclusive button reads as a radio button, another
        // checkable one as a check box, and an uncheckable one as a plain button.
        if (auto *b = qobject_cast<QAbstractButton *>(widget())) {
            if (b->isCheckable())
                return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
            return QAccessible::Button;
        }
        // Non-button widgets fall back to the role given to the constructor.
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // Only the Name text falls back to the button's label, and only while no accessible name
        // has been set.
        if (t == QAccessible::Name && s.isEmpty()) {
            if (auto *b = qobject_cast<QAbstractButton *>(widget()))
                s = b->text();
        }
        return s;
    }

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (auto *b = qobject_cast<QAbstractButton *>(widget())) {
            st.pressed = b->isDown();
            if (b->isCheckable()) {
                st.checkable = true;
                st.checked = b->isChecked();
                // Calling role() here means a checkable button whose property says PageTab, like a
                // bottom-nav item, also reports selected, mirroring checked.
                if (role() == QAccessible::PageTab)
                    st.selected = b->isChecked();
            }
        }
        return st;
    }

    // A checkable control offers "toggle" as well, and both are its click: the owner decides
    // what a tap means (a chip choosing a type, a switch asking first), never the check flag.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // No press or toggle action is listed while the widget is disabled; when listed, press
        // comes first, then toggle for checkable buttons, ahead of the base actions.
        if (pressable() && widget()->isEnabled()) {
            if (checkable())
                names.prepend(QAccessibleActionInterface::toggleAction());
            names.prepend(QAccessibleActionInterface::pressAction());
        }
        return names;
    }

    void doAction(const QString &name) override {
        // Toggle on a non-checkable widget is not a press and falls through to the base class.
        const bool press = name == QAccessibleActionInterface::pressAction() ||
                           (name == QAccessibleActionInterface::toggleAction() && checkable());
        if (press && pressable() && widget()->isEnabled()) {
            // A button goes through click(), so its normal tap handling decides the outcome; other
            // widgets get ccPress invoked by name.
            if (auto *b = qobject_cast<QAbstractButton *>(widget()))
                b->click();
            else
                QMetaObject::invokeMethod(widget(), "ccPress");
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    bool checkable() const {
        auto *b = qobject_cast<QAbstractButton *>(widget());
        return b && b->isCheckable();
    }
    // A QAbstractButton is always pressable; any other widget needs both an invokable ccPress()
    // and a true ccPressable property.
    bool pressable() const {
        if (qobject_cast<QAbstractButton *>(widget()))
            return true;
        return widget()->metaObject()->indexOfMethod("ccPress()") >= 0 &&
               widget()->property("ccPressable").toBool();
    }
};

// Returns nullptr for non-widgets, and for widgets without the property that are not CCTapButton,
// leaving them to Qt's own interfaces.
QAccessibleInterface *factory(const QString &, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    const QVariant role = w->property(kRoleProperty);
    if (role.isValid())
        return new RoleAccessible(w, QAccessible::Role(role.toInt()));
    if (qobject_cast<CCTapButton *>(w))
        return new RoleAccessible(w, QAccessible::Button);
    return nullptr;
}

} // namespace

void ccInstallAccessibleFactory() {
    // The function-local static runs the lambda once, so repeated calls install the factory a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ccSetAccessibleRole(QWidget *w, QAccessible::Role role) {
    // The factory must be in place before Qt first builds an interface for w; an interface Qt
    // built earlier without it is not replaced.
    ccInstallAccessibleFactory();
    w->setProperty(kRoleProperty, int(role));
}
