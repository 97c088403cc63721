#pragma once
// The contact picker's logic ("Add recipients"): every contact of the linked number, each phone
// once in its canonical form, in letter sections with a delayed search; engagement bands fetched
// quietly after the list; ticking, "Select All" over what the search shows, and the answer of
// the ticked contacts in the order they were ticked. PickerListModel is what the list shows.

#include "model/contacts_model.h"
#include "pages/screen_state.h"
#include "routes/contacts_routes.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;

class ContactPickerState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Add recipients";
    static constexpr auto kNoName = "Tick the contacts to add";
    static constexpr auto kSearchHint = "Search name or number";
    static constexpr auto kSelectAll = "Select All";
    static constexpr auto kSelectAllResults = "Select all results";
    static constexpr auto kErrorTitle = "Couldn\u2019t load contacts";
    static constexpr auto kErrorText = "Something went wrong fetching your contacts.";
    static constexpr auto kRetry = "Retry";
    static constexpr auto kEmptyTitle = "No contacts found";
    static constexpr auto kEmptyText = "There are no contacts on this device. Go back and use "
                                       "\u201CPaste numbers\u201D to add recipients manually.";
    static constexpr auto kSelectRecipients = "Select recipients";
    static constexpr auto kNoSection = "#";

    static constexpr int kSearchDelayMs = 200;
    static constexpr int kShownAvatars = 4;

    enum class LoadState { Loading, Ready, Error, Empty };

    struct Section {
        QString key;
        QList<contacts::PickedContact> contacts;
    };

    // A band's badge: what the service's band text shows, when it shows anything.
    struct Badge {
        QString emoji;
        QString label;
        QColor color;
    };
    [[nodiscard]] static std::optional<Badge> badgeFor(const QString &band);

    explicit ContactPickerState(ContactPickerInputs inputs, QObject *parent = nullptr);
    ~ContactPickerState() override;

    [[nodiscard]] LoadState loadState() const { return _loadState; }
    [[nodiscard]] const QList<contacts::PickedContact> &contacts() const { return _contacts; }
    [[nodiscard]] const QStringList &selected() const { return _selected; }
    [[nodiscard]] bool isSelected(const QString &phone) const {
        return _selectedSet.contains(phone);
    }
    [[nodiscard]] const QString &query() const { return _query; }
    [[nodiscard]] QString bandOf(const QString &phone) const { return _bands.value(phone); }
    [[nodiscard]] QString subtitle() const;

    // ---- what the screen shows ----
    [[nodiscard]] QList<contacts::PickedContact> _filtered() const;
    [[nodiscard]] QList<Section> sections() const { return _sections; }
    [[nodiscard]] QString selectAllLabel() const;
    [[nodiscard]] bool allFilteredSelected() const;
    // "3 of 120": the ticked contacts of the filtered list, of its size.
    [[nodiscard]] QString selectAllCount() const;
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] QString noMatchesText() const;
    // The avatars of the confirm bar: the first selected phones, with their names or phones.
    [[nodiscard]] QList<contacts::PickedContact> shownAvatars() const;
    // "+2 more", or empty.
    [[nodiscard]] QString moreText() const;
    [[nodiscard]] QString nameOf(const QString &phone) const { return _names.value(phone); }

    [[nodiscard]] static QList<Section> _buildSections(const QList<contacts::PickedContact> &list);
    [[nodiscard]] static QColor _avatarColor(const QString &name);
    // The contacts of getContacts' items: phones in canonical form, each once (the first wins).
    [[nodiscard]] static QList<contacts::PickedContact> readContacts(const QJsonArray &items);

    // ---- actions ----
    QCoro::Task<> _load();
    void _onSearch(const QString &text);
    // The field's clear button: the query goes at once.
    void clearSearch();
    void _toggle(const QString &phone);
    void _toggleAll(const QList<contacts::PickedContact> &list);
    void toggleAllFiltered() { _toggleAll(_filtered()); }
    void _confirm();

Q_SIGNALS:
    // The sections or the ticks changed.
    void listChanged();

protected:
    void onOpen() override;
    void onClose() override;

private:
    QCoro::Task<> _fetchBands();
    void _applyQuery();
    void _rebuild();

    ContactPickerInputs _inputs;
    LoadState _loadState = LoadState::Loading;
    QList<contacts::PickedContact> _contacts;
    QHash<QString, QString> _names;
    QHash<QString, QString> _bands;
    QStringList _selected;
    QSet<QString> _selectedSet;
    QString _query;
    QString _pendingQuery;
    QTimer *_debounce = nullptr;
    QList<Section> _sections;
    Ticket _loads;
};

// The rows of the picker's list: a header per section, then its contacts.
class PickerListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 400,
        NameRole,
        PhoneRole,
        ColorRole,
        SelectedRole,
        BandRole, // the band as the service gave it
    };
    enum class Kind { Header, Contact };

    explicit PickerListModel(ContactPickerState *state, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The phone of a contact row; empty for a header.
    [[nodiscard]] QString phoneAt(int row) const;

private:
    void _rebuild();

    struct Row {
        Kind kind;
        QString text; // the section key, or the contact's name
        QString phone;
    };
    QPointer<ContactPickerState> _state;
    QList<Row> _rows;
};
