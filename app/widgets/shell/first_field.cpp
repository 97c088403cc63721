#include "widgets/shell/first_field.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace shell {

namespace {
constexpr auto kProperty = "norvikFirstField";
} // namespace

void setFirstField(QWidget *page, QWidget *field) {
    if (page)
        page->setProperty(kProperty, QVariant::fromValue(QPointer<QWidget>(field)));
}

QWidget *firstField(QWidget *page) {
    if (!page)
        return nullptr;
    QWidget *field = page->property(kProperty).value<QPointer<QWidget>>();
    if (!field || !page->isAncestorOf(field) || !field->isVisibleTo(page) || !field->isEnabled() ||
        field->focusPolicy() == Qt::NoFocus)
        return nullptr;
    return field;
}

} // namespace shell
