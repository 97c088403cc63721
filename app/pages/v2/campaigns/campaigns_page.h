#pragma once
// The campaigns screen: the instance's campaigns as cards with live progress, their detail line
// and actions, under a top bar titled "Campaigns" with a back control.

#include "model/campaign_model.h"

#include <QWidget>

class CampaignsState;
class CCEmptyState;
class CCPill;
class CCSpinner;
class CCTextLabel;
class CCTopBar;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The filled part of a campaign's progress bar.
class CampaignProgressBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 6;
    explicit CampaignProgressBar(QWidget *parent = nullptr);
    void setProgress(double fraction, const QColor &color);
    [[nodiscard]] double fraction() const { return _fraction; }
    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double _fraction = 0;
    QColor _color;
};

// One campaign: its kind, status, progress, detail and action buttons.
class CampaignCard final : public QWidget {
    Q_OBJECT
public:
    explicit CampaignCard(const campaigns::Campaign &campaign, QWidget *parent = nullptr);
    void setCampaign(const campaigns::Campaign &campaign);
    // While an action on the campaign is under way, its buttons take no activation.
    void setActing(bool acting);
    [[nodiscard]] const campaigns::Campaign &campaign() const { return _campaign; }
    [[nodiscard]] QList<QAbstractButton *> actionButtons() const { return _buttons; }
    [[nodiscard]] CCPill *statusPill() const { return _pill; }
    [[nodiscard]] CampaignProgressBar *progressBar() const { return _bar; }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString detailText() const;

Q_SIGNALS:
    void actionChosen(const QString &id, const QString &action);

private:
    void _rebuildActions();

    campaigns::Campaign _campaign;
    QStringList _actions;
    QWidget *_tile = nullptr;
    QLabel *_title = nullptr;
    QLabel *_recipients = nullptr;
    CCPill *_pill = nullptr;
    CampaignProgressBar *_bar = nullptr;
    QLabel *_progress = nullptr;
    QWidget *_detail = nullptr;
    QWidget *_detailIcon = nullptr;
    QLabel *_detailText = nullptr;
    QHBoxLayout *_actionRow = nullptr;
    QList<QAbstractButton *> _buttons;
    bool _acting = false;
};

class CampaignsPage final : public QWidget {
    Q_OBJECT
public:
    explicit CampaignsPage(QWidget *parent = nullptr);
    ~CampaignsPage() override;

    [[nodiscard]] CampaignsState *state() const { return _state; }
    [[nodiscard]] CCTopBar *topBar() const { return _bar; }
    [[nodiscard]] QList<CampaignCard *> cards() const { return _cards; }
    [[nodiscard]] CCEmptyState *message() const { return _message; }
    // The note that the figures shown may be out of date.
    [[nodiscard]] QLabel *staleNote() const { return _stale; }
    // The spinner, the message (not enabled, offline, empty) or the list.
    [[nodiscard]] QWidget *currentBody() const;

private:
    void _sync();
    void _syncCards();

    CampaignsState *_state;
    CCTopBar *_bar = nullptr;
    QStackedWidget *_stack = nullptr;
    CCSpinner *_progress = nullptr;
    QWidget *_progressPage = nullptr;
    QScrollArea *_scroll = nullptr;
    CCEmptyState *_message = nullptr;
    QLabel *_stale = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<CampaignCard *> _cards;
};
