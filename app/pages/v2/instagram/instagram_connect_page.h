#pragma once
// The Instagram connect screen: an introduction, then either the "Not available yet" card or
// the connected accounts (or the card saying there are none) and the connect button.

#include <QList>
#include <QWidget>

class CCPrimaryButton;
class CCSpinner;
class InstagramConnectState;
class QAbstractButton;
class QStackedLayout;
class QVBoxLayout;

class InstagramConnectPage final : public QWidget {
    Q_OBJECT
public:
    explicit InstagramConnectPage(QWidget *parent = nullptr);

    [[nodiscard]] InstagramConnectState *state() const { return _state; }
    [[nodiscard]] QWidget *featureOffCard() const { return _off; }
    [[nodiscard]] QWidget *emptyCard() const { return _empty; }
    [[nodiscard]] QWidget *accountsPanel() const { return _accountsPanel; }
    [[nodiscard]] CCPrimaryButton *connectButton() const { return _connect; }
    [[nodiscard]] CCSpinner *spinner() const { return _spinner; }
    // The rows of the accounts panel, in order.
    [[nodiscard]] QList<QWidget *> rows() const { return _rows; }

private:
    void _render();
    void _rebuildRows();

    InstagramConnectState *_state;
    QStackedLayout *_views = nullptr;
    CCSpinner *_spinner = nullptr;
    QWidget *_off = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_accountsPanel = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    CCPrimaryButton *_connect = nullptr;
    QList<QWidget *> _rows;
    QList<QAbstractButton *> _rowButtons;
    QString _renderedAccounts;
};
