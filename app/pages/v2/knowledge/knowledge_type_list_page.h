#pragma once
// The items of one knowledge type: a painted list with a "Load more" row, each row with its
// status pill, photo count and action menu, and the add button under it. The logic is
// KnowledgeTypeListState.

#include "model/knowledge_item_model.h"
#include "routes/knowledge_route.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

class CCEmptyState;
class CCPrimaryButton;
class CCSpinnerTurn;
class KnowledgeTypeListState;
class QStackedWidget;

namespace knowledgelist {

// The rows: the state's items, then a "Load more" row while more are on the service.
class ItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1, IsMoreRole };

    explicit ItemModel(KnowledgeTypeListState *state, QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] bool isMoreRow(int row) const;
    [[nodiscard]] std::optional<KnowledgeItem> itemAt(int row) const;
    // Takes the state's rows when they differ from those shown.
    void sync();

private:
    KnowledgeTypeListState *_state;
    QList<KnowledgeItem> _items;
    bool _more = false;
};

class ItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuSize = 32;

    ItemDelegate(KnowledgeTypeListState *state, CCSpinnerTurn *turn, QObject *parent = nullptr);
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where a row's menu button is, in the row's rectangle.
    [[nodiscard]] static QRectF menuRect(const QRectF &row);

private:
    KnowledgeTypeListState *_state;
    CCSpinnerTurn *_turn;
};

// A list whose rows open when activated: by a click, Enter, or a screen reader's default
// action. Moving through the rows never selects one; a selection made by assistive technology
// is taken as activation.
class ActivatingList final : public QListView {
    Q_OBJECT
public:
    explicit ActivatingList(QWidget *parent = nullptr);
    void setModel(QAbstractItemModel *model) override;

Q_SIGNALS:
    void rowActivated(const QModelIndex &index);
    // The context-menu key, Shift+F10 or a right click on a row.
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);
    void deleteRequested(const QModelIndex &index);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace knowledgelist

class KnowledgeTypeListPage final : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeTypeListPage(const KnowledgeTypeListInputs &inputs,
                                   QWidget *parent = nullptr);
    ~KnowledgeTypeListPage() override;

    [[nodiscard]] KnowledgeTypeListState *state() const { return _state; }
    [[nodiscard]] knowledgelist::ActivatingList *listView() const { return _list; }
    [[nodiscard]] knowledgelist::ItemModel *model() const { return _model; }
    [[nodiscard]] CCPrimaryButton *addButton() const { return _add; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    [[nodiscard]] QWidget *progress() const { return _progress; }
    [[nodiscard]] QWidget *currentArea() const;
    // The row's action menu, as its menu button opens it.
    void showMenu(int row, const QPoint &globalPos);

private:
    void _sync();
    void _activate(const QModelIndex &index);

    KnowledgeTypeListState *_state;
    CCSpinnerTurn *_turn;
    knowledgelist::ItemModel *_model;
    QStackedWidget *_stack;
    QWidget *_progress;
    CCEmptyState *_empty;
    knowledgelist::ActivatingList *_list;
    CCPrimaryButton *_add;
};
