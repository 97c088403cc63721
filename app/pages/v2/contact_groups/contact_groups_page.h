#pragma once
// The "Broadcasts" tab: title, search, the lists of the page, the pager and "New list".

#include <QWidget>

class CCEmptyState;
class CCIconButton;
class CCPrimaryButton;
class CCSearchField;
class ContactGroupsState;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;

class ContactGroupsPage final : public QWidget {
    Q_OBJECT
public:
    // `mobile` is the host's layout flag; it does not change the content.
    explicit ContactGroupsPage(bool mobile = false, QWidget *parent = nullptr);
    ~ContactGroupsPage() override;

    [[nodiscard]] ContactGroupsState *state() const { return _state; }
    [[nodiscard]] QListView *list() const { return _list; }

private:
    void _sync();

    ContactGroupsState *_state;
    QWidget *_screen = nullptr;
    CCSearchField *_search = nullptr;
    QStackedWidget *_body = nullptr;
    CCEmptyState *_empty = nullptr;
    CCPrimaryButton *_emptyButton = nullptr;
    QListView *_list = nullptr;
    QStandardItemModel *_model = nullptr;
    QWidget *_pager = nullptr;
    QLabel *_pagerText = nullptr;
    CCIconButton *_previous = nullptr;
    CCIconButton *_next = nullptr;
};

// GroupFormDialog: the form of a new broadcast list, or of the name and description of one.
class GroupFormState;
class CCSegmentedControl;
class QLineEdit;
class QPlainTextEdit;
class CCWrapLayout;

class GroupFormPage final : public QWidget {
    Q_OBJECT
public:
    explicit GroupFormPage(const QVariantMap &args, QWidget *parent = nullptr);
    ~GroupFormPage() override;

    [[nodiscard]] GroupFormState *state() const { return _state; }

private:
    void _sync();

    GroupFormState *_state;
    QLineEdit *_name = nullptr;
    QLineEdit *_description = nullptr;
    CCSegmentedControl *_mode = nullptr;
    QStackedWidget *_blocks = nullptr;
    CCPrimaryButton *_pick = nullptr;
    QWidget *_chips = nullptr;
    CCWrapLayout *_chipLayout = nullptr;
    QPlainTextEdit *_numbers = nullptr;
    CCPrimaryButton *_cancel = nullptr;
    CCPrimaryButton *_submit = nullptr;
};
