#pragma once
// Paints the report rows: a table row on the desktop (recipient, message, type, date over time,
// status pill, a thin line under it) or a card on the mobile dashboard (shortened recipient and
// status, up to three lines of message, type pill and time stamp), and the progress row that
// ends the list while a further page loads.

#include <QElapsedTimer>
#include <QPointer>
#include <QStyledItemDelegate>

class CCSpinnerTurn;
class ReportListModel;
struct CCPillData;
namespace report {
struct DataModel;
}

class ReportRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTableRowHeight = 60;
    static constexpr int kMoreHeight = 44;
    static constexpr qreal kCellGap = 12;
    static constexpr qreal kSideInset = 20;
    static constexpr int kCardGap = 10;
    static constexpr qreal kCardPad = 14;
    static constexpr int kCardMessageLines = 3;
    // The table's columns, as shares of its width: recipient, message, type, date, status.
    static constexpr int kColumnWeights[] = {2, 3, 1, 2, 2};

    ReportRowDelegate(ReportListModel *model, bool cards, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    void setSpinnerTurn(CCSpinnerTurn *turn) { _spinnerTurn = turn; }
    // Cards enter one after another from when the rows were (re)loaded.
    void restartEntrance() { _entrance.start(); }
    [[nodiscard]] bool entranceRunning(int rows) const;

    // The x ranges of the table's five cells inside `width` (the header uses the same).
    [[nodiscard]] static QList<QPair<qreal, qreal>> columns(qreal left, qreal width);
    // The pill of a card's type; nothing for an empty type.
    [[nodiscard]] static std::optional<CCPillData> _typePill(const QString &type);

private:
    void paintTableRow(QPainter *p, const QStyleOptionViewItem &option,
                       const report::DataModel &r) const;
    void paintCard(QPainter *p, const QStyleOptionViewItem &option,
                   const report::DataModel &r) const;
    void paintMore(QPainter *p, const QRect &r) const;
    [[nodiscard]] int cardHeight(const report::DataModel &r, int width) const;

    ReportListModel *_model;
    bool _cards;
    QPointer<CCSpinnerTurn> _spinnerTurn;
    QElapsedTimer _entrance;
};
