#pragma once
// The contacts screen: header with the export button, the count of all contacts, the search,
// the sort chips and the list that loads further pages near its end.

#include "routes/contacts_routes.h"
#include <QList>
#include <QWidget>

class CCEmptyState;
class CCAnimatedNumber;
class CCPrimaryButton;
class CCSearchField;
class ChoiceChip;
class ContactListModel;
class ContactsListState;
class QListView;
class QStackedWidget;
class RoundHeaderButton;

class ContactsListPage final : public QWidget {
    Q_OBJECT
public:
    explicit ContactsListPage(QWidget *parent = nullptr);
    // Opened to export: the export starts once the screen is open.
    explicit ContactsListPage(const ContactsListInputs &inputs, QWidget *parent = nullptr);
    ~ContactsListPage() override;

    [[nodiscard]] ContactsListState *state() const { return _state; }
    [[nodiscard]] QListView *list() const { return _list; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _sync();

    ContactsListState *_state;
    ContactListModel *_model;
    QWidget *_screen = nullptr;
    RoundHeaderButton *_export = nullptr;
    CCAnimatedNumber *_total = nullptr;
    CCSearchField *_search = nullptr;
    QList<ChoiceChip *> _chips;
    QStackedWidget *_body = nullptr;
    CCEmptyState *_empty = nullptr;
    CCPrimaryButton *_clear = nullptr;
    QListView *_list = nullptr;
};
