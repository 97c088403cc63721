#pragma once
// The contact picker in the overlay frame: subtitle, then by load state a spinner, the search
// with "Select All" and the sectioned list, or the error or empty panel; the confirm bar below.

#include "routes/contacts_routes.h"

#include <QWidget>

class CCOverlayScaffold;
class CCPrimaryButton;
class CCSearchField;
class ContactPickerState;
class PickerListModel;
class QLabel;
class QListView;
class QStackedWidget;
class CCCheck;

class ContactPickerPage final : public QWidget {
    Q_OBJECT
public:
    explicit ContactPickerPage(ContactPickerInputs inputs, QWidget *parent = nullptr);
    ~ContactPickerPage() override;

    [[nodiscard]] ContactPickerState *state() const { return _state; }
    [[nodiscard]] QListView *list() const { return _list; }

private:
    void _sync();
    QWidget *buildReady();
    QWidget *buildConfirmBar();

    ContactPickerState *_state;
    PickerListModel *_model;
    CCOverlayScaffold *_scaffold = nullptr;
    QStackedWidget *_pages = nullptr;
    QStackedWidget *_listOrNone = nullptr;
    CCSearchField *_search = nullptr;
    CCCheck *_selectAll = nullptr;
    QLabel *_selectAllLabel = nullptr;
    QLabel *_selectAllCount = nullptr;
    QLabel *_noMatches = nullptr;
    QListView *_list = nullptr;
    QWidget *_confirmBar = nullptr;
    QWidget *_avatars = nullptr;
    QLabel *_more = nullptr;
    CCPrimaryButton *_confirm = nullptr;
};
