#pragma once
// The warning shown before a risky bulk send: the risk pill, a title, the recipient chips, what
// will happen, up to two reasons, and the choice to send or not. It is a layer over the window:
// a click outside it, Escape, its close mark and "Cancel" all answer false.

#include "model/campaign_preview.h"
#include "widgets/shell/completion.h"

#include <QPointer>
#include <QWidget>

class CCPrimaryButton;
class QPushButton;

class RiskAssessmentDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 400;
    static constexpr qreal kRadius = 20;
    static constexpr qreal kBorderOpacity = 0.25;
    static constexpr qreal kGlowOpacity = 0.18;

    // Covers `window` (made the parent); not shown until open().
    RiskAssessmentDialog(const CampaignPreview &preview, QWidget *window);
    ~RiskAssessmentDialog() override;

    [[nodiscard]] const risk::DialogContent &content() const { return _content; }
    [[nodiscard]] QWidget *panel() const { return _panel; }
    [[nodiscard]] CCPrimaryButton *primaryButton() const { return _primary; }
    [[nodiscard]] QPushButton *cancelButton() const { return _cancel; }
    [[nodiscard]] QWidget *closeMark() const { return _close; }
    // The answer, once given (also false when the dialog goes without one).
    [[nodiscard]] shell::Completion<bool> completion() const { return _done; }

    void open();
    // Ends the dialog once with the answer.
    void finish(bool send);

Q_SIGNALS:
    void finished(bool send);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void relayout();

    risk::DialogContent _content;
    QPointer<QWidget> _window;
    QPointer<QWidget> _previousFocus;
    QWidget *_panel = nullptr;
    CCPrimaryButton *_primary = nullptr;
    QPushButton *_cancel = nullptr;
    QWidget *_close = nullptr;
    shell::Completion<bool> _done;
    bool _finished = false;
};

// Shows the dialog over `screen`'s window: true only when the user chose to send.
QCoro::Task<bool> showRiskAssessmentDialog(QWidget *screen, CampaignPreview preview);
// The presenter a screen's state uses to show it over `anchor`; false once `anchor` is gone.
[[nodiscard]] risk::Presenter riskDialogPresenter(QWidget *anchor);
