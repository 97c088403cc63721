#pragma once
// The contacts and WhatsApp groups a send can go to, loaded side by side and searched together:
// the bulk screen and the scheduling wizard each own one. The shown lists are positions in the
// full ones, so a pick made while searching is a pick in the full list. When the groups cannot be
// loaded, the sample groups stand in with their notice.

#include "model/contacts_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>

class RecipientPool final {
public:
    static constexpr int kLoadNoticeMs = 3000;

    // `screen` owns the loads; `form` is how the screen reads groups.
    RecipientPool(ScreenState *screen, contacts::GroupForm form) : _screen(screen), _form(form) {}

    // After the contacts were replaced by a load (before the lists are filtered again).
    std::function<void()> contactsReplaced;
    // After the shown lists were rebuilt (a load or a search).
    std::function<void()> refiltered;

    [[nodiscard]] const QList<contacts::Contact> &contacts() const { return _contacts; }
    [[nodiscard]] const QList<contacts::Group> &groups() const { return _groups; }
    // The lists themselves, for a screen that keeps its picks in them.
    [[nodiscard]] QList<contacts::Contact> &contacts() { return _contacts; }
    [[nodiscard]] QList<contacts::Group> &groups() { return _groups; }
    [[nodiscard]] const QList<int> &shownContacts() const { return _shownContacts; }
    [[nodiscard]] const QList<int> &shownGroups() const { return _shownGroups; }
    [[nodiscard]] bool contactsLoading() const { return _contactsLoading; }
    [[nodiscard]] bool groupsLoading() const { return _groupsLoading; }
    [[nodiscard]] const QString &search() const { return _search; }

    // Filters both lists at once; false when the text did not change.
    bool setSearch(const QString &text);

    QCoro::Task<> loadContacts();
    QCoro::Task<> loadGroups();

private:
    void _refilter();

    ScreenState *_screen;
    contacts::GroupForm _form;
    QList<contacts::Contact> _contacts;
    QList<contacts::Group> _groups;
    QList<int> _shownContacts;
    QList<int> _shownGroups;
    // Nothing is loaded before the screen opens.
    bool _contactsLoading = true;
    bool _groupsLoading = true;
    QString _search;
};
