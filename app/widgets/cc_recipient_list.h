#pragma once
// A list of checkable recipient rows (contacts or WhatsApp groups) painted as the design
// system's checkable tiles. The view's selection is the rows' ticks: a click, Space, Enter,
// and assistive technology selecting or toggling a row all tick or untick it, and a screen
// reader hears every row as selected exactly when it is ticked.

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QStyledItemDelegate>

class QTimer;

// Turns selection requests into check-state changes of the model, and mirrors the ticks back
// as the selection.
class TickSelectionModel final : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;
    void select(const QItemSelection &selection,
                QItemSelectionModel::SelectionFlags command) override;
    // Makes the selection match the model's check states.
    void syncFromTicks();

private:
    bool _syncing = false;
};

class RecipientRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSideInset = 16;

    explicit RecipientRowDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Ticks go through the selection, never through a style's check box hit test.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                     const QModelIndex &) override {
        return false;
    }

    // Rows fade in one after another from now on.
    void restartEntrance() { _shownAt.start(); }
    // Whether a row of this position is still entering.
    [[nodiscard]] bool entering(int row) const;

private:
    QElapsedTimer _shownAt;
};

class RecipientListView final : public QListView {
    Q_OBJECT
public:
    // `bottomRoom` keeps the last row clear of whatever floats over the list's bottom.
    RecipientListView(const QString &accessibleName, int bottomRoom, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    [[nodiscard]] TickSelectionModel *ticks() const { return _ticks; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Only a user's click or key ticks a row: moving the current row from code never does.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void _entranceTick();

    RecipientRowDelegate *_delegate;
    TickSelectionModel *_ticks = nullptr;
    QTimer *_entrance;
};
