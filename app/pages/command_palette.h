#pragma once
// The command palette's view: one search field over the list of results, in a dialog card over
// the window. The keys stay in the field: Up and Down move through the list, Enter opens the
// chosen result, Escape closes and gives the keyboard back to where it was.

#include "pages/command_palette_state.h"

#include <QAbstractListModel>
#include <QWidget>

class QLineEdit;
class QListView;
class InboxProvider;

namespace shell {
class ShellOverlay;
}

// The rows of the list: the state's results.
class CommandPaletteModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 400, GroupRole, HeadingRole };

    explicit CommandPaletteModel(CommandPaletteState *state, QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // The state's results were replaced.
    void reset();

private:
    CommandPaletteState *_state;
};

class CommandPaletteView final : public QWidget {
    Q_OBJECT
public:
    explicit CommandPaletteView(CommandPaletteState *state, QWidget *parent = nullptr);

    [[nodiscard]] CommandPaletteState *state() const { return _state; }
    [[nodiscard]] QLineEdit *field() const { return _field; }
    [[nodiscard]] QListView *list() const { return _list; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _render();

    CommandPaletteState *_state;
    CommandPaletteModel *_model;
    QLineEdit *_field;
    QListView *_list;
};

// Opens the palette over the window `from` is in. `linked` says whether the device is linked;
// `openers` are the home's ways to show a tab or a conversation. The layer deletes itself (and
// the palette with it) when it closes.
shell::ShellOverlay *openCommandPalette(QWidget *from, bool linked,
                                        CommandPaletteState::Openers openers,
                                        InboxProvider *store = nullptr);
