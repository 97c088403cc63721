#pragma once
// The broadcast lists ("Broadcasts"): the lists page by page with a pager, a filter of the page
// on screen, the form that creates or edits a list (with contacts picked or numbers pasted), and
// the question for pasted numbers that the composer asks.

#include "model/contacts_model.h"
#include "pages/paste_numbers_actions.h"
#include "pages/screen_state.h"
#include "routes/contacts_routes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class ContactGroupsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Broadcasts";
    static constexpr auto kSubtitle = "Reusable recipient lists for one-tap broadcasts";
    static constexpr auto kSearchHint = "Search broadcast lists";
    static constexpr auto kNewList = "New list";
    static constexpr auto kNoMatches = "No matches";
    static constexpr auto kNoMatchesText = "Try a different search term.";
    static constexpr auto kEmptyTitle = "No broadcast lists yet";
    static constexpr auto kEmptyText =
        "Create a broadcast list to send to the same recipients again and again.";
    static constexpr auto kNewBroadcastList = "New broadcast list";
    static constexpr auto kLoadFailed = "Failed to load groups";
    static constexpr int kPageSize = 50;

    explicit ContactGroupsState(QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] const QList<contacts::ContactGroup> &groups() const { return _groups; }
    [[nodiscard]] int page() const { return _page; }
    [[nodiscard]] int pages() const { return _pages; }
    [[nodiscard]] qint64 total() const { return _total; }
    [[nodiscard]] const QString &searchText() const { return _searchText; }
    // The form of a new list is open.
    [[nodiscard]] bool creating() const { return _creating; }
    [[nodiscard]] QList<contacts::ContactGroup> filtered() const;
    [[nodiscard]] bool pagerShown() const { return !_loading && _total > kPageSize; }
    [[nodiscard]] QString pagerText() const;
    [[nodiscard]] bool canGoBack() const { return _page >= 2; }
    [[nodiscard]] bool canGoOn() const { return _page < _pages; }
    // "1 member", "0 members".
    [[nodiscard]] static QString membersText(qint64 count);

    // ---- actions ----
    QCoro::Task<> _fetchGroups();
    void setSearchText(const QString &text);
    void previousPage();
    void nextPage();
    QCoro::Task<> _openCreateDialog();
    QCoro::Task<> _openDetail(const contacts::ContactGroup &group);

protected:
    void onOpen() override;

private:
    // Loads `page`; the page number changes only with the rows it numbers.
    QCoro::Task<> _loadPage(int page);

    bool _loading = false;
    QList<contacts::ContactGroup> _groups;
    int _page = 1;
    int _pages = 1;
    qint64 _total = 0;
    QString _searchText;
    bool _creating = false;
    Ticket _loads;
};

// GroupFormDialog's logic: create mode (no group) with recipients picked from contacts or
// pasted, or edit mode with the name and description only.
class GroupFormState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kCreateTitle = "New broadcast list";
    static constexpr auto kEditTitle = "Edit broadcast list";
    static constexpr auto kNameLabel = "List name";
    static constexpr auto kNameHint = "e.g. Real Estate Customers";
    static constexpr auto kDescriptionLabel = "Description (optional)";
    static constexpr auto kDescriptionHint = "Short note";
    static constexpr auto kRecipients = "Recipients";
    static constexpr auto kFromContacts = "From contacts";
    static constexpr auto kPasteNumbers = "Paste numbers";
    static constexpr auto kPickFromContacts = "Pick from contacts";
    static constexpr auto kPhoneNumbers = "Phone numbers";
    static constexpr auto kNumbersHint = groupdialogs::kPasteHint;
    static constexpr auto kLaterNote = "You can also add members later.";
    static constexpr auto kCancel = "Cancel";
    static constexpr auto kSaving = "Saving\u2026";
    static constexpr auto kSave = "Save";
    static constexpr auto kCreate = "Create";
    static constexpr auto kNameRequired = "List name is required";
    static constexpr auto kSaveFailed = "Failed to save broadcast list";
    static constexpr auto kUpdated = "Broadcast list updated";
    static constexpr auto kCreated = "Broadcast list created";

    explicit GroupFormState(GroupFormInputs inputs, QObject *parent = nullptr);

    [[nodiscard]] bool isEdit() const { return _group.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] const QString &name() const { return _name; }
    [[nodiscard]] const QString &description() const { return _description; }
    [[nodiscard]] bool saving() const { return _saving; }
    [[nodiscard]] int recipientsMode() const { return _mode; }
    [[nodiscard]] const QString &pasted() const { return _pasted; }
    [[nodiscard]] const QList<contacts::PickedContact> &picked() const { return _picked; }
    // "Pick from contacts", or "3 selected · tap to edit".
    [[nodiscard]] QString pickRowText() const;
    // The numbers sent on create: the picked phones, then the trimmed pasted text, one per line.
    [[nodiscard]] QString numbersText() const;
    // The notice after a successful create.
    [[nodiscard]] static QString createdText(const QJsonObject &answer);

    // ---- actions ----
    void setName(const QString &text);
    void setDescription(const QString &text);
    void setRecipientsMode(int mode);
    void setPasted(const QString &text);
    QCoro::Task<> pickContacts();
    void removePicked(const QString &phone);
    QCoro::Task<> _submit();
    void cancel();

private:
    std::optional<contacts::ContactGroup> _group;
    QString _name;
    QString _description;
    bool _saving = false;
    int _mode = 0;
    QString _pasted;
    QList<contacts::PickedContact> _picked;
};
